#include "MainWindow.h"

#include "AboutPage.h"
#include "Animators.h"
#include "AppServices.h"
#include "DomesticListPage.h"
#include "EventStore.h"
#include "FeedClient.h"
#include "HomePage.h"
#include "InternationalListPage.h"
#include "MessageWindow.h"
#include "PersonalEventList.h"
#include "PictureButton.h"
#include "ReminderScheduler.h"
#include "SettingsPage.h"
#include "SettingsStore.h"
#include "StartupSequence.h"
#include "TaskDialogBox.h"
#include "Toast.h"
#include "UiPictures.h"
#include "UiStyle.h"
#include "VersionLabel.h"
#include "WebPage.h"
#include "WindowEffects.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>

namespace {
constexpr int windowWidth = 1163;
constexpr int windowHeight = 692;
constexpr int pageTop = 42;
// A page slide: the page control comes in from the window's right edge to 4 pixels right of its
// designed left edge, decelerating (cubic out), in 200 ms.
constexpr int slideDistance = 1008;
constexpr EasingCurve slideCurve = EasingCurve::CubicOut;
constexpr int slideDurationMs = 200;
} // namespace

MainWindow::MainWindow(SplashWindow* splash, bool startsInBackground)
    : FramelessWindow(nullptr), backgroundStart(startsInBackground)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Vantrel by.Dunmoor"));
    setWindowIcon(QIcon(UiPictures::logo(64)));
    setFixedSize(windowWidth, windowHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    setAttribute(Qt::WA_DeleteOnClose, false);

    buildNavigationColumn();
    buildTitleStrip();
    buildPages();
    buildTray();
    buildReminderTimers();

    m_startup = new StartupSequence(*this, splash);
    m_startup->begin();
}

MainWindow::~MainWindow()
{
    m_startup->shutDown();
}

bool MainWindow::startupComplete() const
{
    return m_startup->isComplete();
}

bool MainWindow::isExiting() const
{
    return m_startup->hasShutDown();
}

void MainWindow::buildNavigationColumn()
{
    navigationColumn = new QWidget(frame());
    navigationColumn->setObjectName(QStringLiteral("图片框EX31"));
    navigationColumn->setAttribute(Qt::WA_StyledBackground);
    navigationColumn->setGeometry(7, 10, 136, 672);

    logoPicture = new QLabel(navigationColumn);
    logoPicture->setObjectName(QStringLiteral("图片框EX1"));
    logoPicture->setGeometry(8, 14, 120, 120);
    logoPicture->setAlignment(Qt::AlignCenter);
    logoPicture->setPixmap(UiPictures::logo(88));
    logoPicture->setAccessibleName(QStringLiteral("Vantrel"));

    navigationDivider = new QWidget(navigationColumn);
    navigationDivider->setObjectName(QStringLiteral("图片框EX30"));
    navigationDivider->setAttribute(Qt::WA_StyledBackground);
    navigationDivider->setGeometry(14, 148, 108, 1);

    struct NavButton
    {
        PictureButton** member;
        const char* name;
        const char* icon;
        const char* caption;
        int y;
        int page;
    };
    const NavButton buttons[] = {
        {&homeButton, "图片按钮EX_首页介绍", ":/app/nav-home.svg", "首页介绍", 164, HomePageIndex},
        {&domesticButton, "图片按钮EX_国内比赛", ":/app/nav-domestic.svg", "国内比赛", 207,
         DomesticPageIndex},
        {&internationalButton, "图片按钮EX_国外比赛", ":/app/nav-global.svg", "国外比赛", 249,
         InternationalPageIndex},
        {&eventsButton, "图片按钮EX_我的赛事", ":/app/nav-events.svg", "我的赛事", 291, EventsPageIndex},
        {&settingsButton, "图片按钮EX_功能设置", ":/app/nav-settings.svg", "功能设置", 333,
         SettingsPageIndex},
        {&aboutButton, "图片按钮EX_关于软件", ":/app/nav-about.svg", "关于软件", 375, AboutPageIndex},
    };
    for (const NavButton& nav : buttons) {
        auto* button = new PictureButton(QString::fromUtf8(nav.name), QString::fromUtf8(nav.icon),
                                         QString::fromUtf8(nav.caption), navigationColumn);
        button->setGeometry(5, nav.y, 123, 40);
        *nav.member = button;
        const int page = nav.page;
        connect(button, &QAbstractButton::clicked, this, [this, page, button] { switchPage(page, button); });
    }

    // Read as what it shows ("Ver." and the version); a click checks for updates (StartupSequence).
    versionLabel = new VersionLabel(navigationColumn);
    versionLabel->setObjectName(QStringLiteral("标签EX_版本"));
    versionLabel->setGeometry(7, 638, 122, 22);
    versionLabel->setAlignment(Qt::AlignCenter);
    versionLabel->setFont(UiStyle::pixelFont(12));

    columnDivider = new QWidget(frame());
    columnDivider->setObjectName(QStringLiteral("图片框EX2"));
    columnDivider->setAttribute(Qt::WA_StyledBackground);
    columnDivider->setGeometry(146, 1, 1, 692);
}

