#include "OffThreadCall.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>
#include <QTimer>

namespace {
// How long a job that outlived its event loop may take to notice the stop request before it is left
// running on its own.
constexpr int stopGraceMs = 1000;
// How often the waiting thread looks whether it has been asked to stop itself.
constexpr int stopWatchMs = 50;

// The one meeting point of the worker and the waiting thread. The worker only ever touches the event
// loop through this object, under its lock, and the waiting thread detaches the loop before it goes
// away, so a worker that finishes late cannot reach a destroyed loop.
class Completion
{
public:
    void attach(QEventLoop* loop)
    {
        QMutexLocker locker(&m_mutex);
        m_loop = loop;
    }
    void detach()
    {
        QMutexLocker locker(&m_mutex);
        m_loop = nullptr;
    }
    bool isDone() const
    {
        QMutexLocker locker(&m_mutex);
        return m_done;
    }
    void markDone()
    {
        QMutexLocker locker(&m_mutex);
        m_done = true;
        if (m_loop) {
            // Posted, not called: the loop belongs to another thread. A pending call is dropped if
            // the loop is destroyed before it runs.
            QMetaObject::invokeMethod(m_loop, "quit", Qt::QueuedConnection);
        }
    }

private:
    mutable QMutex m_mutex;
    QEventLoop* m_loop = nullptr;
    bool m_done = false;
};
} // namespace

bool OffThreadCallDetail::runOffThread(std::function<void()> job, QEventLoop::ProcessEventsFlags flags)
{
    if (!QCoreApplication::instance()) {
        // No event loop is possible without an application object: a plain blocking call.
        job();
        return true;
    }

    auto completion = std::make_shared<Completion>();
    QThread* worker = QThread::create([job = std::move(job), completion] {
        job();
        completion->markDone();
    });

    QEventLoop loop;
    completion->attach(&loop);

    // A stop request to the calling thread is passed on to the worker.
    QThread* caller = QThread::currentThread();
    QTimer stopWatch;
    stopWatch.setInterval(stopWatchMs);
    QObject::connect(&stopWatch, &QTimer::timeout, &loop, [caller, worker] {
        if (caller->isInterruptionRequested())
            worker->requestInterruption();
    });
    stopWatch.start();

    worker->start();
    if (!completion->isDone())
        loop.exec(flags);
    stopWatch.stop();
    completion->detach();

    if (!completion->isDone()) {
        // The loop was ended from outside (the application is quitting): ask the job to stop.
        worker->requestInterruption();
    }
    const QDeadlineTimer deadline =
        completion->isDone() ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(stopGraceMs);
    if (worker->wait(deadline)) {
        delete worker;
        return completion->isDone();
    }
    // Still running after the grace time: it finishes on its own and never touches the loop again.
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    return false;
}
