#include "app/PictureButton.h"
#include "common/ModalWait.h"
#include "feeds/HomePage.h"
#include "tests/app/ShellFixture.h"
#include "tests/support/PresetDialogs.h"
#include "ui/Animators.h"
#include "ui/Toast.h"

#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QTreeWidget>

namespace {
QStringList selectedNavigationButtons(MainWindow* window)
{
    QStringList selected;
    for (PictureButton* button :
         window->findChild<QWidget*>(QStringLiteral("图片框EX31"))->findChildren<PictureButton*>()) {
        if (button->isSelected())
            selected.append(button->objectName());
    }
    return selected;
}

QStackedWidget* pageStack(MainWindow* window)
{
    return window->findChild<QStackedWidget*>(QStringLiteral("选择夹EX1"));
}

PictureButton* navigationButton(MainWindow* window, const char* name)
{
    auto* button = window->findChild<PictureButton*>(QString::fromUtf8(name));
    EXPECT_NE(button, nullptr) << name;
    return button;
}

// A window hidden to the tray: hidden, or minimised where the desktop has no notification area.
bool isInTray(MainWindow* window)
{
    return QSystemTrayIcon::isSystemTrayAvailable() ? window->isHidden() : window->isMinimized();
}
} // namespace

class MainWindowTest : public ShellFixture
{
};

