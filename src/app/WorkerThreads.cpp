#include "WorkerThreads.h"

#include "HttpRequest.h"

#include <QDeadlineTimer>

WorkerThreads::~WorkerThreads()
{
    // A worker that is still running is left to the process exit (main ends the process without
    // unwinding it); deleting a running QThread would abort.
    for (QThread* thread : std::as_const(m_startupAndUpdateWorkers) + m_loaders) {
        if (thread->isFinished())
            delete thread;
    }
}

QThread* WorkerThreads::start(List list, const QString& name, std::function<void()> work)
{
    QThread* thread = QThread::create(std::move(work));
    thread->setObjectName(name);
    (list == List::StartupAndUpdate ? m_startupAndUpdateWorkers : m_loaders).append(thread);
    thread->start();
    return thread;
}

bool WorkerThreads::stopAll(int boundMs)
{
    requestHttpShutdown();
    for (QThread* thread : std::as_const(m_loaders))
        thread->requestInterruption();
    for (QThread* thread : std::as_const(m_startupAndUpdateWorkers))
        thread->requestInterruption();
    QDeadlineTimer deadline(boundMs);
    bool allEnded = true;
    for (QThread* thread : std::as_const(m_loaders) + m_startupAndUpdateWorkers)
        allEnded = thread->wait(deadline) && allEnded;
    return allEnded;
}

bool WorkerThreads::anyRunning() const
{
    for (QThread* thread : std::as_const(m_startupAndUpdateWorkers) + m_loaders) {
        if (thread->isRunning())
            return true;
    }
    return false;
}
