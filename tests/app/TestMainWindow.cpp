#include "Animators.h"
#include "HomePage.h"
#include "PictureButton.h"
#include "ShellFixture.h"
#include "Toast.h"

#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QToolButton>

namespace {
QList<PictureButton*> selectedNavigationButtons(MainWindow* window)
{
    QList<PictureButton*> selected;
    for (PictureButton* button : window->navigationColumn->findChildren<PictureButton*>()) {
        if (button->isSelected())
            selected.append(button);
    }
    return selected;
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
    ASSERT_TRUE(window->startupComplete());
    // Never before the first tick of the one-second poll.
    EXPECT_GE(startupMs, 1000);
    // The loaders of local calendars report within a tick or two of the one-second poll.
    EXPECT_LT(startupMs, 6000);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->pageStack->currentIndex(), MainWindow::HomePageIndex);
    EXPECT_EQ(selectedNavigationButtons(window), QList<PictureButton*>{window->homeButton});
    EXPECT_EQ(window->versionLabel->text(), QStringLiteral("Ver.1.1.0"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vantrel by.Dunmoor"));
    EXPECT_EQ(window->size(), QSize(1163, 692));
    EXPECT_EQ(window->trayIcon->toolTip(), QStringLiteral("Vantrel"));
    // Both calendars were loaded, so no error toast follows.
    QTest::qWait(50);
    EXPECT_EQ(Toast::currentWindow(), nullptr);
    delete window;
}

TEST_F(MainWindowTest, StartupGoesOnWhenACalendarCannotBeLoaded)
{
    server.serveBody(QStringLiteral("/feeds/Global.b64"), QByteArray("Not Found"), 404);
    MainWindow* window = startMainWindow();
    ASSERT_TRUE(window->startupComplete());
    // Three ticks of patience for the missing calendar, then the counts that can be computed.
    EXPECT_LT(startupMs, 10000);
    // The domestic counts were computed; the international calendar is named in an error toast.
    EXPECT_NE(window->homePage->domesticRegistrationOpenLabel->text(), QStringLiteral("0个"));
    ASSERT_TRUE(waitFor([] { return Toast::currentWindow() != nullptr; }, 3000));
    const auto* label = Toast::currentWindow()->findChild<QLabel*>(QStringLiteral("透明标签1"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("国外赛事数据加载失败！"));
    delete window;
}

TEST_F(MainWindowTest, NavigationSelectsThePageAndMarksOneButton)
{
    MainWindow* window = startMainWindow();
    window->pageAnimationOn = false;
    const struct
    {
        PictureButton* button;
        int page;
    } clicks[] = {
        {window->domesticButton, 0}, {window->internationalButton, 1}, {window->eventsButton, 2},
        {window->settingsButton, 3}, {window->aboutButton, 5},         {window->homeButton, 4},
    };
    for (const auto& click : clicks) {
        QTest::mouseClick(click.button, Qt::LeftButton);
        EXPECT_EQ(window->pageStack->currentIndex(), click.page);
        EXPECT_EQ(selectedNavigationButtons(window), QList<PictureButton*>{click.button});
    }
    // The home page's jump buttons mark the navigation button of their page.
    QTest::mouseClick(window->homePage->internationalJumpButton, Qt::LeftButton);
    EXPECT_EQ(window->pageStack->currentIndex(), 1);
    EXPECT_EQ(selectedNavigationButtons(window), QList<PictureButton*>{window->internationalButton});
    QTest::mouseClick(window->homePage->personalJumpButton, Qt::LeftButton);
    EXPECT_EQ(window->pageStack->currentIndex(), 2);
    EXPECT_EQ(selectedNavigationButtons(window), QList<PictureButton*>{window->eventsButton});
    QTest::mouseClick(window->homePage->domesticJumpButton, Qt::LeftButton);
    EXPECT_EQ(window->pageStack->currentIndex(), 0);
    EXPECT_EQ(selectedNavigationButtons(window), QList<PictureButton*>{window->domesticButton});
    // Without animation the page control keeps whatever left edge it had.
    EXPECT_EQ(window->pageStack->x(), 151);
    delete window;
}

TEST_F(MainWindowTest, AClickDuringASlideChangesThePageWithoutANewSlide)
{
    MainWindow* window = startMainWindow();
    window->pageAnimationOn = true;
    QTest::mouseClick(window->domesticButton, Qt::LeftButton);
    EXPECT_EQ(window->pageStack->currentIndex(), 0);
    // The first step puts the left edge at trunc(1163 - 143.766) = 1019; wait until the slide is under way.
    ASSERT_TRUE(waitFor([&] { return window->pageStack->x() > 155 && window->pageStack->x() < 1000; }, 3000));
    const int duringSlide = window->pageStack->x();

    QTest::mouseClick(window->internationalButton, Qt::LeftButton);
    EXPECT_EQ(window->pageStack->currentIndex(), 1);
    // A new slide would throw the page control back toward the right edge.
    QTest::qWait(15);
    EXPECT_LE(window->pageStack->x(), duringSlide);
    ASSERT_TRUE(waitFor([] { return !pageSlideAnimator().isRunning(); }, 3000));
    // The slide ends at trunc(1163 - 1008).
    EXPECT_EQ(window->pageStack->x(), 155);
    delete window;
}

TEST_F(MainWindowTest, ASlideInProgressEndsWithTheWindow)
{
    MainWindow* window = startMainWindow();
    window->pageAnimationOn = true;
    QTest::mouseClick(window->internationalButton, Qt::LeftButton);
    ASSERT_TRUE(pageSlideAnimator().isRunning());
    delete window;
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
        MessageWindow::setPresetAnswerForTesting(answer);
        QTest::mouseClick(window->closeButton, Qt::LeftButton);
        EXPECT_TRUE(isInTray(window)) << "answer " << answer;
        EXPECT_FALSE(window->isExiting());
    }
    const auto asked = MessageWindow::lastShownForTesting();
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
    delete window;
}

TEST_F(MainWindowTest, TrayClickShowsOnlyAHiddenWindow)
{
    MainWindow* window = startMainWindow();
    window->hide();
    emit window->trayIcon->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(window->isHidden());
    emit window->trayIcon->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window->isVisible());

    // Visible or minimised: a click changes nothing.
    emit window->trayIcon->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window->isVisible());
    window->showMinimized();
    emit window->trayIcon->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window->isMinimized());

    // The menu's first item shows a hidden window too.
    window->hide();
    const QList<QAction*> items = window->trayMenu->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("显示程序"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("退出程序"));
    items[0]->trigger();
    EXPECT_TRUE(window->isVisible());
    delete window;
}
