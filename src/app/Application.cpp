#include "app/Application.h"

#include "app/MainWindow.h"
#include "app/SingleInstance.h"
#include "app/SplashWindow.h"
#include "app/VersionLabel.h"
#include "app/WindowEffects.h"
#include "common/AppPaths.h"
#include "common/Background.h"
#include "common/DataFiles.h"
#include "common/HttpRequest.h"
#include "common/ModalWait.h"
#include "common/UiThread.h"
#include "common/Worker.h"
#include "core/calendars/FeedClient.h"
#include "core/config/SettingsStore.h"
#include "core/personal/EventStore.h"
#include "core/release/UpdateService.h"
#include "events/PersonalEventList.h"
#include "feeds/CompetitionListPage.h"
#include "feeds/DomesticListPage.h"
#include "feeds/HomePage.h"
#include "feeds/HomeStatistics.h"
#include "feeds/InternationalListPage.h"
#include "generated/VantrelVersion.h"
#include "notify/DesktopNotifier.h"
#include "notify/ReminderScheduler.h"
#include "platform/MemoryTrim.h"
#include "platform/ShowRequests.h"
#include "settings/SettingsPage.h"
#include "settings/WorkTimeTracker.h"
#include "ui/Animators.h"
#include "ui/Toast.h"
#include "update/WindowUpdateHost.h"
#include "widgets/CompetitionList.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {
constexpr int pollPeriodMs = 1000;
// How long shutdown waits for the workers to end (a transfer aborts within a second of the request).
constexpr int workerStopBoundMs = 400;
// Ticks of the start-up poll to wait for the statistics after the loaders reported, before start-up goes
// on with the counts that can be computed.
constexpr int statisticsPatienceTicks = 3;

// What became of the start-up worker.
enum class StartupWorkerOutcome
{
    SecondCopy,     // another copy runs from this directory
    CheckCompleted, // the start-up update check neither failed nor ended the program
    CheckEnded,     // it failed, or the updater takes over
};

// A function for the workers that shows a stage picture on the splash while the splash exists.
std::function<void(const QString&)> stageShower(SplashWindow* splash)
{
    return [splash = QPointer<const QObject>(splash)](const QString& text) {
        postToUi(splash, [splash, text] {
            if (auto* window = qobject_cast<SplashWindow*>(const_cast<QObject*>(splash.data())))
                window->showStage(text);
        });
    };
}
} // namespace

Application::Application() : Application(Options{}) {}

Application::Application(Options options) : m_options(options) {}

Application::~Application()
{
    stop();
}

MainWindow* Application::mainWindow() const
{
    return m_window;
}

Worker* Application::backgroundUpdateWorker() const
{
    return m_backgroundUpdateWorker;
}

// ---------------------------------------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------------------------------------

void Application::start()
{
    if (m_started)
        return;
    m_started = true;
    ModalWait::reset();

    // The settings file comes first: Data is made on the first start, then the one setting read before
    // any window exists.
    SettingsStore::ensureDataDirectory();
    m_backgroundStart = SettingsStore::read(SettingsStore::Setting::后台运行);

    // The services the pages and workers share.
    m_feeds = std::make_shared<FeedClient>();
    m_feeds->setBaseUrl(SettingsStore::feedBaseUrl());
    m_updateService =
        std::make_shared<const UpdateService>(SettingsStore::updateUrl(), QStringLiteral(VANTREL_VERSION));

    // The splash: revealed to its end before the main window is made, or never shown in a background
    // start.
    if (m_options.showSplash) {
        m_splash = new SplashWindow;
        if (m_backgroundStart)
            m_splash->setVisible(false);
        else
            waitForSignal(WindowAnimation::revealBlinds(m_splash, 2, 33), &WindowAnimation::finished);
        if (m_exiting)
            return; // asked to end during the reveal
    }

    createMainWindow();
    startWorkers();
    m_window->showTrayIcon();

    // The poll completes start-up at its first tick at which everything has reported, never before one
    // second has passed. A coarse timer may fire up to 5 % early: this one is precise.
    m_startupPoll = new QTimer(this);
    m_startupPoll->setObjectName(QStringLiteral("时钟1"));
    m_startupPoll->setTimerType(Qt::PreciseTimer);
    connect(m_startupPoll, &QTimer::timeout, this, &Application::poll);
    m_startupPoll->start(pollPeriodMs);
}

