#pragma once

#include <QObject>
#include <QPointer>
#include <atomic>
#include <memory>
#include <optional>

class HomeStatistics;
class MainWindow;
class QThread;
class QTimer;
class SplashWindow;
class UpdateService;
class WindowUpdateHost;

// How the program starts and stops, in order, behind the main window.
//
// Start-up (begin), once the main window's controls exist:
//   1. the home page is selected;
//   2. the list columns are set up, the greeting shown, the version label set and the stored switches
//      applied;
//   3. the start-up flags are cleared;
//   4. the workers start: the start-up worker (single-instance check, then the start-up update check,
//      after which it has the background update worker started when the check neither failed nor
//      ended the program), the domestic and the international feed loaders, the personal list
//      loader, and the statistics worker;
//   5. the tray icon is shown;
//   6. the one-second start-up poll starts. At the first tick at which the loaders have all reported
//      and the home statistics are written (poll), the splash is concealed and destroyed and the main
//      window shown, unless the start is in the background.
//
// Shutdown (shutDown), when the main window goes by whatever path: the poll stops, the workers are
// asked to stop (loaders first, then the start-up worker and what it started) with a short bound on
// the wait, and the windows the program owns are destroyed: the splash, the refresh notice, the
// detail windows and the event editor.
class StartupSequence : public QObject
{
    Q_OBJECT
public:
    StartupSequence(MainWindow& window, SplashWindow* splash);

    void begin();
    // One tick of the start-up poll.
    void poll();
    bool isComplete() const { return m_complete; }
    bool hasShutDown() const { return m_shutDown; }
    // Runs once; later calls do nothing.
    void shutDown();

    // The start-up poll (时钟1): period 1000 ms until start-up completes, then stopped for good.
    QTimer* startupPollTimer = nullptr;

    // The background update worker, once the start-up update check has had it started.
    QThread* backgroundUpdateWorker() const { return m_backgroundUpdateWorker; }
    // Tests only: the background update worker's pause between its cycles (310 s when not set).
    static void setBackgroundUpdatePauseForTesting(std::optional<int> pauseMs);

private:
    void createUpdateChecks();
    void startWorkers();
    void startBackgroundUpdateWorker();
    // A click on the version label (or Enter or Space on it).
    void checkForUpdatesNow();
    // This copy was started from a directory where another copy runs: tell the user, then exit.
    void endAsSecondCopy();
    // This copy holds the lock: a later copy's request brings the main window to the front.
    void listenForShowRequests();
    void reportFailedFeeds();

    MainWindow& m_window;
    QPointer<SplashWindow> m_splash;
    // Shared with the workers, which may outlive the window when shutdown stops waiting.
    std::shared_ptr<std::atomic<bool>> m_personalEventsLoaded = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<HomeStatistics> m_homeStatistics;
    // The update service and the checks' host, shared with the update workers, which may outlive the
    // window when shutdown stops waiting for them.
    std::shared_ptr<const UpdateService> m_updateService;
    std::shared_ptr<WindowUpdateHost> m_updateHost;
    QThread* m_backgroundUpdateWorker = nullptr;
    bool m_complete = false;
    bool m_shutDown = false;
    bool m_secondCopy = false;
    int m_ticksWaitingForStatistics = 0;
};
