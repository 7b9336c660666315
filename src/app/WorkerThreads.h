#pragma once

#include <QList>
#include <QString>
#include <QThread>
#include <functional>

class Worker;

// The program's long-running workers, kept in two lists as start-up makes them: the start-up worker
// (single-instance check, start-up update check) with the background update worker it may start, and
// the loaders with the statistics workers.
// Workers are never killed: stopAll asks each to stop (interruption request, HTTP abort) and waits only
// up to a short bound, so shutdown never hangs on a stuck server.
class WorkerThreads
{
public:
    enum class List
    {
        StartupAndUpdate,
        Loaders
    };

    WorkerThreads() = default;
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // Starts `work` on a thread of its own named `name` (what it loads or checks).
    Worker* start(List list, const QString& name, std::function<void()> work);
    // Stops the loaders, then the start-up and update workers. Returns true when every worker has ended
    // within boundMs.
    bool stopAll(int boundMs);
    bool anyRunning() const;

private:
    QList<Worker*> m_startupAndUpdateWorkers;
    QList<Worker*> m_loaders;
};