void Application::createMainWindow()
{
    m_window = new MainWindow(m_feeds);
    // From the event loop: the request may come from inside a handler or a question's wait.
    connect(m_window, &MainWindow::exitRequested, this, &Application::requestExit, Qt::QueuedConnection);

    m_window->selectPage(MainWindow::HomePageIndex);
    setUpCompetitionColumns(m_window->domesticPage()->list(), m_window->internationalPage()->list(), nullptr);
    m_window->homePage()->showGreeting();
    m_workTime = new WorkTimeTracker(m_window->homePage()->workTimeLabel(), m_window);
    m_workTime->loadToday();
    m_window->versionLabel()->setText(QStringLiteral("Ver." VANTREL_VERSION));
    createUpdateChecks();
    createReminders();
    m_window->settingsPage()->applyStoredSettings();

    m_statistics = new HomeStatistics(m_feeds, m_window->homePage(), &EventStore::countEventStatuses, this);
    connect(m_statistics, &HomeStatistics::runFinished, this, [this](bool wrote) {
        if (wrote)
            m_statisticsDone = true;
    });
    const std::initializer_list<CompetitionListPage*> feedPages = {m_window->domesticPage(),
                                                                   m_window->internationalPage()};
    for (CompetitionListPage* page : feedPages)
        connect(page, &CompetitionListPage::refreshed, m_statistics, &HomeStatistics::feedRefreshed);
    // The calendars' marks of the user's own events follow every change of them, on whichever page.
    for (CompetitionListPage* page : feedPages) {
        connect(m_window->eventsPage(), &PersonalEventList::eventsChanged, page,
                &CompetitionListPage::refreshYourEventMarks);
        for (CompetitionListPage* other : feedPages) {
            if (other != page)
                connect(page, &CompetitionListPage::personalEventsChanged, other,
                        &CompetitionListPage::refreshYourEventMarks);
        }
    }
}

void Application::createUpdateChecks()
{
    const QPointer<Application> self(this);
    WindowUpdateHost::Bindings bindings;
    bindings.mainWindow = m_window.data();
    bindings.programEnding = [self] { return !self || self->m_exiting; };
    bindings.setAnnouncementText = [page = QPointer<HomePage>(m_window->homePage())](const QString& text) {
        if (page)
            page->showAnnouncement(text);
    };
    bindings.markUpdateDeclined = [label = QPointer<VersionLabel>(m_window->versionLabel())] {
        if (label)
            label->showUpdateDeclined();
    };
    bindings.endProgram = [self] {
        if (self)
            self->requestExit();
    };
    bindings.pushEndpoint = [] { return SettingsStore::read(SettingsStore::Setting::接口); };
    bindings.programDirectory = AppPaths::programDirectory();
    m_updateHost = std::make_shared<WindowUpdateHost>(std::move(bindings));
    // The two switches the checks read on their workers.
    SettingsPage* settings = m_window->settingsPage();
    connect(settings, &SettingsPage::autoUpdateChanged, this,
            [host = m_updateHost](bool on) { host->setAutoUpdateOn(on); });
    connect(settings, &SettingsPage::newVersionPushChanged, this,
            [host = m_updateHost](bool on) { host->setNewVersionPushOn(on); });

    // From the event loop rather than inside the label's own mouse or key handler.
    connect(m_window->versionLabel(), &VersionLabel::activated, this, &Application::checkForUpdatesNow,
            Qt::QueuedConnection);
}

