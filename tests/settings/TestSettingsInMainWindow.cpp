// The settings page and the work-time tracker in the real main window: the page at its index, the
// stored settings and today's count applied during creation, the background-start switch set when
// start-up completes, and the count stored by the tray's exit.
#include "app/PictureButton.h"
#include "common/Clock.h"
#include "core/config/WorkTime.h"
#include "settings/SettingsPage.h"
#include "settings/WorkTimeTracker.h"
#include "tests/app/ShellFixture.h"
#include "tests/support/PresetDialogs.h"
#include "ui/SwitchButton.h"

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QSystemTrayIcon>

namespace {

QString todaysKey()
{
    return WorkTime::dateKey(Clock::now().date());
}

QLabel* workTimeLabel(MainWindow* window)
{
    return window->findChild<QLabel*>(QStringLiteral("标签EX17"));
}

} // namespace

class SettingsInMainWindowTest : public ShellFixture
{
};

TEST_F(SettingsInMainWindowTest, CreationLoadsTodaysCountAndAppliesTheStoredSwitches)
{
    const QString general = SettingsStore::Section::常规设置;
    SettingsStore::writeFlag(general, SettingsStore::Key::切换动画, false);
    SettingsStore::writeFlag(general, SettingsStore::Key::内存优化, true);
    SettingsStore::writeFlag(general, SettingsStore::Key::自动更新, true);
    SettingsStore::writeFlag(general, SettingsStore::Key::置于顶层, true);
    SettingsStore::writeText(SettingsStore::Section::时长记录, todaysKey(), QStringLiteral("1小时59分59秒"));

    QPointer<MainWindow> window = startProgram();
    // Right after creation, before any tick.
    QLabel* label = workTimeLabel(window);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("您今天已经工作了1小时59分59秒"));
    auto* page = window->findChild<SettingsPage*>();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(window->pageAnimationOn());
    EXPECT_FALSE(window->findChild<SwitchButton*>(QStringLiteral("滑动按钮EX_切换动画"))->isChecked());
    EXPECT_TRUE(page->isTrimming());
    EXPECT_TRUE(window->findChild<SwitchButton*>(QStringLiteral("滑动按钮EX_自动更新"))->isChecked());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    auto* pages = window->findChild<QStackedWidget*>(QStringLiteral("选择夹EX1"));
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->indexOf(page), MainWindow::SettingsPageIndex);

    ASSERT_TRUE(waitFor([&] { return app->startupComplete(); }, 15000));
    // The first tick may come just after start-up's first poll: both are one second after creation.
    EXPECT_TRUE(
        waitFor([&] { return label->text().startsWith(QStringLiteral("您今天已经工作了2小时0分")); }, 3000))
        << label->text().toStdString();
    window->findChild<PictureButton*>(QStringLiteral("图片按钮EX_功能设置"))->click();
    EXPECT_EQ(pages->currentWidget(), page);
    EXPECT_TRUE(page->isVisible());
}

class BackgroundStartSwitch : public SettingsInMainWindowTest, public testing::WithParamInterface<bool>
{
};

TEST_P(BackgroundStartSwitch, IsSetFromTheStartValueWhenStartupCompletes)
{
    const bool backgroundStart = GetParam();
    SettingsStore::writeFlag(SettingsStore::Section::常规设置, SettingsStore::Key::后台运行, backgroundStart);
    QPointer<MainWindow> window = startProgram();
    // The stored value is for the next start; the switch shows the value this start was made with.
    SettingsStore::writeFlag(SettingsStore::Section::常规设置, SettingsStore::Key::后台运行,
                             !backgroundStart);
    auto* backgroundRun = window->findChild<SwitchButton*>(QStringLiteral("滑动按钮EX_后台运行"));
    ASSERT_NE(backgroundRun, nullptr);
    EXPECT_FALSE(backgroundRun->isChecked());
    ASSERT_TRUE(waitFor([&] { return app->startupComplete(); }, 15000));
    EXPECT_EQ(backgroundRun->isChecked(), backgroundStart);
    if (backgroundStart && QSystemTrayIcon::isSystemTrayAvailable()) {
        EXPECT_TRUE(window->isHidden());
    }
    if (!backgroundStart) {
        EXPECT_TRUE(window->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Start, BackgroundStartSwitch, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& caseInfo) {
                             return std::string(caseInfo.param ? "Hidden" : "Shown");
                         });

TEST_F(SettingsInMainWindowTest, TrayExitStoresTheSecondsSinceTheLastSave)
{
    SettingsStore::writeText(SettingsStore::Section::时长记录, todaysKey(), QStringLiteral("0小时0分58秒"));
    QPointer<MainWindow> window = startMainWindow();
    QLabel* label = workTimeLabel(window);
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(waitFor([&] { return label->text().contains(QStringLiteral("1分")); }, 5000));
    // No periodic save has run yet: the record still holds the value of the start.
    EXPECT_EQ(SettingsStore::readText(SettingsStore::Section::时长记录, todaysKey(), {}),
              QStringLiteral("0小时0分58秒"));

    PresetDialogs::answer(DialogKind::TaskDialog, 1);
    auto* menu = window->findChild<QMenu*>(QStringLiteral("托盘菜单"));
    ASSERT_NE(menu, nullptr);
    QAction* exitAction = menu->findChild<QAction*>(QStringLiteral("菜单_退出程序"));
    ASSERT_NE(exitAction, nullptr);
    const QString shownAtExit = label->text();
    exitAction->trigger();
    ASSERT_TRUE(waitFor([&] { return window.isNull(); }, 3000));
    EXPECT_EQ(SettingsStore::readText(SettingsStore::Section::时长记录, todaysKey(), {}),
              WorkTime::storedTextOfLabel(shownAtExit));
}
