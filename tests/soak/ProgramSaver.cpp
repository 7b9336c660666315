// Test program: the real program (the same start-up, event loop and exit as vantrel) saving settings
// and events through its stores for as long as it runs, so that the soak can kill it at any moment.
// Usage: program_saver <log file>   (the soak's log, see SoakPlan.h)
//
// The writers of the plan run on worker threads from the moment the main window exists, so they
// overlap the start-up with its readers of grss.ini and the clean-up of interrupted writes; the first
// settings writer runs on the user-interface thread from a timer once start-up has completed, as a
// switch's handler would. "running" on stdout says that start-up has completed.
#include "app/Application.h"
#include "app/Program.h"
#include "app/SplashWindow.h"
#include "tests/soak/SoakPlan.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <thread>
#include <vector>

namespace {
constexpr int uiWriterThread = 0;
constexpr int uiWriteIntervalMs = 5;

// Start-up has completed and the splash is gone: the program sits in its main event loop.
bool startedUp(const Application* program)
{
    if (!program->startupComplete())
        return false;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<SplashWindow*>(window))
            return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    Soak::Log* log = Soak::mapLog(QString::fromLocal8Bit(argv[1]), false);
    if (!log)
        return 3;
    std::atomic<bool> stop = false;
    std::vector<std::thread> writers;

    const int code = Program::run(argc, argv, [&](Application& program) {
        for (int thread = 0; thread < Soak::threadCount; ++thread) {
            if (thread != uiWriterThread)
                writers.emplace_back([log, thread, &stop] { Soak::runWriter(*log, thread, &stop); });
        }
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, program = &program, log] {
            if (!startedUp(program))
                return;
            poll->stop();
            std::printf("running\n");
            std::fflush(stdout);
            auto* uiWriter = new QTimer(qApp);
            QObject::connect(uiWriter, &QTimer::timeout, uiWriter, [uiWriter, log] {
                if (!Soak::writeNext(*log, uiWriterThread))
                    uiWriter->stop();
            });
            uiWriter->start(uiWriteIntervalMs);
        });
        poll->start(10);
    });
    stop = true;
    for (std::thread& writer : writers)
        writer.join();
    return code;
}
