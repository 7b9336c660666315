// A program that asks to hear termination requests and then either waits in its event loop or holds its
// user-interface thread so that the event loop never runs again, as a long layout would.
//   termination_target idle|busy
// It prints "ready" once the watcher is installed; "handler on the ui thread" or "handler elsewhere" when
// the handler runs; "ordinary exit" when the event loop has ended and the program returns by itself.
#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {
void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool busy = argc > 1 && std::strcmp(argv[1], "busy") == 0;
    TerminationSignals::install(&app, [&app] {
        say(QThread::currentThread() == app.thread() ? "handler on the ui thread" : "handler elsewhere");
        QCoreApplication::exit(0);
    });
    say("ready");
    if (busy) {
        // The thread never returns to its event loop; only the watcher can end the process now. Ends by
        // itself after a minute, with a code the test tells apart, should the watcher fail.
        std::this_thread::sleep_for(std::chrono::minutes(1));
        return 3;
    }
    const int code = QCoreApplication::exec();
    say("ordinary exit");
    return code == 0 ? 0 : 4;
}
