#include "StartupSequence.h"

#include "Animators.h"
#include "AppPaths.h"
#include "AppServices.h"
#include "CompetitionDetailWindow.h"
#include "CompetitionList.h"
#include "CompetitionListPage.h"
#include "DataFiles.h"
#include "DomesticListPage.h"
#include "EventEditorWindow.h"
#include "EventStore.h"
#include "FeedClient.h"
#include "HomePage.h"
#include "HomeStatistics.h"
#include "InternationalListPage.h"
#include "MainWindow.h"
#include "NoticeWindow.h"
#include "PersonalEventList.h"
#include "RuntimeSwitches.h"
#include "SettingsPage.h"
#include "SettingsStore.h"
#include "ShowRequests.h"
#include "SingleInstance.h"
#include "SplashWindow.h"
#include "Toast.h"
#include "UiThread.h"
#include "UpdateChecks.h"
#include "UpdateService.h"
#include "VantrelVersion.h"
#include "VersionLabel.h"
#include "WindowEffects.h"
#include "WindowUpdateHost.h"
#include "WorkTimeTracker.h"
#include "Worker.h"
#include "WorkerThreads.h"

#include <QLabel>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {
constexpr int pollPeriodMs = 1000;
constexpr int workerStopBoundMs = 400;
// Ticks of the start-up poll to wait for the statistics after the loaders reported, before start-up
// goes on with the counts that can be computed.
constexpr int statisticsPatienceTicks = 3;

std::optional<int>& backgroundUpdatePauseForTesting()
{
    static std::optional<int> pauseMs;
    return pauseMs;
}

// A function for the workers that shows a stage picture on the splash while the splash exists. It
// holds no pointer to the main window, which a worker may outlive.
std::function<void(const QString&)> stageShower(SplashWindow* splash)
{
    return [splash = QPointer<SplashWindow>(splash)](const QString& text) {
        // Guarded by the application, not by the splash: the splash may go while a worker hands over.
        postToUi(nullptr, [splash, text] {
            if (splash)
                splash->showStage(text);
        });
    };
}
} // namespace

StartupSequence::StartupSequence(MainWindow& window, SplashWindow* splash)
    : QObject(&window), m_window(window), m_splash(splash)
{
    startupPollTimer = new QTimer(this);
    startupPollTimer->setObjectName(QStringLiteral("时钟1"));
    // A coarse timer may fire up to 5 % early; start-up must never complete before one second.
    startupPollTimer->setTimerType(Qt::PreciseTimer);
    connect(startupPollTimer, &QTimer::timeout, this, &StartupSequence::poll);

    m_homeStatistics = std::make_shared<HomeStatistics>(AppServices::feedClient(), window.homePage,
                                                        &EventStore::countEventStatuses);
    const auto countRefreshedFeed = [statistics = m_homeStatistics.get()](FeedKind kind) {
        statistics->feedRefreshed(kind);
    };
    window.domesticPage->setRefreshHook(countRefreshedFeed);
    window.internationalPage->setRefreshHook(countRefreshedFeed);
}

void StartupSequence::begin()
{
    m_window.selectPage(MainWindow::HomePageIndex, m_window.homeButton);
    setUpCompetitionColumns(m_window.domesticPage->list(), m_window.internationalPage->list(), nullptr);
    m_window.homePage->showGreeting();
    m_window.workTimeTracker = new WorkTimeTracker(m_window.homePage->workTimeLabel, &m_window);
    m_window.workTimeTracker->loadToday();
    m_window.versionLabel->setText(QStringLiteral("Ver." VANTREL_VERSION));
    createUpdateChecks();
    m_window.settingsPage->applyStoredSettings();

    FeedClient& feeds = AppServices::feedClient();
    feeds.setBaseUrl(SettingsStore::feedBaseUrl());
    feeds.domesticFeedLoaded = false;
    feeds.globalFeedLoaded = false;
    *m_personalEventsLoaded = false;
    m_homeStatistics->statisticsDone = false;
    startWorkers();
    m_window.showTrayIcon();
    startupPollTimer->start(pollPeriodMs);
}