void Application::createReminders()
{
    auto* registrationTimer = new QTimer(m_window);
    registrationTimer->setObjectName(QStringLiteral("时钟_微信推送_报名通知"));
    auto* competitionTimer = new QTimer(m_window);
    competitionTimer->setObjectName(QStringLiteral("时钟_微信推送_比赛通知"));
    m_reminders = new ReminderScheduler(registrationTimer, competitionTimer, m_window);
    SettingsPage* settings = m_window->settingsPage();
    connect(settings, &SettingsPage::registrationReminderChanged, m_reminders,
            [scheduler = m_reminders](bool on) { scheduler->setReminderOn(ReminderKind::Registration, on); });
    connect(settings, &SettingsPage::competitionReminderChanged, m_reminders,
            [scheduler = m_reminders](bool on) { scheduler->setReminderOn(ReminderKind::Competition, on); });
    // The desktop reminders begin once start-up has completed, so that a second copy, which ends before,
    // neither shows nor records any.
    auto desktopRemindersOn = std::make_shared<bool>(false);
    connect(settings, &SettingsPage::desktopRemindersChanged, m_reminders,
            [this, desktopRemindersOn, scheduler = m_reminders](bool on) {
                *desktopRemindersOn = on;
                if (m_startupComplete)
                    scheduler->setReminderOn(ReminderKind::Desktop, on);
            });
    connect(this, &Application::startupCompleted, m_reminders, [desktopRemindersOn, scheduler = m_reminders] {
        if (*desktopRemindersOn)
            scheduler->setReminderOn(ReminderKind::Desktop, true);
    });
    connect(settings, &SettingsPage::remindOnceChanged, m_reminders,
            [scheduler = m_reminders](bool on) { scheduler->setRemindOnce(on); });
    connect(m_reminders, &ReminderScheduler::remindersCut, this,
            [this] { showErrorToast(m_window, ReminderScheduler::cutNotice); });
    // The desktop reminders go to the desktop's notification service (or the tray icon's balloon); a
    // click on one shows its event on 我的赛事.
    auto* notifier =
        new DesktopNotifier(m_window->findChild<QSystemTrayIcon*>(QStringLiteral("托盘图标")), m_window);
    connect(m_reminders, &ReminderScheduler::desktopReminderDue, notifier, &DesktopNotifier::notify);
    connect(notifier, &DesktopNotifier::activated, this, [this](const QString& event) {
        if (m_exiting)
            return;
        m_window->bringToFront();
        m_window->switchPage(MainWindow::EventsPageIndex);
        m_window->eventsPage()->selectEvent(event);
    });
    // Both run from the start; each stops itself at its first tick unless its switch was turned on.
    m_reminders->start();
}