void MainWindow::buildTitleStrip()
{
    titleStrip = new QWidget(frame());
    titleStrip->setObjectName(QStringLiteral("图片框EX32"));
    titleStrip->setGeometry(149, 7, 1002, 29);
    titleStrip->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    frame()->setDragArea(titleStrip->geometry());

    titleLabel = new QLabel(QStringLiteral("Vantrel · CTF 赛事助手"), titleStrip);
    titleLabel->setObjectName(QStringLiteral("图片框EX29"));
    titleLabel->setGeometry(12, 2, 400, 25);
    titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    titleLabel->setFont(UiStyle::pixelFont(14, true));

    projectPageButton =
        new PictureButton(QStringLiteral("图片按钮EX1"), QStringLiteral(":/app/title-github.svg"),
                          QStringLiteral("项目主页"), titleStrip);
    projectPageButton->setGeometry(910, 4, 20, 20);
    minimiseButton =
        new PictureButton(QStringLiteral("图片按钮EX_最小化"), QStringLiteral(":/app/title-minimise.svg"),
                          QStringLiteral("最小化"), titleStrip);
    minimiseButton->setGeometry(950, 6, 15, 15);
    closeButton =
        new PictureButton(QStringLiteral("图片按钮EX_关闭"), QStringLiteral(":/app/title-close.svg"),
                          QStringLiteral("关闭"), titleStrip);
    closeButton->setGeometry(978, 6, 15, 15);

    connect(projectPageButton, &QAbstractButton::clicked, this,
            [] { openWebPage(SettingsStore::projectPageUrl()); });
    connect(minimiseButton, &QAbstractButton::clicked, this, &QWidget::showMinimized);
    connect(closeButton, &QAbstractButton::clicked, this, &MainWindow::askToExit);
}

void MainWindow::buildPages()
{
    pageStack = new QStackedWidget(frame());
    pageStack->setObjectName(QStringLiteral("选择夹EX1"));
    pageStack->setGeometry(151, pageTop, UiStyle::pageWidth, UiStyle::pageHeight);
    pageStack->setAccessibleName(QStringLiteral("页面"));
    FeedClient& feeds = AppServices::feedClient();
    domesticPage = new DomesticListPage(feeds, this);
    internationalPage = new InternationalListPage(feeds, this);
    homePage = new HomePage;
    feeds.setDomesticSink(domesticPage->rowSink());
    feeds.setGlobalSink(internationalPage->rowSink());

    eventsPage = new PersonalEventList(this);
    settingsPage = new SettingsPage(this, pageAnimationOn);

    pageStack->addWidget(domesticPage);
    pageStack->addWidget(internationalPage);
    pageStack->addWidget(eventsPage);
    pageStack->addWidget(settingsPage);
    pageStack->addWidget(homePage);
    pageStack->addWidget(new AboutPage);

    connect(homePage->domesticJumpButton, &QAbstractButton::clicked, this,
            [this] { switchPage(DomesticPageIndex, domesticButton); });
    connect(homePage->internationalJumpButton, &QAbstractButton::clicked, this,
            [this] { switchPage(InternationalPageIndex, internationalButton); });
    connect(homePage->personalJumpButton, &QAbstractButton::clicked, this,
            [this] { switchPage(EventsPageIndex, eventsButton); });
}

