#include "AppServices.h"
#include "MainWindow.h"
#include "SplashWindow.h"
#include "TerminationSignals.h"
#include "WorkerThreads.h"

#include <QApplication>
#include <QPointer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    QApplication::setApplicationVersion(QStringLiteral("1.1.0"));
    // The program lives on in the tray when its windows are hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    AppServices::applyStyleSheet(app);

    auto* splash = new SplashWindow;
    MainWindow* mainWindow = splash->startUp();
    // Every exit path destroys the main window; with it the program ends.
    QObject::connect(mainWindow, &QObject::destroyed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    // Logout or a service manager ending the program takes the same exit path as the tray's "退出程序".
    TerminationSignals::install(&app, [window = QPointer<MainWindow>(mainWindow)] {
        if (window)
            window->exitProgram();
        else
            QCoreApplication::quit();
    });
    const int code = QApplication::exec();

    // A worker still stuck on a hung server must not hold the process: every file write is atomic,
    // so ending without unwinding it is safe.
    if (AppServices::workers().anyRunning()) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
