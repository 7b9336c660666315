#pragma once

#include <QList>
#include <QThread>
#include <functional>

// The program's long-running workers, kept in two lists as start-up makes them: list A holds the
// start-up worker and the background worker it may start, list B the loaders and the statistics worker.
// Workers are never killed: stopAll asks each to stop (interruption request, HTTP abort) and waits only
// up to a short bound, so shutdown never hangs on a stuck server.
class WorkerThreads
{
public:
    enum class List
    {
        A,
        B
    };

    WorkerThreads() = default;
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    QThread* start(List list, std::function<void()> work);
    // Stops list B, then list A. Returns true when every worker has ended within boundMs.
    bool stopAll(int boundMs);
    bool anyRunning() const;

private:
    QList<QThread*> m_listA;
    QList<QThread*> m_listB;
};
