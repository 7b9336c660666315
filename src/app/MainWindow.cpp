/*
 * Builds the fixed-size borderless main window and wires up its controls: six navigation buttons,
 * a title strip with project, minimise and close buttons, a stacked page control, and a tray icon
 * with a two-item menu. Every page change goes through switchPage or selectPage. Both use
 * m_navigationButtons and m_pageStack, and both rely on the stack's insertion order matching
 * PageIndex. The exit paths are the close question when confirmed, the tray menu's exit item, and
 * a system close once its collapse finishes; each ends in exitRequested. A close started by the
 * program itself only hides the window, because delete-on-close is off.
 */
#include "app/MainWindow.h"

#include "app/AboutPage.h"
#include "app/PictureButton.h"
#include "app/VersionLabel.h"
#include "app/WebPage.h"
#include "app/WindowEffects.h"
#include "core/config/SettingsStore.h"
#include "events/PersonalEventList.h"
#include "feeds/DomesticListPage.h"
#include "feeds/HomePage.h"
#include "feeds/InternationalListPage.h"
#include "settings/SettingsPage.h"
#include "ui/Animators.h"
#include "ui/MessageWindow.h"
#include "ui/TaskDialogBox.h"
#include "ui/UiPictures.h"
#include "ui/UiStyle.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStackedWidget>
#include <QSystemTrayIcon>

namespace {
constexpr int windowWidth = 1163;
constexpr int windowHeight = 692;
// Top edge of the page control in frame coordinates, just below the title strip, which ends at 7 +
// 29 = 36 pixels.
constexpr int pageTop = 42;
// A page slide: the page control comes in from the window's right edge to 4 pixels right of its
// designed left edge, decelerating (cubic out), in 200 ms.
constexpr int slideDistance = 1008;
constexpr EasingCurve slideCurve = EasingCurve::CubicOut;
constexpr int slideDurationMs = 200;
} // namespace

MainWindow::MainWindow(std::shared_ptr<FeedClient> feeds) : FramelessWindow(nullptr)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Vantrel by.Dunmoor"));
    setWindowIcon(QIcon(UiPictures::logo(64)));
    setFixedSize(windowWidth, windowHeight);
    // Centres the window on the primary screen's available area; with no primary screen the window
    // stays where the system put it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // With delete-on-close off, a close accepted in closeEvent only hides the window; the object,
    // its pages and its tray icon live on.
    setAttribute(Qt::WA_DeleteOnClose, false);

    // The navigation column fills m_navigationButtons, which selectPage dereferences for all six
    // indexes, so it is built before the pages whose signals lead to page switches.
    buildNavigationColumn();
    buildTitleStrip();
    buildPages(std::move(feeds));
    buildTray();
}

void MainWindow::buildNavigationColumn()
{
    auto* navigationColumn = new QWidget(frame());
    navigationColumn->setObjectName(QStringLiteral("图片框EX31"));
    navigationColumn->setAttribute(Qt::WA_StyledBackground);
    navigationColumn->setGeometry(7, 10, 136, 672);

    auto* logoPicture = new QLabel(navigationColumn);
    logoPicture->setObjectName(QStringLiteral("图片框EX1"));
    logoPicture->setGeometry(8, 14, 120, 120);
    logoPicture->setAlignment(Qt::AlignCenter);
    logoPicture->setPixmap(UiPictures::logo(88));
    logoPicture->setAccessibleName(QStringLiteral("Vantrel"));

    auto* navigationDivider = new QWidget(navigationColumn);
    navigationDivider->setObjectName(QStringLiteral("图片框EX30"));
    navigationDivider->setAttribute(Qt::WA_StyledBackground);
    navigationDivider->setGeometry(14, 148, 108, 1);

    struct NavButton
    {
        const char* name;
        const char* icon;
        const char* caption;
        int y;
        int page;
    };
    // Each row gives a button's object name, icon resource, caption, top edge and the page it
    // opens. The rows sit 42 pixels apart (43 for the first gap). Every PageIndex value appears
    // exactly once, so every slot of m_navigationButtons gets a button.
    const NavButton buttons[] = {
        {"图片按钮EX_首页介绍", ":/app/nav-home.svg", "首页介绍", 164, HomePageIndex},
        {"图片按钮EX_国内比赛", ":/app/nav-domestic.svg", "国内比赛", 207, DomesticPageIndex},
        {"图片按钮EX_国外比赛", ":/app/nav-global.svg", "国外比赛", 249, InternationalPageIndex},
        {"图片按钮EX_我的赛事", ":/app/nav-events.svg", "我的赛事", 291, EventsPageIndex},
        {"图片按钮EX_功能设置", ":/app/nav-settings.svg", "功能设置", 333, SettingsPageIndex},
        {"图片按钮EX_关于软件", ":/app/nav-about.svg", "关于软件", 375, AboutPageIndex},
    };
    for (const NavButton& nav : buttons) {
        auto* button = new PictureButton(QString::fromUtf8(nav.name), QString::fromUtf8(nav.icon),
                                         QString::fromUtf8(nav.caption), navigationColumn);
        button->setGeometry(5, nav.y, 123, 40);
        // Stored by page index rather than by row order, so the array lines up with the page
        // control's indexes that selectPage walks.
        m_navigationButtons[nav.page] = button;
        // Copied into a local int so the lambda captures the page number by value.
        const int page = nav.page;
        connect(button, &QAbstractButton::clicked, this, [this, page] { switchPage(page); });
    }

    // Read as what it shows ("Ver." and the version); a click checks for updates.
    m_versionLabel = new VersionLabel(navigationColumn);
    m_versionLabel->setObjectName(QStringLiteral("标签EX_版本"));
    m_versionLabel->setGeometry(7, 638, 122, 22);
    m_versionLabel->setAlignment(Qt::AlignCenter);
    m_versionLabel->setFont(UiStyle::pixelFont(12));

    // A 1-pixel vertical line at x 146, between the navigation column (which ends at 7 + 136 =
    // 143) and the page control (which starts at 151), spanning the window's full height.
    auto* columnDivider = new QWidget(frame());
    columnDivider->setObjectName(QStringLiteral("图片框EX2"));
    columnDivider->setAttribute(Qt::WA_StyledBackground);
    columnDivider->setGeometry(146, 1, 1, 692);
}

