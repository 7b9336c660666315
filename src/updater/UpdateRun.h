#pragma once

#include <QString>
#include <atomic>
#include <functional>

// One whole update, without any window: read the update document, wait for the program of this
// directory to end, download, verify, unpack and install the newest version's package, and start
// the new program. Any failure leaves the old version in place. Runs on a worker thread; the
// observer callbacks are called on that thread.
class UpdateRun
{
public:
    enum class Stage
    {
        Checking,    // reading the update document
        Waiting,     // waiting for the running program to end
        Downloading, // progress reported
        Verifying,
        Installing, // from here on cancelling is no longer possible
        Starting,
    };
    enum class Outcome
    {
        Updated,             // the new version is installed and has started
        UpToDate,            // nothing newer than the installed version
        Failed,              // nothing changed; message() says why
        Cancelled,           // by the user; nothing changed
        ProgramStillRunning, // the program did not end within the bound; nothing changed
    };

    struct Options
    {
        QString programDirectory;
        int programEndBoundMs = 60'000; // how long to wait for the running program to end
        int startWatchMs = 3'000;       // how long a started program is watched for an early failure
    };
    struct Observer
    {
        std::function<void(Stage)> stage;
        std::function<void(const QString& version)> version; // the version being installed
        std::function<void(qint64 received, qint64 total)> progress;
    };

    UpdateRun(const Options& options, const Observer& observer);

    Outcome run();
    // Any thread. Stops a run before it starts installing.
    void cancel();

    // For the user: what happened, in plain Chinese.
    QString message() const { return m_message; }
    // True when the old program should be started again (failure, cancel, nothing to install).
    bool shouldStartOldProgram() const { return m_startOldProgram; }

    // The version of the installed program: version.txt of the program directory, else the version
    // this updater was built as.
    static QString installedVersion(const QString& programDirectory);
    // The name of the lock that one updater of a directory holds while it runs.
    static QString updaterLockKey(const QString& programDirectory);

private:
    Options m_options;
    Observer m_observer;
    std::atomic<bool> m_cancelled{false};
    QString m_message;
    bool m_startOldProgram = false;

    Outcome fail(const QString& message, const QString& logLine);
    // The user cancelled; `when` completes the log line "cancelled ...". The old program is started
    // again unless it still runs.
    Outcome cancelled(const QString& when, bool startOldProgram = true);
    void enter(Stage stage);
};
