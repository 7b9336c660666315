#pragma once

#include "common/Worker.h"
#include "core/calendars/FeedClient.h"
#include "update/UpdateChecks.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class HomeStatistics;
class MainWindow;
class QTimer;
class ReminderScheduler;
class SplashWindow;
class UpdateService;
class WindowUpdateHost;
class WorkTimeTracker;

// The whole life of the program, in one place. start() creates the services, the splash, the main
// window and the workers in the order start-up takes; the one-second start-up poll then shows the main
// window once the loaders have reported and the home counts are written. stop() takes it all down again
// in reverse order. Every way out (the close question, the tray, the system's close, a termination
// signal, the hand-over to the updater, a second copy) comes to requestExit(), which ends every event
// loop; stop() then runs from the outermost one, so no window is ever freed under a question still open.
class Application : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        // Tests start the program without the splash.
        bool showSplash = true;
        // The background update worker's pause between its cycles (310 s in the program).
        int backgroundUpdatePauseMs = backgroundPauseMs;
    };
    Application();
    explicit Application(Options options);
    // Stops what still runs.
    ~Application() override;

    // Start-up, up to the running workers and the start-up poll (see the file).
    void start();
    // The event loop, then stop(); returns the exit code. Without an exit request pending.
    int exec();
    // Shutdown in reverse order of start-up. Runs once.
    void stop();
    // Every exit path: ends every event loop, then stop() runs (after exec returns, or from the event
    // loop of a caller that has none, as tests do).
    void requestExit();

    MainWindow* mainWindow() const;
    bool startupComplete() const { return m_startupComplete; }
    bool isExiting() const { return m_exiting; }
    bool backgroundStart() const { return m_backgroundStart; }
    // The background update worker, once the start-up update check has had it started.
    Worker* backgroundUpdateWorker() const;

signals:
    // The start-up poll has shown the main window (or left it hidden for a background start).
    void startupCompleted();

private:
    void createMainWindow();
    void createUpdateChecks();
    void createReminders();
    void startWorkers();
    void loaderReported();
    void poll();
    void completeStartup();
    void reportFailedFeeds();
    // This copy holds the lock: a later copy's request brings the main window to the front.
    void listenForShowRequests();
    // This copy was started from a directory where another copy runs: tell the user, then exit.
    void endAsSecondCopy();
    void startBackgroundUpdateWorker();
    void checkForUpdatesNow();

    const Options m_options;
    std::shared_ptr<FeedClient> m_feeds;
    // Shared with the update workers, which may outlive this object when shutdown stops waiting.
    std::shared_ptr<const UpdateService> m_updateService;
    std::shared_ptr<WindowUpdateHost> m_updateHost;

    QPointer<SplashWindow> m_splash;
    QPointer<MainWindow> m_window;
    WorkTimeTracker* m_workTime = nullptr;
    ReminderScheduler* m_reminders = nullptr;
    HomeStatistics* m_statistics = nullptr;
    QTimer* m_startupPoll = nullptr; // 时钟1
    QPointer<Worker> m_backgroundUpdateWorker;

    bool m_backgroundStart = false;
    std::optional<FeedLoad> m_domesticLoad; // set once the start-up loader has reported
    std::optional<FeedLoad> m_globalLoad;
    bool m_personalLoaded = false;
    bool m_statisticsDone = false;
    int m_ticksWaitingForStatistics = 0;
    bool m_startupComplete = false;
    bool m_secondCopy = false;
    bool m_started = false;
    bool m_stopped = false;
    bool m_exiting = false;
    bool m_inEventLoop = false;
    bool m_manualCheckRunning = false;
};