void MainWindow::buildTray()
{
    trayMenu = new QMenu(this);
    trayMenu->setObjectName(QStringLiteral("托盘菜单"));
    QAction* showAction = trayMenu->addAction(QStringLiteral("显示程序"));
    showAction->setObjectName(QStringLiteral("菜单_显示程序"));
    QAction* exitAction = trayMenu->addAction(QStringLiteral("退出程序"));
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

    trayIcon = new QSystemTrayIcon(QIcon(UiPictures::logo(64)), this);
    trayIcon->setObjectName(QStringLiteral("托盘图标"));
    trayIcon->setToolTip(QStringLiteral("Vantrel"));
    trayIcon->setContextMenu(trayMenu);
    connect(trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A double-click does nothing; the right click's menu comes from setContextMenu.
        if (reason == QSystemTrayIcon::Trigger)
            showFromTray();
    });
}

void MainWindow::buildReminderTimers()
{
    registrationReminderTimer = new QTimer(this);
    registrationReminderTimer->setObjectName(QStringLiteral("时钟_微信推送_报名通知"));
    competitionReminderTimer = new QTimer(this);
    competitionReminderTimer->setObjectName(QStringLiteral("时钟_微信推送_比赛通知"));
    reminderScheduler = new ReminderScheduler(registrationReminderTimer, competitionReminderTimer, this);
    connect(reminderScheduler, &ReminderScheduler::remindersCut, this,
            [this] { showErrorToast(this, ReminderScheduler::cutNotice); });
    settingsPage->setReminderScheduler(reminderScheduler);
    // Both run from the start; each stops itself at its first tick unless its switch was turned on.
    reminderScheduler->start();
}

void MainWindow::showTrayIcon()
{
    trayIcon->show();
}

void MainWindow::switchPage(int index, PictureButton* mark)
{
    if (pageAnimationOn) {
        // The page control slides in from the right edge of the window to its place. Refused while a
        // slide runs: the page then changes without a new slide. The animator outlives this window: its
        // steps hold the page control only weakly.
        pageSlideAnimator().start(
            0, slideDistance, slideCurve,
            [pages = QPointer<QStackedWidget>(pageStack)](double value, double) {
                if (pages)
                    pages->move(static_cast<int>(windowWidth - value), pageTop);
            },
            {}, std::nullopt, slideDurationMs);
    }
    // The personal list is read afresh every time its page is chosen, before it shows.
    if (index == EventsPageIndex)
        eventsPage->refresh();
    selectPage(index, mark);
}

void MainWindow::selectPage(int index, PictureButton* mark)
{
    pageStack->setCurrentIndex(index);
    for (PictureButton* button : navigationButtons())
        button->setSelected(button == mark);
}

QList<PictureButton*> MainWindow::navigationButtons() const
{
    return {homeButton, domesticButton, internationalButton, eventsButton, settingsButton, aboutButton};
}

void MainWindow::askToExit()
{
    // The question's own event loop runs other handlers meanwhile; the window may be gone when it returns.
    const QPointer<MainWindow> self(this);
    const int result =
        showMessageWindow(this, {.title = QStringLiteral("提示"),
                                 .icon = MessageIcon::Question,
                                 .message = QStringLiteral("是否退出本软件？\r\n确定退出，取消置于托盘")});
    if (!self || isExiting())
        return;
    if (result == 1)
        exitProgram();
    else
        hideToTray();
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
    if (isExiting())
        return;
    hide();
    m_startup->shutDown();
    // main() ends the event loop when the window is gone.
    deleteLater();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The system asks the window to close (Alt+F4, the taskbar): no question, shrink and exit.
    if (!isExiting() && event->spontaneous()) {
        const QPointer<MainWindow> self(this);
        WindowEffects::shrinkAway(this);
        // The animation processes events; another exit path may have ended the program meanwhile.
        if (!self)
            return;
        exitProgram();
    }
    event->accept();
}
