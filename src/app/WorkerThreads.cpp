/*
 * Keeps the program's worker threads in two lists and ends them: stopAll aborts HTTP traffic, asks
 * the loaders and then the start-up and update workers to stop, and waits on them all against one
 * deadline.
 */
#include "WorkerThreads.h"

#include "HttpRequest.h"
#include "Worker.h"

#include <QDeadlineTimer>

WorkerThreads::~WorkerThreads()
{
    // A worker that is still running is left to the process exit (main ends the process without
    // unwinding it); deleting a running QThread would abort.
    for (Worker* thread : std::as_const(m_startupAndUpdateWorkers) + m_loaders) {
        if (thread->isFinished())
            delete thread;
    }
}

Worker* WorkerThreads::start(List list, const QString& name, std::function<void()> work)
{
    Worker* thread = Worker::start(name, std::move(work), Worker::Ownership::Caller);
    (list == List::StartupAndUpdate ? m_startupAndUpdateWorkers : m_loaders).append(thread);
    return thread;
}

bool WorkerThreads::stopAll(int boundMs)
{
    requestHttpShutdown();
    for (Worker* thread : std::as_const(m_loaders))
        thread->requestStop();
    for (Worker* thread : std::as_const(m_startupAndUpdateWorkers))
        thread->requestStop();
    // One deadline shared by every wait, so the whole wait stays within boundMs rather than
    // boundMs per worker.
    QDeadlineTimer deadline(boundMs);
    bool allEnded = true;
    // The wait comes before && so each worker is still waited on after an earlier one has timed
    // out.
    for (Worker* thread : std::as_const(m_loaders) + m_startupAndUpdateWorkers)
        allEnded = thread->wait(deadline) && allEnded;
    return allEnded;
}

bool WorkerThreads::anyRunning() const
{
    for (const Worker* thread : std::as_const(m_startupAndUpdateWorkers) + m_loaders) {
        if (thread->isRunning())
            return true;
    }
    return false;
}