void StartupSequence::startWorkers()
{
    FeedClient& feeds = AppServices::feedClient();
    const auto showStage = stageShower(m_splash);
    feeds.setStageListener([showStage](FeedKind kind) {
        showStage(kind == FeedKind::Domestic ? QStringLiteral("国内CTF比赛数据加载中...")
                                             : QStringLiteral("国外CTF比赛数据加载中..."));
    });
    WorkerThreads& workers = AppServices::workers();
    workers.start(
        WorkerThreads::List::StartupAndUpdate, QStringLiteral("startupCheck"),
        [sequence = QPointer<StartupSequence>(this), updates = m_updateService, host = m_updateHost] {
            if (!SingleInstance::acquire(AppPaths::programDirectory())) {
                // The running copy comes to the front; this one tells the user and ends.
                SingleInstance::askRunningCopyToShow(AppPaths::programDirectory());
                postToUi(nullptr, [sequence] {
                    if (sequence)
                        sequence->endAsSecondCopy();
                });
                return;
            }
            postToUi(nullptr, [sequence] {
                if (sequence)
                    sequence->listenForShowRequests();
            });
            // No other copy can be writing now: what a killed writer left behind can go.
            removeLeftoverTemporaryFiles(AppPaths::dataDirectory());
            // It may ask the user and wait for the answer, or end the program to update it.
            if (startupUpdateCheck(*updates, *host) == StartupCheckOutcome::Completed) {
                // Workers are started and stopped on the user-interface thread alone.
                postToUi(nullptr, [sequence] {
                    if (sequence)
                        sequence->startBackgroundUpdateWorker();
                });
            }
        });
    workers.start(WorkerThreads::List::Loaders, QStringLiteral("domesticFeedLoader"),
                  [&feeds] { feeds.loadDomesticFeed(); });
    workers.start(WorkerThreads::List::Loaders, QStringLiteral("globalFeedLoader"),
                  [&feeds] { feeds.loadGlobalFeed(); });
    const auto showPersonalStage = [showStage] { showStage(QStringLiteral("个人赛事数据加载中...")); };
    m_window.eventsPage->setStageShower(showPersonalStage);
    workers.start(WorkerThreads::List::Loaders, QStringLiteral("personalEventsLoader"),
                  [showPersonalStage, fill = m_window.eventsPage->refreshJob(
                                          [loaded = m_personalEventsLoaded] { *loaded = true; })] {
                      // Reads the events and computes their phases here; the list is filled, and the
                      // flag set, on the user-interface thread.
                      showPersonalStage();
                      fill();
                  });
    // Statistics runs go on the loaders' list, and keep the statistics alive while they run.
    m_homeStatistics->setLauncher(
        [statistics = std::weak_ptr<HomeStatistics>(m_homeStatistics)](std::function<void()> work) {
            AppServices::workers().start(WorkerThreads::List::Loaders, QStringLiteral("homeStatistics"),
                                         [keep = statistics.lock(), work = std::move(work)] { work(); });
        });
    // The statistics worker waits for the three loaders, so the counts are ready by the first poll.
    m_homeStatistics->startRun(false, [&feeds, loaded = m_personalEventsLoaded] {
        return feeds.domesticFeedLoaded && feeds.globalFeedLoaded && *loaded;
    });
}

void StartupSequence::createUpdateChecks()
{
    m_updateService =
        std::make_shared<const UpdateService>(SettingsStore::updateUrl(), QStringLiteral(VANTREL_VERSION));
    const QPointer<MainWindow> window(&m_window);
    WindowUpdateHost::Bindings bindings;
    bindings.mainWindow = &m_window;
    bindings.programEnding = [window] { return !window || window->isExiting(); };
    bindings.setAnnouncementText =
        [label = QPointer<QLabel>(m_window.homePage->announcementLabel)](const QString& text) {
            if (!label)
                return;
            // The service's text is shown as it is written, never as markup.
            label->setTextFormat(Qt::PlainText);
            label->setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        };
    bindings.markUpdateDeclined = [label = QPointer<VersionLabel>(m_window.versionLabel)] {
        if (label)
            label->showUpdateDeclined();
    };
    bindings.endProgram = [window] {
        if (window)
            window->exitProgram();
    };
    bindings.autoUpdateOn = [] { return RuntimeSwitches::autoUpdateOn.load(); };
    bindings.newVersionPushOn = [] { return RuntimeSwitches::newVersionPushOn.load(); };
    bindings.pushEndpoint = [] { return SettingsStore::read(SettingsStore::Setting::接口); };
    bindings.programDirectory = AppPaths::programDirectory();
    m_updateHost = std::make_shared<WindowUpdateHost>(std::move(bindings));

    // From the event loop rather than inside the label's own mouse or key handler: the check waits
    // for the service and the user, and the window may go meanwhile.
    connect(m_window.versionLabel, &VersionLabel::activated, this, &StartupSequence::checkForUpdatesNow,
            Qt::QueuedConnection);
}

void StartupSequence::checkForUpdatesNow()
{
    if (m_shutDown)
        return;
    // Held here: the window and this sequence may be destroyed while the check waits.
    const std::shared_ptr<const UpdateService> updates = m_updateService;
    const std::shared_ptr<WindowUpdateHost> host = m_updateHost;
    manualUpdateCheck(*updates, *host);
}

