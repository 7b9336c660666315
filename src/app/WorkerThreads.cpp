#include "WorkerThreads.h"

#include "HttpRequest.h"

#include <QDeadlineTimer>

WorkerThreads::~WorkerThreads()
{
    // A worker that is still running is left to the process exit (main ends the process without
    // unwinding it); deleting a running QThread would abort.
    for (QThread* thread : std::as_const(m_listA) + m_listB) {
        if (thread->isFinished())
            delete thread;
    }
}

QThread* WorkerThreads::start(List list, std::function<void()> work)
{
    QThread* thread = QThread::create(std::move(work));
    (list == List::A ? m_listA : m_listB).append(thread);
    thread->start();
    return thread;
}

bool WorkerThreads::stopAll(int boundMs)
{
    requestHttpShutdown();
    for (QThread* thread : std::as_const(m_listB))
        thread->requestInterruption();
    for (QThread* thread : std::as_const(m_listA))
        thread->requestInterruption();
    QDeadlineTimer deadline(boundMs);
    bool allEnded = true;
    for (QThread* thread : std::as_const(m_listB) + m_listA)
        allEnded = thread->wait(deadline) && allEnded;
    return allEnded;
}

bool WorkerThreads::anyRunning() const
{
    for (QThread* thread : std::as_const(m_listA) + m_listB) {
        if (thread->isRunning())
            return true;
    }
    return false;
}
