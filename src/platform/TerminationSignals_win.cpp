#include "common/UiThread.h"
#include "common/Worker.h"
#include "platform/TerminationSignals.h"
#include "platform/win/TerminationWatch.h"

#include <QObject>
#include <QPointer>
#include <condition_variable>
#include <mutex>
#include <windows.h>

namespace {
// How long the end of a session or the closing of the console holds the system back after handing the
// request over (Windows itself gives up on a program after about five seconds at the end of a session).
// The hard exit below comes first.
constexpr unsigned long exitGraceMs = 5000;

// Wakes the hard-exit watcher on the first request, from whichever thread of the system brings it.
struct FirstRequest
{
    std::mutex mutex;
    std::condition_variable arrived;
    bool requested = false;

    void signal()
    {
        {
            std::lock_guard lock(mutex);
            requested = true;
        }
        arrived.notify_all();
    }

    void wait()
    {
        std::unique_lock lock(mutex);
        arrived.wait(lock, [this] { return requested; });
    }
};

FirstRequest firstRequest;
// Runs until the process ends; held here so that it is never freed while it runs.
Worker* hardExitWatcher = nullptr;
} // namespace

void TerminationSignals::install(QObject* context, std::function<void()> handler)
{
    if (hardExitWatcher)
        return;
    // Blocks until the first request, then ends the process if it is still here once the bound has
    // passed: the user-interface thread may be too busy to run the handler.
    hardExitWatcher = Worker::start(
        QStringLiteral("terminationWatch"),
        [] {
            firstRequest.wait();
            if (Worker::pause(TerminationSignals::hardExitAfterMs))
                TerminateProcess(GetCurrentProcess(), 0);
        },
        Worker::Ownership::Caller);
    // The request arrives on a thread of the watcher's and is handed to the event loop of the
    // user-interface thread.
    win::startTerminationWatch(
        [guard = QPointer<const QObject>(context), handler = std::move(handler)] {
            postToUi(guard, handler);
            firstRequest.signal();
        },
        exitGraceMs);
}
