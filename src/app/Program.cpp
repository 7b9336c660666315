#include "Program.h"

#include "AppServices.h"
#include "MainWindow.h"
#include "SplashWindow.h"
#include "TerminationSignals.h"
#include "UiStyle.h"
#include "VantrelVersion.h"
#include "WorkerThreads.h"

#include <QApplication>
#include <QPointer>
#include <cstdio>
#include <cstdlib>

int Program::run(int& argc, char** argv, const std::function<void(MainWindow&)>& started)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    QApplication::setApplicationVersion(QStringLiteral(VANTREL_VERSION));
    // The program lives on in the tray when its windows are hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    UiStyle::applyApplicationLook();

    // Logout or a service manager asks the program to end (SIGTERM, SIGINT, SIGHUP). The request ends
    // every event loop of this thread, a question's or a notice's nested loop first, each of which
    // returns as if cancelled; the exit itself runs below, once no loop is left that a window could be
    // freed under. A request during the splash (before the event loop runs) is kept for then.
    bool terminationRequested = false;
    TerminationSignals::install(&app, [&terminationRequested] {
        terminationRequested = true;
        QCoreApplication::exit(0);
    });

    auto* splash = new SplashWindow;
    QPointer<MainWindow> mainWindow = splash->startUp();
    // Every exit path of the program's own destroys the main window; with it the program ends.
    QObject::connect(mainWindow.data(), &QObject::destroyed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    if (started)
        started(*mainWindow);

    const int code = terminationRequested ? 0 : QApplication::exec();
    // Ended by a termination request: the main window is still there, and its destruction runs the
    // ordinary shutdown (work time saved, workers stopped, the other windows closed).
    delete mainWindow.data();

    // A worker still stuck on a hung server must not hold the process: every file write is atomic,
    // so ending without unwinding it is safe.
    if (AppServices::workers().anyRunning()) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
