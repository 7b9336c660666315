#include "common/UiThread.h"
#include "common/Worker.h"
#include "platform/TerminationSignals.h"

#include <QObject>
#include <QPointer>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {
int signalPipe[2] = {-1, -1};
// The watcher runs until the process ends; held here so that it is never freed while it runs.
Worker* watcher = nullptr;

// Only async-signal-safe work here: one byte into the pipe, which wakes the watcher.
void onSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

// Blocks until the first signal, hands the handler over, and ends the process if it is still here once
// the bound has passed. Nothing on this thread wakes in between.
void watch(const QPointer<const QObject>& guard, const std::function<void()>& handler)
{
    char byte = 0;
    for (;;) {
        const ssize_t read = ::read(signalPipe[0], &byte, 1);
        if (read == 1)
            break;
        if (read < 0 && errno == EINTR)
            continue;
        return; // the pipe is gone: no request can come any more
    }
    postToUi(guard, handler);
    if (Worker::pause(TerminationSignals::hardExitAfterMs))
        std::_Exit(0);
}
} // namespace

void TerminationSignals::install(QObject* context, std::function<void()> handler)
{
    if (watcher || ::pipe2(signalPipe, O_CLOEXEC) != 0)
        return;
    watcher = Worker::start(
        QStringLiteral("terminationWatch"),
        [guard = QPointer<const QObject>(context), handler = std::move(handler)] { watch(guard, handler); },
        Worker::Ownership::Caller);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}