void Application::startWorkers()
{
    m_domesticLoad.reset();
    m_globalLoad.reset();
    m_personalLoaded = m_statisticsDone = false;
    const auto showStage = stageShower(m_splash);
    m_feeds->setStageListener([showStage](FeedKind kind) {
        showStage(kind == FeedKind::Domestic ? QStringLiteral("国内CTF比赛数据加载中...")
                                             : QStringLiteral("国外CTF比赛数据加载中..."));
    });

    // The start-up worker: the single-instance check, then the start-up update check, which may ask the
    // user and wait for the answer, or hand over to the updater.
    runInBackground(
        this, QStringLiteral("startupCheck"),
        [self = QPointer<const QObject>(this), updates = m_updateService, host = m_updateHost] {
            if (!SingleInstance::acquire(AppPaths::programDirectory())) {
                // The running copy comes to the front; this one tells the user and ends.
                SingleInstance::askRunningCopyToShow(AppPaths::programDirectory());
                return StartupWorkerOutcome::SecondCopy;
            }
            // From now on a later copy's request brings this copy's window to the front.
            postToUi(self, [self] {
                if (auto* app = qobject_cast<Application*>(const_cast<QObject*>(self.data())))
                    app->listenForShowRequests();
            });
            // No other copy can be writing now: what a killed writer left behind can go.
            removeLeftoverTemporaryFiles(AppPaths::dataDirectory());
            return startupUpdateCheck(*updates, *host) == StartupCheckOutcome::Completed
                       ? StartupWorkerOutcome::CheckCompleted
                       : StartupWorkerOutcome::CheckEnded;
        },
        [this](StartupWorkerOutcome outcome) {
            if (outcome == StartupWorkerOutcome::SecondCopy)
                endAsSecondCopy();
            else if (outcome == StartupWorkerOutcome::CheckCompleted)
                startBackgroundUpdateWorker();
        });

    runInBackground(
        this, QStringLiteral("domesticFeedLoader"), [feeds = m_feeds] { return feeds->loadDomesticFeed(); },
        [this](const FeedLoad& load) {
            m_domesticLoad = load;
            if (m_window) // gone once the program has stopped
                m_window->domesticPage()->setOfflineSince(load.offlineSince);
            loaderReported();
        });
    runInBackground(
        this, QStringLiteral("globalFeedLoader"), [feeds = m_feeds] { return feeds->loadGlobalFeed(); },
        [this](const FeedLoad& load) {
            m_globalLoad = load;
            if (m_window) // gone once the program has stopped
                m_window->internationalPage()->setOfflineSince(load.offlineSince);
            loaderReported();
        });

    // The personal list reads the events and computes their phases on its worker; the list is filled,
    // and the loader reports, on the user-interface thread.
    const auto showPersonalStage = [showStage] { showStage(QStringLiteral("个人赛事数据加载中...")); };
    m_window->eventsPage()->setStageShower(showPersonalStage);
    Worker::start(QStringLiteral("personalEventsLoader"),
                  [showPersonalStage, fill = m_window->eventsPage()->refreshJob([self = QPointer(this)] {
                      if (!self)
                          return;
                      self->m_personalLoaded = true;
                      self->loaderReported();
                  })] {
                      showPersonalStage();
                      fill();
                  });
}

void Application::loaderReported()
{
    // The statistics count as soon as the three loaders have reported, so the counts are usually ready
    // by the poll's first tick.
    if (m_domesticLoad && m_globalLoad && m_personalLoaded && !m_statisticsDone)
        m_statistics->start(HomeStatistics::Run::Complete);
}

void Application::poll()
{
    m_startupPoll->setInterval(pollPeriodMs);
    if (!m_domesticLoad || !m_globalLoad || !m_personalLoaded)
        return;
    if (!m_statisticsDone) {
        // A calendar that could not be loaded would hold start-up for ever: after a short wait, go on
        // with the counts that can be computed.
        if (!m_statistics->isRunning()) {
            const bool availableOnly = ++m_ticksWaitingForStatistics >= statisticsPatienceTicks;
            m_statistics->start(availableOnly ? HomeStatistics::Run::Available
                                              : HomeStatistics::Run::Complete);
        }
        return;
    }
    m_startupPoll->stop();
    if (m_splash) {
        connect(WindowAnimation::concealBlinds(m_splash), &WindowAnimation::finished, this,
                &Application::completeStartup);
    } else {
        completeStartup();
    }
}

void Application::completeStartup()
{
    if (m_exiting)
        return;
    // A second copy is on its way out: its window is never shown.
    if (!m_secondCopy && !m_backgroundStart)
        m_window->showFromTray();
    else if (!m_secondCopy && !QSystemTrayIcon::isSystemTrayAvailable())
        m_window->showMinimized(); // no notification area: never leave the user without a window
    m_window->settingsPage()->showBackgroundStart(m_backgroundStart);
    delete m_splash.data();
    // What start-up used and no longer needs (the splash and its pictures, the decoded calendars, the
    // loaders' buffers) goes back to the system.
    MemoryTrim::releaseFreedMemory();
    m_startupComplete = true;
    emit startupCompleted();
    reportFailedFeeds();
}

