#pragma once

#include <QString>
#include <QThread>
#include <condition_variable>
#include <functional>
#include <mutex>

// The program's one way to start a thread. A worker runs one function and ends; it can be asked to stop,
// which a running HTTP transfer notices within a second (HttpRequest watches the thread's interruption
// request) and which ends a pause on it at once. Nothing on a worker polls: a pause blocks on a condition
// that a stop request or the deadline wakes.
//
// Start workers from the user-interface thread: a finished worker that deletes itself does so through
// the event loop of the thread that started it. Every worker that exists is known here, so shutdown can
// ask them all to stop and wait a bounded time for them (stopAll).
class Worker final : public QThread
{
    Q_OBJECT
public:
    enum class Ownership
    {
        DeletesItself, // deleted once it has finished
        Caller,        // the caller deletes it (after it has finished)
    };

    // Starts `work` on a new thread named `name`.
    static Worker* start(const QString& name, std::function<void()> work,
                         Ownership ownership = Ownership::DeletesItself);
    ~Worker() override;

    // Shutdown: asks every worker to stop and waits until they have all ended or `boundMs` has passed.
    // True when none runs any longer. User-interface thread.
    static bool stopAll(int boundMs);
    // Whether any worker still runs (one stuck beyond stopAll's bound keeps the process from ending
    // normally).
    static bool anyRunning();

    // Asks the worker to stop: the interruption request that HttpRequest and long loops look at, and
    // the end of a pause under way. Any thread may call it.
    void requestStop();

    // On a worker: waits `ms` milliseconds unless the worker is asked to stop first; true when the
    // whole time passed. On any other thread a plain sleep is never wanted: returns false at once.
    static bool pause(qint64 ms);
    // On a worker: blocks until done() holds or the worker is asked to stop; true when done. done() is
    // looked at again whenever wake() is called, so whoever makes it true calls wake() afterwards.
    bool waitUntil(const std::function<bool()>& done);
    void wake();
    // The worker the calling thread is, or null.
    static Worker* current();
    // True when the calling thread has been asked to stop (on any QThread).
    static bool stopRequested();

private:
    explicit Worker(std::function<void()> work);
    void run() override;
    bool pauseFor(qint64 ms);

    std::function<void()> m_work;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopRequested = false; // guarded by m_mutex
};
