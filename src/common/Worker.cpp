#include "Worker.h"

#include <chrono>

Worker::Worker(std::function<void()> work) : m_work(std::move(work)) {}

Worker* Worker::start(const QString& name, std::function<void()> work, Ownership ownership)
{
    auto* worker = new Worker(std::move(work));
    worker->setObjectName(name);
    if (ownership == Ownership::DeletesItself)
        connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->QThread::start();
    return worker;
}

void Worker::run()
{
    m_work();
    // What the work captured goes now, on this thread, not whenever the object is deleted.
    m_work = nullptr;
}

void Worker::requestStop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopRequested = true;
    }
    requestInterruption();
    m_wake.notify_all();
}

bool Worker::pause(qint64 ms)
{
    auto* worker = qobject_cast<Worker*>(QThread::currentThread());
    return worker && worker->pauseFor(ms);
}

bool Worker::pauseFor(qint64 ms)
{
    std::unique_lock lock(m_mutex);
    return !m_wake.wait_for(lock, std::chrono::milliseconds(std::max<qint64>(ms, 0)),
                            [this] { return m_stopRequested; });
}

bool Worker::stopRequested()
{
    const QThread* thread = QThread::currentThread();
    return thread && thread->isInterruptionRequested();
}
