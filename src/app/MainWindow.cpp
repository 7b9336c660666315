#include "MainWindow.h"

#include "AboutPage.h"
#include "Animators.h"
#include "AppPaths.h"
#include "AppServices.h"
#include "AtomicFile.h"
#include "CompetitionList.h"
#include "DomesticListPage.h"
#include "FeedClient.h"
#include "GlobalListPage.h"
#include "HomePage.h"
#include "HomeStatistics.h"
#include "MessageWindow.h"
#include "PictureButton.h"
#include "Pictures.h"
#include "SettingsPage.h"
#include "SettingsStore.h"
#include "SingleInstance.h"
#include "SplashWindow.h"
#include "TaskDialogBox.h"
#include "Toast.h"
#include "UiStyle.h"
#include "WebPage.h"
#include "WindowEffects.h"
#include "WorkTimeTracker.h"
#include "WorkerThreads.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>

namespace {
constexpr int windowWidth = 1163;
constexpr int windowHeight = 692;
constexpr int pageTop = 42;
constexpr int workerStopBoundMs = 400;
// Ticks of the start-up poll to wait for the statistics after the loaders reported, before start-up
// goes on with the counts that can be computed.
constexpr int statisticsPatienceTicks = 3;
} // namespace

MainWindow::MainWindow(SplashWindow* splash, bool backgroundStart)
    : FramelessWindow(nullptr), backgroundStart(backgroundStart), m_splash(splash)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Vantrel by.Dunmoor"));
    setWindowIcon(QIcon(Pictures::logo(64)));
    setFixedSize(windowWidth, windowHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    setAttribute(Qt::WA_DeleteOnClose, false);

    窗口EX1 = frame();

    buildNavigationColumn();
    buildTitleStrip();
    buildPages();

    时钟1 = new QTimer(this);
    时钟1->setObjectName(QStringLiteral("时钟1"));
    // A coarse timer may fire up to 5 % early; start-up must never complete before one second.
    时钟1->setTimerType(Qt::PreciseTimer);
    connect(时钟1, &QTimer::timeout, this, &MainWindow::startupPoll);

    // Creation order of the program: home page first, then the page contents, the stored switches,
    // the workers, the tray icon and the work-time save timer.
    选择夹EX1->setCurrentIndex(HomePageIndex);
    图片按钮EX_首页介绍->setSelected(true);
    setUpCompetitionColumns(domesticPage->超级列表框EX1, globalPage->超级列表框EX2, nullptr);
    homePage->showGreeting();
    workTimeTracker = new WorkTimeTracker(homePage->findChild<QLabel*>(QStringLiteral("标签EX17")), this);
    workTimeTracker->loadToday();
    标签EX_版本->setText(QStringLiteral("Ver.1.1.0"));
    settingsPage->applyStoredSettings();

    FeedClient& feeds = AppServices::feedClient();
    feeds.domesticFeedLoaded = false;
    feeds.globalFeedLoaded = false;
    *personalEventsLoaded = false;
    homeStatistics->statisticsDone = false;
    startWorkers();
    buildTray();
    m_workTimeSaveTimer = startTimer(60000);
    时钟1->start(1000);
}

MainWindow::~MainWindow()
{
    runShutdownSteps();
}