void StartupSequence::startBackgroundUpdateWorker()
{
    if (m_shutDown || m_backgroundUpdateWorker)
        return;
    const int pauseMs = backgroundUpdatePauseForTesting().value_or(backgroundPauseMs);
    m_backgroundUpdateWorker = AppServices::workers().start(
        WorkerThreads::List::StartupAndUpdate, QStringLiteral("backgroundUpdateCheck"),
        [updates = m_updateService, host = m_updateHost, pauseMs] {
            runBackgroundUpdateWorker(*updates, *host, pauseMs);
        });
}

void StartupSequence::setBackgroundUpdatePauseForTesting(std::optional<int> pauseMs)
{
    backgroundUpdatePauseForTesting() = pauseMs;
}

void StartupSequence::poll()
{
    startupPollTimer->setInterval(pollPeriodMs);
    const FeedClient& feeds = AppServices::feedClient();
    if (!feeds.domesticFeedLoaded || !feeds.globalFeedLoaded || !*m_personalEventsLoaded)
        return;
    if (!m_homeStatistics->statisticsDone) {
        // The statistics never run on this thread: the poll only starts a run when none is under way.
        // A calendar that could not be loaded would hold start-up for ever: after a short wait, go on
        // with the counts that can be computed.
        if (!m_homeStatistics->runInFlight()) {
            const bool availableOnly = ++m_ticksWaitingForStatistics >= statisticsPatienceTicks;
            m_homeStatistics->startRun(availableOnly);
        }
        return;
    }
    startupPollTimer->stop();
    m_complete = true;
    if (m_splash) {
        // Events run between the conceal's frames: an exit may have begun meanwhile.
        const QPointer<StartupSequence> self(this);
        WindowEffects::concealBlinds(m_splash);
        if (!self || m_shutDown)
            return;
    }
    // A second copy is on its way out: its window is never shown.
    if (!m_secondCopy && !m_window.backgroundStart)
        m_window.showFromTray();
    else if (!m_secondCopy && !QSystemTrayIcon::isSystemTrayAvailable())
        m_window.showMinimized(); // no notification area: never leave the user without a window
    m_window.settingsPage->showBackgroundStart(m_window.backgroundStart);
    delete m_splash;
    // The toast waits while it shows; let the poll return first.
    QTimer::singleShot(0, this, &StartupSequence::reportFailedFeeds);
}

void StartupSequence::reportFailedFeeds()
{
    const FeedClient& feeds = AppServices::feedClient();
    const bool domesticFailed = feeds.domesticFeedText().isEmpty();
    const bool globalFailed = feeds.globalFeedText().isEmpty();
    if (domesticFailed && globalFailed)
        showErrorToast(&m_window, QStringLiteral("国内外赛事数据加载失败！"));
    else if (domesticFailed)
        showErrorToast(&m_window, feedFailureText(FeedKind::Domestic));
    else if (globalFailed)
        showErrorToast(&m_window, feedFailureText(FeedKind::International));
}

void StartupSequence::endAsSecondCopy()
{
    // The loaders and the splash go on meanwhile; the running copy has been asked to show its window.
    m_secondCopy = true;
    const QPointer<MainWindow> window(&m_window);
    SingleInstance::showSecondCopyNotice();
    if (window)
        window->exitProgram();
}

void StartupSequence::listenForShowRequests()
{
    if (m_shutDown)
        return;
    ShowRequestListener* listener = SingleInstance::listenForShowRequests(AppPaths::programDirectory(), this);
    connect(listener, &ShowRequestListener::showRequested, &m_window, &MainWindow::bringToFront);
}

void StartupSequence::shutDown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    startupPollTimer->stop();
    // Stops counting, then stores today's count: every way out keeps the seconds since the last save.
    if (m_window.workTimeTracker)
        m_window.workTimeTracker->finish();
    AppServices::workers().stopAll(workerStopBoundMs);
    // A slide's steps must not outlive the page control they move.
    if (pageSlideAnimator().isRunning())
        pageSlideAnimator().setInterval(0);
    delete m_splash;
    // The refresh notice, the detail windows and the event editor belong to the main window. A question
    // or a notice that a caller holds on its stack (a message window, a task dialog, a toast) is that
    // caller's to close.
    QList<QPointer<QWidget>> ownedWindows;
    for (QWidget* child : m_window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() &&
            (qobject_cast<NoticeWindow*>(child) || qobject_cast<CompetitionDetailWindow*>(child) ||
             qobject_cast<EventEditorWindow*>(child)))
            ownedWindows.append(child);
    }
    for (const QPointer<QWidget>& ownedWindow : std::as_const(ownedWindows))
        delete ownedWindow.data();
    if (m_window.trayIcon)
        m_window.trayIcon->hide();
}
