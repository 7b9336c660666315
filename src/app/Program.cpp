#include "app/Program.h"

#include "app/Application.h"
#include "app/MainWindow.h"
#include "common/Worker.h"
#include "generated/VantrelVersion.h"
#include "platform/TerminationSignals.h"
#include "ui/UiStyle.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

int Program::run(int& argc, char** argv, const std::function<void(Application&)>& started)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    QApplication::setApplicationVersion(QStringLiteral(VANTREL_VERSION));
    // The program lives on in the tray when its windows are hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    UiStyle::applyApplicationLook();

    Application application;
    // Logout or a service manager asks the program to end (SIGTERM, SIGINT, SIGHUP): the ordinary exit.
    TerminationSignals::install(&application, [&application] { application.requestExit(); });
    application.start();
    if (started && application.mainWindow())
        started(application);
    const int code = application.exec();

    // A worker still stuck on a hung server must not hold the process: every file write is atomic, so
    // ending without unwinding it is safe.
    if (Worker::anyRunning()) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