void MainWindow::buildNavigationColumn()
{
    图片框EX31 = new QWidget(窗口EX1);
    图片框EX31->setObjectName(QStringLiteral("图片框EX31"));
    图片框EX31->setAttribute(Qt::WA_StyledBackground);
    图片框EX31->setGeometry(7, 10, 136, 672);

    图片框EX1 = new QLabel(图片框EX31);
    图片框EX1->setObjectName(QStringLiteral("图片框EX1"));
    图片框EX1->setGeometry(8, 14, 120, 120);
    图片框EX1->setAlignment(Qt::AlignCenter);
    图片框EX1->setPixmap(Pictures::logo(88));
    图片框EX1->setAccessibleName(QStringLiteral("Vantrel"));

    图片框EX30 = new QWidget(图片框EX31);
    图片框EX30->setObjectName(QStringLiteral("图片框EX30"));
    图片框EX30->setAttribute(Qt::WA_StyledBackground);
    图片框EX30->setGeometry(14, 148, 108, 1);

    struct NavButton
    {
        PictureButton** member;
        const char* name;
        const char* icon;
        const char* caption;
        int y;
        int page;
        bool refreshFirst;
    };
    const NavButton buttons[] = {
        {&图片按钮EX_首页介绍, "图片按钮EX_首页介绍", ":/app/nav-home.svg", "首页介绍", 164, HomePageIndex,
         false},
        {&图片按钮EX_国内比赛, "图片按钮EX_国内比赛", ":/app/nav-domestic.svg", "国内比赛", 207,
         DomesticPageIndex, false},
        {&图片按钮EX_国外比赛, "图片按钮EX_国外比赛", ":/app/nav-global.svg", "国外比赛", 249,
         GlobalPageIndex, false},
        {&图片按钮EX_我的赛事, "图片按钮EX_我的赛事", ":/app/nav-events.svg", "我的赛事", 291,
         EventsPageIndex, true},
        {&图片按钮EX_功能设置, "图片按钮EX_功能设置", ":/app/nav-settings.svg", "功能设置", 333,
         SettingsPageIndex, false},
        {&图片按钮EX_关于软件, "图片按钮EX_关于软件", ":/app/nav-about.svg", "关于软件", 375, AboutPageIndex,
         false},
    };
    for (const NavButton& nav : buttons) {
        auto* button = new PictureButton(QString::fromUtf8(nav.name), QString::fromUtf8(nav.icon),
                                         QString::fromUtf8(nav.caption), 图片框EX31);
        button->setGeometry(5, nav.y, 123, 40);
        *nav.member = button;
        const int page = nav.page;
        const bool refreshFirst = nav.refreshFirst;
        connect(button, &QAbstractButton::clicked, this,
                [this, page, button, refreshFirst] { switchPage(page, button, refreshFirst); });
    }

    标签EX_版本 = new QLabel(图片框EX31);
    标签EX_版本->setObjectName(QStringLiteral("标签EX_版本"));
    标签EX_版本->setGeometry(7, 638, 122, 22);
    标签EX_版本->setAlignment(Qt::AlignCenter);
    标签EX_版本->setFont(UiStyle::pixelFont(12));
    // Read as what it shows ("Ver.1.1.0"). It takes the hand cursor once a click checks for updates.
    标签EX_版本->setAccessibleDescription(QStringLiteral("版本"));

    图片框EX2 = new QWidget(窗口EX1);
    图片框EX2->setObjectName(QStringLiteral("图片框EX2"));
    图片框EX2->setAttribute(Qt::WA_StyledBackground);
    图片框EX2->setGeometry(146, 1, 1, 692);
}

void MainWindow::buildTitleStrip()
{
    图片框EX32 = new QWidget(窗口EX1);
    图片框EX32->setObjectName(QStringLiteral("图片框EX32"));
    图片框EX32->setGeometry(149, 7, 1002, 29);
    图片框EX32->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    窗口EX1->setDragArea(图片框EX32->geometry());

    图片框EX29 = new QLabel(QStringLiteral("Vantrel · CTF 赛事助手"), 图片框EX32);
    图片框EX29->setObjectName(QStringLiteral("图片框EX29"));
    图片框EX29->setGeometry(12, 2, 400, 25);
    图片框EX29->setAttribute(Qt::WA_TransparentForMouseEvents);
    图片框EX29->setFont(UiStyle::pixelFont(14, true));

    图片按钮EX1 = new PictureButton(QStringLiteral("图片按钮EX1"), QStringLiteral(":/app/title-github.svg"),
                                    QStringLiteral("项目主页"), 图片框EX32);
    图片按钮EX1->setGeometry(910, 4, 20, 20);
    图片按钮EX_最小化 =
        new PictureButton(QStringLiteral("图片按钮EX_最小化"), QStringLiteral(":/app/title-minimise.svg"),
                          QStringLiteral("最小化"), 图片框EX32);
    图片按钮EX_最小化->setGeometry(950, 6, 15, 15);
    图片按钮EX_关闭 =
        new PictureButton(QStringLiteral("图片按钮EX_关闭"), QStringLiteral(":/app/title-close.svg"),
                          QStringLiteral("关闭"), 图片框EX32);
    图片按钮EX_关闭->setGeometry(978, 6, 15, 15);

    connect(图片按钮EX1, &QAbstractButton::clicked, this,
            [] { openWebPage(SettingsStore::projectPageUrl()); });
    connect(图片按钮EX_最小化, &QAbstractButton::clicked, this, &QWidget::showMinimized);
    connect(图片按钮EX_关闭, &QAbstractButton::clicked, this, &MainWindow::askToExit);
}