TEST_F(MainWindowTest, StartupCompletesAtTheFirstPollAfterTheLoaders)
{
    MainWindow* window = startMainWindow();
    ASSERT_TRUE(app->startupComplete());
    // Never before the first tick of the one-second poll.
    EXPECT_GE(startupMs, 1000);
    // The loaders of local calendars report within a tick or two of the one-second poll.
    EXPECT_LT(startupMs, 6000);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(pageStack(window)->currentIndex(), MainWindow::HomePageIndex);
    EXPECT_EQ(selectedNavigationButtons(window), QStringList{QStringLiteral("图片按钮EX_首页介绍")});
    EXPECT_EQ(control<QLabel>(QStringLiteral("标签EX_版本"))->text(), QStringLiteral("Ver.1.1.0"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vantrel by.Dunmoor"));
    EXPECT_EQ(window->size(), QSize(1163, 692));
    EXPECT_EQ(control<QSystemTrayIcon>(QStringLiteral("托盘图标"))->toolTip(), QStringLiteral("Vantrel"));
    // Both calendars were loaded, so no error toast follows (it would come right after start-up).
    QTest::qWait(50);
    EXPECT_EQ(Toast::currentWindow(), nullptr);
}

TEST_F(MainWindowTest, StartupGoesOnWhenACalendarCannotBeLoaded)
{
    server.serveBody(QStringLiteral("/feeds/Global.b64"), QByteArray("Not Found"), 404);
    startMainWindow();
    ASSERT_TRUE(app->startupComplete());
    // Three ticks of patience for the missing calendar, then the counts that can be computed.
    EXPECT_LT(startupMs, 10000);
    // The domestic counts were computed; the international calendar is named in an error toast.
    EXPECT_NE(control<QLabel>(QStringLiteral("标签EX_国内_报名进行"))->text(), QStringLiteral("0个"));
    ASSERT_TRUE(waitFor([] { return Toast::currentWindow() != nullptr; }, 3000));
    const auto* label = Toast::currentWindow()->findChild<QLabel*>(QStringLiteral("透明标签1"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("国外赛事数据加载失败！"));
}

TEST_F(MainWindowTest, AStartWithoutTheCalendarShowsItsLastGoodCopyUnderABanner)
{
    startMainWindow();
    auto* banner = control<QLabel>(QStringLiteral("标签EX_离线数据2"));
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isHidden());
    ASSERT_TRUE(exitProgram());
    // The single-instance lock goes with the program; the exit's ends of network and waits are undone.
    app.reset();
    resetHttpShutdownForTesting();
    ModalWait::reset();

    // The next start finds the service broken: the copy the first start kept stands in for it.
    server.serveBody(QStringLiteral("/feeds/Global.b64"), QByteArray("Not Found"), 404);
    startMainWindow();
    banner = control<QLabel>(QStringLiteral("标签EX_离线数据2"));
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->isHidden());
    EXPECT_TRUE(banner->text().startsWith(QStringLiteral("离线数据 · 更新于 ")))
        << banner->text().toStdString();
    EXPECT_TRUE(control<QLabel>(QStringLiteral("标签EX_离线数据1"))->isHidden());
    const auto* list = control<QTreeWidget>(QStringLiteral("超级列表框EX2"));
    ASSERT_GT(list->topLevelItemCount(), 0);
    EXPECT_FALSE(list->topLevelItem(0)->text(0).isEmpty());
    // The home counts come from the rows shown, and the failure is still reported.
    EXPECT_NE(control<QLabel>(QStringLiteral("标签EX_国外_即将开始"))->text() +
                  control<QLabel>(QStringLiteral("标签EX_国外_比赛进行"))->text(),
              QStringLiteral("0个0个"));
    ASSERT_TRUE(waitFor([] { return Toast::currentWindow() != nullptr; }, 3000));
    EXPECT_EQ(Toast::currentWindow()->findChild<QLabel*>(QStringLiteral("透明标签1"))->text(),
              QStringLiteral("国外赛事数据加载失败！"));
}

TEST_F(MainWindowTest, NavigationSelectsThePageAndMarksOneButton)
{
    MainWindow* window = startMainWindow();
    window->setPageAnimationOn(false);
    const struct
    {
        const char* button;
        int page;
    } clicks[] = {
        {"图片按钮EX_国内比赛", 0}, {"图片按钮EX_国外比赛", 1}, {"图片按钮EX_我的赛事", 2},
        {"图片按钮EX_功能设置", 3}, {"图片按钮EX_关于软件", 5}, {"图片按钮EX_首页介绍", 4},
    };
    for (const auto& click : clicks) {
        QTest::mouseClick(navigationButton(window, click.button), Qt::LeftButton);
        EXPECT_EQ(pageStack(window)->currentIndex(), click.page);
        EXPECT_EQ(selectedNavigationButtons(window), QStringList{QString::fromUtf8(click.button)});
    }
    // The home page's jump buttons mark the navigation button of their page.
    const struct
    {
        const char* jump;
        int page;
        const char* marked;
    } jumps[] = {{"图片按钮EX_挑转1", 1, "图片按钮EX_国外比赛"},
                 {"图片按钮EX_挑转2", 2, "图片按钮EX_我的赛事"},
                 {"图片按钮EX_挑转", 0, "图片按钮EX_国内比赛"}};
    for (const auto& jump : jumps) {
        QTest::mouseClick(control<QToolButton>(QString::fromUtf8(jump.jump)), Qt::LeftButton);
        EXPECT_EQ(pageStack(window)->currentIndex(), jump.page);
        EXPECT_EQ(selectedNavigationButtons(window), QStringList{QString::fromUtf8(jump.marked)});
    }
    // Without animation the page control keeps whatever left edge it had.
    EXPECT_EQ(pageStack(window)->x(), 151);
}

TEST_F(MainWindowTest, AClickDuringASlideChangesThePageWithoutANewSlide)
{
    MainWindow* window = startMainWindow();
    window->setPageAnimationOn(true);
    QStackedWidget* pages = pageStack(window);
    QTest::mouseClick(navigationButton(window, "图片按钮EX_国内比赛"), Qt::LeftButton);
    EXPECT_EQ(pages->currentIndex(), 0);
    // The first step puts the left edge at trunc(1163 - 143.766) = 1019; wait until the slide is under way.
    ASSERT_TRUE(waitFor([&] { return pages->x() > 155 && pages->x() < 1000; }, 3000));
    const int duringSlide = pages->x();

    QTest::mouseClick(navigationButton(window, "图片按钮EX_国外比赛"), Qt::LeftButton);
    EXPECT_EQ(pages->currentIndex(), 1);
    // A new slide would throw the page control back toward the right edge; 15 ms is a step and a half.
    QTest::qWait(15);
    EXPECT_LE(pages->x(), duringSlide);
    ASSERT_TRUE(waitFor([] { return !pageSlideAnimator().isRunning(); }, 3000));
    // The slide ends at trunc(1163 - 1008).
    EXPECT_EQ(pages->x(), 155);
}

TEST_F(MainWindowTest, ASlideInProgressEndsWithTheWindow)
{
    MainWindow* window = startMainWindow();
    window->setPageAnimationOn(true);
    QTest::mouseClick(navigationButton(window, "图片按钮EX_国外比赛"), Qt::LeftButton);
    ASSERT_TRUE(pageSlideAnimator().isRunning());
    app->stop();
    // No step of the slide may reach the page control that went with the window.
    EXPECT_FALSE(pageSlideAnimator().isRunning());
    QTest::qWait(50);
    // The animator is shared and usable for the next window's slides.
    EXPECT_TRUE(pageSlideAnimator().start(0, 10, EasingCurve::CubicOut, {}, {}, std::nullopt, 20));
    EXPECT_TRUE(waitFor([] { return !pageSlideAnimator().isRunning(); }, 3000));
}

TEST_F(MainWindowTest, CloseQuestionWithCancelOrNoAnswerKeepsTheProgramInTheTray)
{
    MainWindow* window = startMainWindow();
    for (int answer : {0, -1}) {
        window->showNormal();
        PresetDialogs::answer(DialogKind::MessageWindow, answer);
        QTest::mouseClick(control<PictureButton>(QStringLiteral("图片按钮EX_关闭")), Qt::LeftButton);
        EXPECT_TRUE(isInTray(window)) << "answer " << answer;
        EXPECT_FALSE(app->isExiting());
    }
    const auto asked = PresetDialogs::last<MessageWindowParameters>(DialogKind::MessageWindow);
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->title, QStringLiteral("提示"));
    EXPECT_EQ(asked->icon, MessageIcon::Question);
    EXPECT_EQ(asked->message, QStringLiteral("是否退出本软件？\r\n确定退出，取消置于托盘"));
    EXPECT_EQ(asked->buttons, MessageButtons::ConfirmCancel);
    EXPECT_EQ(asked->theme, MessageTheme::Light);
    EXPECT_EQ(asked->confirmStyle, ConfirmButtonStyle::Accent);
    EXPECT_EQ(asked->maskMode, MaskMode::BlurFilter);
    EXPECT_EQ(asked->maskRect, QRect(0, 0, 0, 0));
    EXPECT_EQ(asked->maskColour, 0x32000000u); // black at alpha 50
    EXPECT_EQ(asked->blur, 0);
}

TEST_F(MainWindowTest, TrayClickShowsOnlyAHiddenWindow)
{
    MainWindow* window = startMainWindow();
    auto* tray = control<QSystemTrayIcon>(QStringLiteral("托盘图标"));
    window->hide();
    emit tray->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(window->isHidden());
    emit tray->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window->isVisible());

    // Visible or minimised: a click changes nothing.
    emit tray->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window->isVisible());
    window->showMinimized();
    emit tray->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window->isMinimized());

    // The menu's first item shows a hidden window too.
    window->hide();
    const QList<QAction*> items = control<QMenu>(QStringLiteral("托盘菜单"))->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("显示程序"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("退出程序"));
    items[0]->trigger();
    EXPECT_TRUE(window->isVisible());
}