void MainWindow::buildTitleStrip()
{
    auto* titleStrip = new QWidget(frame());
    titleStrip->setObjectName(QStringLiteral("图片框EX32"));
    titleStrip->setGeometry(149, 7, 1002, 29);
    titleStrip->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    frame()->setDragArea(titleStrip->geometry());

    auto* titleLabel = new QLabel(QStringLiteral("Vantrel · CTF 赛事助手"), titleStrip);
    titleLabel->setObjectName(QStringLiteral("图片框EX29"));
    titleLabel->setGeometry(12, 2, 400, 25);
    // Mouse events pass through the title text, so presses on it reach the strip underneath.
    titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    titleLabel->setFont(UiStyle::pixelFont(14, true));

    auto* projectPageButton =
        new PictureButton(QStringLiteral("图片按钮EX1"), QStringLiteral(":/app/title-github.svg"),
                          QStringLiteral("项目主页"), titleStrip);
    // At 20 pixels wide (15 for the next two buttons), PictureButton draws these as bare icons;
    // their captions appear only as tooltip and accessible name.
    projectPageButton->setGeometry(910, 4, 20, 20);
    auto* minimiseButton =
        new PictureButton(QStringLiteral("图片按钮EX_最小化"), QStringLiteral(":/app/title-minimise.svg"),
                          QStringLiteral("最小化"), titleStrip);
    minimiseButton->setGeometry(950, 6, 15, 15);
    m_closeButton =
        new PictureButton(QStringLiteral("图片按钮EX_关闭"), QStringLiteral(":/app/title-close.svg"),
                          QStringLiteral("关闭"), titleStrip);
    m_closeButton->setGeometry(978, 6, 15, 15);

    connect(projectPageButton, &QAbstractButton::clicked, this,
            [] { openWebPage(SettingsStore::projectPageUrl()); });
    connect(minimiseButton, &QAbstractButton::clicked, this, &QWidget::showMinimized);
    // The close button does not close the window; it asks first (see askToExit).
    connect(m_closeButton, &QAbstractButton::clicked, this, &MainWindow::askToExit);
}

void MainWindow::buildPages(std::shared_ptr<FeedClient> feeds)
{
    m_pageStack = new QStackedWidget(frame());
    m_pageStack->setObjectName(QStringLiteral("选择夹EX1"));
    // The slide in switchPage moves this control horizontally but always puts it back at pageTop.
    m_pageStack->setGeometry(151, pageTop, UiStyle::pageWidth, UiStyle::pageHeight);
    m_pageStack->setAccessibleName(QStringLiteral("页面"));
    m_domesticPage = new DomesticListPage(feeds, this);
    m_internationalPage = new InternationalListPage(feeds, this);
    // HomePage and AboutPage start without a parent; addWidget below reparents them to the stack,
    // which then owns them.
    m_homePage = new HomePage;
    m_eventsPage = new PersonalEventList(this);
    m_settingsPage = new SettingsPage(this);
    connect(m_settingsPage, &SettingsPage::pageAnimationChanged, this, &MainWindow::setPageAnimationOn);

    // Insertion order sets each page's index and must match PageIndex: domestic 0, international
    // 1, events 2, settings 3, home 4, about 5. Reordering either the calls or the enum sends
    // navigation to the wrong page.
    m_pageStack->addWidget(m_domesticPage);
    m_pageStack->addWidget(m_internationalPage);
    m_pageStack->addWidget(m_eventsPage);
    m_pageStack->addWidget(m_settingsPage);
    m_pageStack->addWidget(m_homePage);
    m_pageStack->addWidget(new AboutPage);

    // The home page's shortcuts go through switchPage, the same path as the navigation buttons, so
    // they get the same slide, refresh and button marking.
    connect(m_homePage, &HomePage::domesticListRequested, this, [this] { switchPage(DomesticPageIndex); });
    connect(m_homePage, &HomePage::internationalListRequested, this,
            [this] { switchPage(InternationalPageIndex); });
    connect(m_homePage, &HomePage::personalEventsRequested, this, [this] { switchPage(EventsPageIndex); });
}