void MainWindow::buildPages()
{
    选择夹EX1 = new QStackedWidget(窗口EX1);
    选择夹EX1->setObjectName(QStringLiteral("选择夹EX1"));
    选择夹EX1->setGeometry(151, pageTop, 1000, 640);
    选择夹EX1->setAccessibleName(QStringLiteral("页面"));
    FeedClient& feeds = AppServices::feedClient();
    domesticPage = new DomesticListPage(feeds, this);
    globalPage = new GlobalListPage(feeds, this);
    homePage = new HomePage;
    homeStatistics = std::make_shared<HomeStatistics>(feeds, homePage);
    feeds.setDomesticSink(&domesticPage->rowSink());
    feeds.setGlobalSink(&globalPage->rowSink());
    const auto countRefreshedFeed = [this](FeedKind kind) { homeStatistics->feedRefreshed(kind); };
    domesticPage->setRefreshHook(countRefreshedFeed);
    globalPage->setRefreshHook(countRefreshedFeed);

    // The personal events page is not part of the program yet; it stays empty.
    auto* eventsPage = new QWidget;
    eventsPage->setObjectName(QStringLiteral("页面_我的赛事"));
    settingsPage = new SettingsPage(this, pageAnimationOn);

    选择夹EX1->addWidget(domesticPage);
    选择夹EX1->addWidget(globalPage);
    选择夹EX1->addWidget(eventsPage);
    选择夹EX1->addWidget(settingsPage);
    选择夹EX1->addWidget(homePage);
    选择夹EX1->addWidget(new AboutPage);

    connect(homePage->图片按钮EX_挑转, &QAbstractButton::clicked, this,
            [this] { switchPage(DomesticPageIndex, 图片按钮EX_国内比赛, false); });
    connect(homePage->图片按钮EX_挑转1, &QAbstractButton::clicked, this,
            [this] { switchPage(GlobalPageIndex, 图片按钮EX_国外比赛, false); });
    connect(homePage->图片按钮EX_挑转2, &QAbstractButton::clicked, this,
            [this] { switchPage(EventsPageIndex, 图片按钮EX_我的赛事, true); });
}

void MainWindow::buildTray()
{
    托盘菜单 = new QMenu(this);
    托盘菜单->setObjectName(QStringLiteral("托盘菜单"));
    QAction* showAction = 托盘菜单->addAction(QStringLiteral("显示程序"));
    showAction->setObjectName(QStringLiteral("菜单_显示程序"));
    QAction* exitAction = 托盘菜单->addAction(QStringLiteral("退出程序"));
    exitAction->setObjectName(QStringLiteral("菜单_退出程序"));
    connect(showAction, &QAction::triggered, this, &MainWindow::showFromTray);
    connect(exitAction, &QAction::triggered, this, [this] {
        const QPointer<MainWindow> self(this);
        TaskDialogBox(TaskDialogKind::Success, QStringLiteral("退出成功！"),
                      QStringLiteral("拜拜~下次再见！"), this);
        // The dialog's wait processes events: the window may have gone meanwhile.
        if (self)
            exitProgram();
    });

    trayIcon = new QSystemTrayIcon(QIcon(Pictures::logo(64)), this);
    trayIcon->setObjectName(QStringLiteral("托盘图标"));
    trayIcon->setToolTip(QStringLiteral("Vantrel"));
    trayIcon->setContextMenu(托盘菜单);
    connect(trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A double-click does nothing; the right click's menu comes from setContextMenu.
        if (reason == QSystemTrayIcon::Trigger)
            showFromTray();
    });
    trayIcon->show();
}

namespace {
// A function for the workers that shows a stage picture on the splash, on the UI thread, while the
// splash exists. It holds no pointer to the main window, which a worker may outlive.
std::function<void(const QString&)> stageShower(SplashWindow* splash)
{
    return [splash = QPointer<SplashWindow>(splash)](const QString& text) {
        QMetaObject::invokeMethod(
            qApp,
            [splash, text] {
                if (splash)
                    splash->showStage(text);
            },
            Qt::QueuedConnection);
    };
}
} // namespace

