#include "common/Worker.h"

#include <QDeadlineTimer>
#include <chrono>
#include <set>

namespace {
// Every worker object that exists. Workers are made and deleted on the user-interface thread, but the
// set is locked all the same: a worker's destructor may run elsewhere in a test.
std::mutex registryMutex;
std::set<Worker*>& registry()
{
    static std::set<Worker*> workers;
    return workers;
}

std::vector<Worker*> registeredWorkers()
{
    std::lock_guard lock(registryMutex);
    return {registry().begin(), registry().end()};
}
} // namespace

Worker::Worker(std::function<void()> work) : m_work(std::move(work))
{
    std::lock_guard lock(registryMutex);
    registry().insert(this);
}

Worker::~Worker()
{
    std::lock_guard lock(registryMutex);
    registry().erase(this);
}

bool Worker::stopAll(int boundMs)
{
    const std::vector<Worker*> workers = registeredWorkers();
    for (Worker* worker : workers)
        worker->requestStop();
    // Nothing is deleted meanwhile: deletion happens on this thread, which does not handle events here.
    const QDeadlineTimer deadline(boundMs);
    bool allEnded = true;
    for (Worker* worker : workers)
        allEnded = worker->wait(deadline) && allEnded;
    return allEnded;
}

bool Worker::anyRunning()
{
    std::lock_guard lock(registryMutex);
    for (const Worker* worker : registry()) {
        if (worker->isRunning())
            return true;
    }
    return false;
}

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

bool Worker::waitUntil(const std::function<bool()>& done)
{
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [&] { return m_stopRequested || done(); });
    return done();
}

void Worker::wake()
{
    // Taken and let go, so a waiter that has just found done() false is in its wait before the notice.
    {
        std::lock_guard lock(m_mutex);
    }
    m_wake.notify_all();
}

Worker* Worker::current()
{
    return qobject_cast<Worker*>(QThread::currentThread());
}

bool Worker::stopRequested()
{
    const QThread* thread = QThread::currentThread();
    return thread && thread->isInterruptionRequested();
}