void MainWindow::buildTray()
{
    m_trayMenu = new QMenu(this);
    m_trayMenu->setObjectName(QStringLiteral("托盘菜单"));
    QAction* showAction = m_trayMenu->addAction(QStringLiteral("显示程序"));
    showAction->setObjectName(QStringLiteral("菜单_显示程序"));
    QAction* exitAction = m_trayMenu->addAction(QStringLiteral("退出程序"));
    exitAction->setObjectName(QStringLiteral("菜单_退出程序"));
    connect(showAction, &QAction::triggered, this, &MainWindow::showFromTray);
    // From the event loop, not from inside the menu's own handling.
    connect(exitAction, &QAction::triggered, this, &MainWindow::exitAfterNotice, Qt::QueuedConnection);

    // The tray icon is created here, but it appears only when showTrayIcon is called.
    m_trayIcon = new QSystemTrayIcon(QIcon(UiPictures::logo(64)), this);
    m_trayIcon->setObjectName(QStringLiteral("托盘图标"));
    m_trayIcon->setToolTip(QStringLiteral("Vantrel"));
    m_trayIcon->setContextMenu(m_trayMenu);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A double-click does nothing; the right click's menu comes from setContextMenu.
        if (reason == QSystemTrayIcon::Trigger)
            showFromTray();
    });
}

void MainWindow::showTrayIcon()
{
    m_trayIcon->show();
}

void MainWindow::hideTrayIcon()
{
    m_trayIcon->hide();
}

void MainWindow::switchPage(int index)
{
    // m_pageAnimationOn starts true and then follows the settings page's pageAnimationChanged
    // signal.
    if (m_pageAnimationOn) {
        // The page control slides in from the right edge of the window to its place. Refused while a
        // slide runs: the page then changes without a new slide. The animator outlives this window: its
        // steps hold the page control only weakly.
        pageSlideAnimator().start(
            0, slideDistance, slideCurve,
            [pages = QPointer<QStackedWidget>(m_pageStack)](double value, double) {
                // The animated value runs from 0 to 1008, so x goes from 1163 (the window's right
                // edge) to 1163 − 1008 = 155, four pixels right of the designed 151. The QPointer
                // check skips any step that runs after the stack is gone.
                if (pages)
                    pages->move(static_cast<int>(windowWidth - value), pageTop);
            },
            {}, std::nullopt, slideDurationMs);
    }
    // The personal list is read afresh every time its page is chosen, before it shows.
    if (index == EventsPageIndex)
        m_eventsPage->refresh();
    // The page itself changes at once; the slide only moves where the page control is drawn.
    selectPage(index);
}

void MainWindow::selectPage(int index)
{
    m_pageStack->setCurrentIndex(index);
    // Only the button whose page equals index is marked; an index outside 0..5 leaves all six
    // unmarked.
    for (int page = 0; page < 6; ++page)
        m_navigationButtons[page]->setSelected(page == index);
}

int MainWindow::currentPage() const
{
    return m_pageStack->currentIndex();
}

void MainWindow::askToExit()
{
    const int result =
        showMessageWindow(this, {.title = QStringLiteral("提示"),
                                 .icon = MessageIcon::Question,
                                 .message = QStringLiteral("是否退出本软件？\r\n确定退出，取消置于托盘")});
    // A result of 1 means the user confirmed; any other result hides the window to the tray
    // instead of exiting.
    if (result == 1)
        emit exitRequested();
    else
        hideToTray();
}

void MainWindow::exitAfterNotice()
{
    // The success notice is constructed before exitRequested is emitted, so the user sees it
    // first.
    TaskDialogBox(TaskDialogKind::Success, QStringLiteral("退出成功！"), QStringLiteral("拜拜~下次再见！"),
                  this);
    emit exitRequested();
}

void MainWindow::hideToTray()
{
    // A hidden window with no tray icon to click could not be brought back, so without a
    // notification area the window is minimised instead.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        hide();
    else
        showMinimized();
}

void MainWindow::showFromTray()
{
    // A minimised or already shown window is left as it is; bringToFront covers those cases.
    if (isHidden()) {
        show();
        raise();
        activateWindow();
    }
}

void MainWindow::bringToFront()
{
    // Clears only the minimised flag, so other state such as maximised is kept.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A close from the program itself only hides the window (the program's exits end the program, not the
    // window).
    if (!event->spontaneous()) {
        // Accepted, this close only hides the window, because delete-on-close was switched off in
        // the constructor.
        event->accept();
        return;
    }
    // The system asks (Alt+F4, the taskbar): no question; the window collapses, and the program ends once
    // it has.
    event->ignore();
    // A further system close during the collapse is ignored, so only one animation and one
    // exitRequested connection ever exist.
    if (m_closing)
        return;
    m_closing = WindowAnimation::shrinkAway(this);
    // exitRequested is emitted only when the collapse animation finishes, not when the close
    // arrives.
    connect(m_closing, &WindowAnimation::finished, this, &MainWindow::exitRequested);
}