void MainWindow::startWorkers()
{
    FeedClient& feeds = AppServices::feedClient();
    const auto showStage = stageShower(m_splash);
    feeds.setStageListener([showStage](FeedKind kind) {
        showStage(kind == FeedKind::Domestic ? QStringLiteral("国内CTF比赛数据加载中...")
                                             : QStringLiteral("国外CTF比赛数据加载中..."));
    });
    WorkerThreads& workers = AppServices::workers();
    workers.start(WorkerThreads::List::A, [window = QPointer<MainWindow>(this)] {
        if (!SingleInstance::acquire(AppPaths::programDirectory())) {
            QMetaObject::invokeMethod(
                qApp,
                [window] {
                    if (window)
                        window->endAsSecondCopy();
                },
                Qt::QueuedConnection);
            return;
        }
        // No other copy can be writing now: what a killed writer left behind can go.
        removeLeftoverTemporaryFiles(AppPaths::dataDirectory());
        // The start-up update check joins here once the update service client is part of the program.
    });
    workers.start(WorkerThreads::List::B, [&feeds] { feeds.loadDomesticFeed(); });
    workers.start(WorkerThreads::List::B, [&feeds] { feeds.loadGlobalFeed(); });
    workers.start(WorkerThreads::List::B, [showStage, loaded = personalEventsLoaded] {
        // The personal list is not part of the program yet: its loader only reports.
        showStage(QStringLiteral("个人赛事数据加载中..."));
        *loaded = true;
    });
    // Statistics runs go on list B like the loaders, and keep the statistics alive while they run.
    homeStatistics->setLauncher(
        [statistics = std::weak_ptr<HomeStatistics>(homeStatistics)](std::function<void()> work) {
            AppServices::workers().start(WorkerThreads::List::B,
                                         [keep = statistics.lock(), work = std::move(work)] { work(); });
        });
    // The statistics worker waits for the three loaders, so the counts are ready by the first poll.
    homeStatistics->startRun(false, [&feeds, loaded = personalEventsLoaded] {
        return feeds.domesticFeedLoaded && feeds.globalFeedLoaded && *loaded;
    });
}

void MainWindow::switchPage(int index, PictureButton* mark, bool refreshFirst)
{
    if (pageAnimationOn) {
        // Refused while a slide runs: the page then changes without a new slide.
        // The animator outlives this window: its steps hold the page control only weakly.
        pageSlideAnimator().start(
            0, 1008, 5,
            [pages = QPointer<QStackedWidget>(选择夹EX1)](double value, double) {
                if (pages)
                    pages->move(static_cast<int>(windowWidth - value), pageTop);
            },
            {}, std::nullopt, 200);
    }
    // refreshFirst asks for the personal list to be reloaded before its page shows; that list is not
    // part of the program yet.
    Q_UNUSED(refreshFirst);
    选择夹EX1->setCurrentIndex(index);
    for (PictureButton* button : navigationButtons())
        button->setSelected(button == mark);
}

QList<PictureButton*> MainWindow::navigationButtons() const
{
    return {图片按钮EX_首页介绍, 图片按钮EX_国内比赛, 图片按钮EX_国外比赛,
            图片按钮EX_我的赛事, 图片按钮EX_功能设置, 图片按钮EX_关于软件};
}

void MainWindow::startupPoll()
{
    时钟1->setInterval(1000);
    const FeedClient& feeds = AppServices::feedClient();
    if (!feeds.domesticFeedLoaded || !feeds.globalFeedLoaded || !*personalEventsLoaded)
        return;
    if (!homeStatistics->statisticsDone) {
        // The statistics never run on this thread: the poll only starts a run when none is under way.
        // A calendar that could not be loaded would hold start-up for ever: after a short wait, go on
        // with the counts that can be computed.
        if (!homeStatistics->runInFlight()) {
            const bool availableOnly = ++m_ticksWaitingForStatistics >= statisticsPatienceTicks;
            homeStatistics->startRun(availableOnly);
        }
        return;
    }
    时钟1->stop();
    m_startupComplete = true;
    if (m_splash) {
        // Events run between the conceal's frames: an exit may have begun meanwhile.
        const QPointer<MainWindow> self(this);
        WindowEffects::concealBlinds(m_splash);
        if (!self || m_exiting)
            return;
    }
    // A second copy is on its way out: its window is never shown.
    if (!m_secondCopy && !backgroundStart)
        showFromTray();
    else if (!m_secondCopy && !QSystemTrayIcon::isSystemTrayAvailable())
        showMinimized(); // no notification area: never leave the user without a window
    settingsPage->showBackgroundStart(backgroundStart);
    delete m_splash;
    // The toast waits while it shows; let the poll return first.
    QTimer::singleShot(0, this, &MainWindow::reportFailedFeeds);
}