void Application::reportFailedFeeds()
{
    // A calendar shown from its last good copy still failed to load, and is reported.
    const bool domesticFailed = !m_domesticLoad || !m_domesticLoad->fetched;
    const bool globalFailed = !m_globalLoad || !m_globalLoad->fetched;
    if (domesticFailed && globalFailed)
        showErrorToast(m_window, QStringLiteral("国内外赛事数据加载失败！"));
    else if (domesticFailed)
        showErrorToast(m_window, feedFailureText(FeedKind::Domestic));
    else if (globalFailed)
        showErrorToast(m_window, feedFailureText(FeedKind::International));
}

void Application::listenForShowRequests()
{
    if (m_exiting)
        return;
    ShowRequestListener* listener = SingleInstance::listenForShowRequests(AppPaths::programDirectory(), this);
    connect(listener, &ShowRequestListener::showRequested, m_window, &MainWindow::bringToFront);
}

void Application::endAsSecondCopy()
{
    // The loaders and the splash go on meanwhile; the running copy has been asked to show its window.
    m_secondCopy = true;
    SingleInstance::showSecondCopyNotice();
    requestExit();
}

// ---------------------------------------------------------------------------------------------------
// Update checks after start-up
// ---------------------------------------------------------------------------------------------------

void Application::startBackgroundUpdateWorker()
{
    if (m_exiting || m_backgroundUpdateWorker)
        return;
    m_backgroundUpdateWorker = Worker::start(
        QStringLiteral("backgroundUpdateCheck"),
        [updates = m_updateService, host = m_updateHost, pauseMs = m_options.backgroundUpdatePauseMs] {
            runBackgroundUpdateWorker(*updates, *host, pauseMs);
        });
}

void Application::checkForUpdatesNow()
{
    // The window goes on with its events while the service answers; a click meanwhile does nothing.
    if (m_exiting || m_manualCheckRunning)
        return;
    m_manualCheckRunning = true;
    runInBackground(
        this, QStringLiteral("manualUpdateCheck"),
        [updates = m_updateService] { return updates->checkVersion(); },
        [this](const VersionCheck& check) {
            if (!m_exiting)
                reportManualCheck(check, *m_updateService, *m_updateHost);
            m_manualCheckRunning = false;
        });
}

// ---------------------------------------------------------------------------------------------------
// The way out
// ---------------------------------------------------------------------------------------------------

int Application::exec()
{
    if (!m_exiting) {
        m_inEventLoop = true;
        QApplication::exec();
        m_inEventLoop = false;
    }
    stop();
    return 0;
}

void Application::requestExit()
{
    if (m_exiting)
        return;
    m_exiting = true;
    if (m_window)
        m_window->hide();
    // Every question and dialog still open returns as if cancelled, and none opens any more.
    ModalWait::endAll();
    if (m_inEventLoop)
        QCoreApplication::exit(0);
    else
        // Without an event loop of its own (a test drives the program) stop() still runs from the
        // outermost loop: once the waits that endAll ended have returned.
        ModalWait::whenUnwound(this, [this] { stop(); });
}

void Application::stop()
{
    if (!m_started || m_stopped)
        return;
    m_stopped = true;
    m_exiting = true;
    if (m_startupPoll)
        m_startupPoll->stop();
    // Counting stops first, then today's count is stored: every way out keeps the seconds since the last
    // save.
    if (m_workTime)
        m_workTime->finish();
    // The workers: every transfer aborts, and each is given a short while to end. One still stuck is left
    // to the process exit (every file write is atomic).
    requestHttpShutdown();
    Worker::stopAll(workerStopBoundMs);
    // A slide's steps must not outlive the page control they move.
    if (pageSlideAnimator().isRunning())
        pageSlideAnimator().setInterval(0);
    delete m_splash.data();
    // The main window takes its pages, the refresh notice, the detail windows, the event editor, the
    // timers and the tray icon with it.
    if (m_window)
        m_window->hideTrayIcon();
    delete m_window.data();
    m_workTime = nullptr;
    m_reminders = nullptr;
    ModalWait::reset();
}