void MainWindow::reportFailedFeeds()
{
    const FeedClient& feeds = AppServices::feedClient();
    const bool domesticFailed = feeds.domesticFeedText().isEmpty();
    const bool globalFailed = feeds.globalFeedText().isEmpty();
    if (domesticFailed && globalFailed)
        showErrorToast(this, QStringLiteral("国内外赛事数据加载失败！"));
    else if (domesticFailed)
        showErrorToast(this, feedFailureText(FeedKind::Domestic));
    else if (globalFailed)
        showErrorToast(this, feedFailureText(FeedKind::Global));
}

void MainWindow::askToExit()
{
    // The question's own event loop runs other handlers meanwhile; the window may be gone when it returns.
    const QPointer<MainWindow> self(this);
    const int result = showMessageWindow(this, QStringLiteral("提示"), 0,
                                         QStringLiteral("是否退出本软件？\r\n确定退出，取消置于托盘"), 0, 0,
                                         0, 2, QRect(0, 0, 0, 0), 0x32000000, 0);
    if (!self || m_exiting)
        return;
    if (result == 1)
        exitProgram();
    else
        hideToTray();
}

void MainWindow::endAsSecondCopy()
{
    // The loaders and the splash go on meanwhile; the running copy is left where it is.
    m_secondCopy = true;
    const QPointer<MainWindow> self(this);
    SingleInstance::showSecondCopyNotice();
    if (self)
        exitProgram();
}

void MainWindow::hideToTray()
{
    if (QSystemTrayIcon::isSystemTrayAvailable())
        hide();
    else
        showMinimized();
}

void MainWindow::showFromTray()
{
    if (isHidden()) {
        show();
        raise();
        activateWindow();
    }
}

void MainWindow::exitProgram()
{
    if (m_exiting)
        return;
    hide();
    runShutdownSteps();
    // main() ends the event loop when the window is gone.
    deleteLater();
}

void MainWindow::runShutdownSteps()
{
    if (m_exiting)
        return;
    m_exiting = true;
    时钟1->stop();
    workTimeTracker->finish(); // stops counting, then stores today's count
    AppServices::workers().stopAll(workerStopBoundMs);
    // A slide's steps must not outlive the page control they move.
    if (pageSlideAnimator().isRunning())
        pageSlideAnimator().setInterval(0);
    delete m_splash;
    // The other windows of the program, in a fixed order. Only these: a window that some caller owns
    // (a question or notice on the stack, a toast) is that caller's to close.
    const char* windowNames[] = {"NoticeWindow", "DomesticDetailWindow", "ForeignDetailWindow",
                                 "EventEditorWindow"};
    for (const char* name : windowNames) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QLatin1String(name))
                delete window;
        }
    }
    if (m_workTimeSaveTimer) {
        killTimer(m_workTimeSaveTimer);
        m_workTimeSaveTimer = 0;
    }
    if (trayIcon)
        trayIcon->hide();
}

void MainWindow::saveWorkTime()
{
    // The daily work-time record is kept by the work-time tracker, which is not part of the program yet.
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The system asks the window to close (Alt+F4, the taskbar): no question, shrink and exit.
    if (!m_exiting && event->spontaneous()) {
        const QPointer<MainWindow> self(this);
        WindowEffects::shrinkAway(this);
        // The animation processes events; another exit path may have ended the program meanwhile.
        if (!self)
            return;
        exitProgram();
    }
    event->accept();
}

void MainWindow::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_workTimeSaveTimer)
        saveWorkTime();
    QWidget::timerEvent(event);
}
