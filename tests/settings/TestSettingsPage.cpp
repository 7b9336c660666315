// The settings page driven through its switches by object name, on the offscreen platform: each turn of a
// switch (mouse, key, label, or a screen reader's action) stores its key, applies its effect or reports
// it by a signal, and confirms the new state with a toast on the main window; the stored settings are
// applied from a conf.ini as Windows writes it.
#include "common/CodePage.h"
#include "core/config/SettingsStore.h"
#include "platform/Autostart.h"
#include "settings/SettingsPage.h"
#include "tests/settings/PushPanelTestSupport.h"
#include "tests/support/TestSupport.h"
#include "ui/SwitchButton.h"
#include "ui/Toast.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QString generalSection = SettingsStore::Section::常规设置;

// The signals by which the page reports the effects that lie outside it, by the key of their switch:
// the last state each reported.
class ReportedEffects
{
public:
    explicit ReportedEffects(SettingsPage* page)
    {
        const struct
        {
            void (SettingsPage::*signal)(bool);
            QString key;
        } signals_[] = {
            {&SettingsPage::pageAnimationChanged, QStringLiteral("切换动画")},
            {&SettingsPage::autoUpdateChanged, QStringLiteral("自动更新")},
            {&SettingsPage::newVersionPushChanged, QStringLiteral("新版本通知")},
            {&SettingsPage::registrationReminderChanged, QStringLiteral("报名通知")},
            {&SettingsPage::competitionReminderChanged, QStringLiteral("比赛通知")},
            {&SettingsPage::desktopRemindersChanged, QStringLiteral("桌面提醒")},
            {&SettingsPage::remindOnceChanged, QStringLiteral("只提醒一次")},
        };
        for (const auto& s : signals_) {
            QObject::connect(page, s.signal, page, [this, key = s.key](bool on) {
                m_last[key] = on;
                m_log.append(key + (on ? QStringLiteral("=开") : QStringLiteral("=关")));
            });
        }
    }
    // The last state reported for `key`; empty when none was.
    std::optional<bool> last(const QString& key) const
    {
        const auto found = m_last.constFind(key);
        return found == m_last.cend() ? std::nullopt : std::optional<bool>(*found);
    }
    // Every report so far, in order, as "key=开" or "key=关".
    QStringList log() const { return m_log; }
    void clear()
    {
        m_last.clear();
        m_log.clear();
    }

private:
    QMap<QString, bool> m_last;
    QStringList m_log;
};

// A main window stand-in with the page in it, in a fresh program directory, with the autostart folder in
// a temporary XDG_CONFIG_HOME.
class SettingsPageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_hadConfigHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        m_oldConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
        ASSERT_TRUE(QDir().mkpath(program.dataPath()));
        window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        window.setGeometry(100, 80, 1163, 692);
        page = new SettingsPage(&window, &window);
        page->move(151, 42);
        reported = std::make_unique<ReportedEffects>(page);
    }

    void TearDown() override
    {
        delete Toast::currentWindow();
        if (m_hadConfigHome)
            qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    void showWindow()
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    SwitchButton* switchNamed(const QString& name) { return page->findChild<SwitchButton*>(name); }

    // Clicks a switch and returns the texts of the toast that the click put on screen.
    QStringList clickAndReadToast(SwitchButton* button)
    {
        delete Toast::currentWindow();
        QTest::mouseClick(button, Qt::LeftButton);
        QStringList texts;
        if (QWidget* toast = Toast::currentWindow()) {
            for (const QLabel* label : toast->findChildren<QLabel*>())
                texts.append(label->text());
        }
        return texts;
    }

    static QString storedFlag(const QString& key, const QString& section = generalSection)
    {
        return SettingsStore::readText(section, key, QStringLiteral("(missing)"));
    }

    static QString autostartEntry()
    {
        return Autostart::entryPath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    }

    bool isTopMost() const
    {
        const bool widgetFlag = window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        if (QWindow* handle = window.windowHandle())
            return widgetFlag && handle->flags().testFlag(Qt::WindowStaysOnTopHint);
        return widgetFlag;
    }

    // Every switch of both panels: where it stores its state, its effect (what it is now; none for
    // 后台运行, which acts at the next start only) and its toasts.
    struct SwitchCase
    {
        QString switchName;
        QString section;
        QString key;
        std::function<std::optional<bool>()> effect;
        QString onToast;
        QString offToast;
    };
    std::vector<SwitchCase> switchCases()
    {
        const QString general = SettingsStore::Section::常规设置;
        const QString push = SettingsStore::Section::微信推送;
        const auto reportedFor = [this](const QString& key) {
            return [this, key] { return reported->last(key); };
        };
        return {
            {QStringLiteral("滑动按钮EX_置于顶层"), general, QStringLiteral("置于顶层"),
             [this] { return std::optional<bool>(isTopMost()); }, QStringLiteral("已设置窗口置于顶层！"),
             QStringLiteral("已关闭窗口置于顶层！")},
            {QStringLiteral("滑动按钮EX_开机启动"), general, QStringLiteral("开机启动"),
             [] { return std::optional<bool>(QFile::exists(autostartEntry())); },
             QStringLiteral("已设置开机自动启动Vantrel！"), QStringLiteral("已关闭开机自动启动Vantrel！")},
            {QStringLiteral("滑动按钮EX_后台运行"),
             general,
             QStringLiteral("后台运行"),
             {},
             QStringLiteral("已设置启动后默认后台运行！"),
             QStringLiteral("已关闭启动后默认后台运行！")},
            {QStringLiteral("滑动按钮EX_桌面提醒"), general, QStringLiteral("桌面提醒"),
             reportedFor(QStringLiteral("桌面提醒")), QStringLiteral("已开启桌面提醒！"),
             QStringLiteral("已关闭桌面提醒！")},
            {QStringLiteral("滑动按钮EX_内存优化"), general, QStringLiteral("内存优化"),
             [this] { return std::optional<bool>(page->isTrimming()); },
             QStringLiteral("已设置周期自动优化内存！"), QStringLiteral("已关闭周期自动优化内存！")},
            {QStringLiteral("滑动按钮EX_切换动画"), general, QStringLiteral("切换动画"),
             reportedFor(QStringLiteral("切换动画")), QStringLiteral("已开启列表切换动画！"),
             QStringLiteral("已关闭列表切换动画！")},
            {QStringLiteral("滑动按钮EX_自动更新"), general, QStringLiteral("自动更新"),
             reportedFor(QStringLiteral("自动更新")), QStringLiteral("已开启有更新时自动更新！"),
             QStringLiteral("已关闭有更新时自动更新！")},
            {QStringLiteral("滑动按钮EX_新版本通知"), push, QStringLiteral("新版本通知"),
             reportedFor(QStringLiteral("新版本通知")), QStringLiteral("已开启微信推送-新版本通知！"),
             QStringLiteral("已关闭微信推送-新版本通知！")},
            {QStringLiteral("滑动按钮EX_报名通知"), push, QStringLiteral("报名通知"),
             reportedFor(QStringLiteral("报名通知")), QStringLiteral("已开启微信推送-报名通知！"),
             QStringLiteral("已关闭微信推送-报名通知！")},
            {QStringLiteral("滑动按钮EX_比赛通知"), push, QStringLiteral("比赛通知"),
             reportedFor(QStringLiteral("比赛通知")), QStringLiteral("已开启微信推送-比赛通知！"),
             QStringLiteral("已关闭微信推送-比赛通知！")},
            {QStringLiteral("滑动按钮EX_只提醒一次"), push, QStringLiteral("只提醒一次"),
             reportedFor(QStringLiteral("只提醒一次")), QStringLiteral("已开启微信推送-只提醒一次！"),
             QStringLiteral("已关闭微信推送-只提醒一次！")},
        };
    }

    QTemporaryDir configHome;
    TempProgramDirectory program;
    QWidget window;
    SettingsPage* page = nullptr;
    std::unique_ptr<ReportedEffects> reported;

private:
    bool m_hadConfigHome = false;
    QByteArray m_oldConfigHome;
};

TEST_F(SettingsPageTest, PageHoldsBothPanelsAndTheGeneralSwitchesInTwoColumns)
{
    EXPECT_EQ(page->objectName(), QStringLiteral("页面_功能设置"));
    const auto* general = page->findChild<QWidget*>(QStringLiteral("图片框EX25"));
    const auto* push = page->findChild<QWidget*>(QStringLiteral("图片框EX26"));
    ASSERT_NE(general, nullptr);
    ASSERT_NE(push, nullptr);
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("标签EX22"))->text(), QStringLiteral("常规设置"));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("标签EX20"))->text(), QStringLiteral("微信推送"));
    EXPECT_FALSE(general->geometry().intersects(push->geometry()));

    // Left column top to bottom, then the right column; each label to the left of its switch.
    struct Cell
    {
        QString switchName;
        QString labelName;
        QString caption;
    };
    const QList<Cell> columns[2] = {
        {{QStringLiteral("滑动按钮EX_置于顶层"), QStringLiteral("标签EX_后台运行1"),
          QStringLiteral("置于顶层")},
         {QStringLiteral("滑动按钮EX_开机启动"), QStringLiteral("标签EX_开启自启"),
          QStringLiteral("开机启动Vantrel")},
         {QStringLiteral("滑动按钮EX_后台运行"), QStringLiteral("标签EX_后台运行"),
          QStringLiteral("启动后默认后台运行")},
         {QStringLiteral("滑动按钮EX_桌面提醒"), QStringLiteral("标签EX_桌面提醒"),
          QStringLiteral("桌面提醒")}},
        {{QStringLiteral("滑动按钮EX_内存优化"), QStringLiteral("标签EX_内存优化"),
          QStringLiteral("周期自动优化内存")},
         {QStringLiteral("滑动按钮EX_切换动画"), QStringLiteral("标签EX_切换动画"),
          QStringLiteral("列表切换动画")},
         {QStringLiteral("滑动按钮EX_自动更新"), QStringLiteral("标签EX_后台运行2"),
          QStringLiteral("有更新时自动更新")}},
    };
    for (int column = 0; column < 2; ++column) {
        for (int row = 0; row < columns[column].size(); ++row) {
            const auto& c = columns[column][row];
            SCOPED_TRACE(c.switchName.toStdString());
            const SwitchButton* button = switchNamed(c.switchName);
            const auto* label = page->findChild<QLabel*>(c.labelName);
            ASSERT_NE(button, nullptr);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(button->parentWidget(), general);
            EXPECT_EQ(label->text(), c.caption);
            EXPECT_LE(label->geometry().right(), button->geometry().left());
            EXPECT_EQ(label->geometry().center().y(), button->geometry().center().y());
            EXPECT_EQ(label->buddy(), button);
            if (row > 0) {
                const SwitchButton* above = switchNamed(columns[column][row - 1].switchName);
                EXPECT_EQ(button->x(), above->x());
                EXPECT_GT(button->y(), above->y());
            }
            if (column > 0) {
                EXPECT_GT(button->x(), switchNamed(columns[0][row].switchName)->x());
            }
        }
    }
}

TEST_F(SettingsPageTest, FreshStartShowsAnimationOnAndEverythingElseOff)
{
    page->applyStoredSettings();

    EXPECT_TRUE(switchNamed(QStringLiteral("滑动按钮EX_切换动画"))->isChecked());
    for (const QString& off :
         {QStringLiteral("滑动按钮EX_置于顶层"), QStringLiteral("滑动按钮EX_开机启动"),
          QStringLiteral("滑动按钮EX_后台运行"), QStringLiteral("滑动按钮EX_内存优化"),
          QStringLiteral("滑动按钮EX_自动更新"), QStringLiteral("滑动按钮EX_新版本通知"),
          QStringLiteral("滑动按钮EX_报名通知"), QStringLiteral("滑动按钮EX_比赛通知"),
          QStringLiteral("滑动按钮EX_桌面提醒"), QStringLiteral("滑动按钮EX_只提醒一次")})
        EXPECT_FALSE(switchNamed(off)->isChecked()) << off.toStdString();
    // Page animation, auto-update, the desktop reminders and remind-once are reported with their stored
    // state; the pushes begin off with the program and are not reported.
    EXPECT_EQ(reported->log(), (QStringList{QStringLiteral("自动更新=关"), QStringLiteral("切换动画=开"),
                                            QStringLiteral("桌面提醒=关"), QStringLiteral("只提醒一次=关")}));
    EXPECT_FALSE(page->isTrimming());
    EXPECT_FALSE(isTopMost());
    // Applying reads only: no file is written, no autostart entry made.
    EXPECT_FALSE(QFile::exists(program.dataPath(QStringLiteral("conf.ini"))));
    EXPECT_FALSE(QFile::exists(autostartEntry()));
}

TEST_F(SettingsPageTest, EachSwitchStoresItsKeyAppliesItsEffectAndConfirmsTheNewState)
{
    showWindow();
    page->applyStoredSettings();
    const QRect geometryBefore = window.geometry();

    for (const SwitchCase& s : switchCases()) {
        if (s.section != SettingsStore::Section::常规设置)
            continue; // the push panel's switches: TestPushPanel
        SCOPED_TRACE(s.switchName.toStdString());
        SwitchButton* button = switchNamed(s.switchName);
        ASSERT_NE(button, nullptr);
        const bool initial = button->isChecked();
        for (const bool on : {!initial, initial}) {
            const QStringList toast = clickAndReadToast(button);
            EXPECT_EQ(button->isChecked(), on);
            EXPECT_EQ(storedFlag(s.key), on ? QStringLiteral("开") : QStringLiteral("关"));
            if (s.effect) {
                EXPECT_EQ(s.effect(), std::optional<bool>(on));
            }
            EXPECT_TRUE(toast.contains(on ? s.onToast : s.offToast)) << toast.join(u'|').toStdString();
        }
    }
    // The autostart entry starts this executable by its full path.
    QTest::mouseClick(switchNamed(QStringLiteral("滑动按钮EX_开机启动")), Qt::LeftButton);
    QFile entry(autostartEntry());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(entry.readAll()).contains(QCoreApplication::applicationFilePath()));
    // No switch moved, resized or hid the window.
    EXPECT_EQ(window.geometry(), geometryBefore);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(SettingsPageTest, AutostartThatCannotBeWrittenIsStillStoredAndConfirmed)
{
    // XDG_CONFIG_HOME names a file: no autostart folder can be made in it.
    const QString blocker = configHome.filePath(QStringLiteral("not-a-folder"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    qputenv("XDG_CONFIG_HOME", blocker.toUtf8());
    showWindow();

    SwitchButton* autostart = switchNamed(QStringLiteral("滑动按钮EX_开机启动"));
    const QStringList toast = clickAndReadToast(autostart);
    EXPECT_TRUE(autostart->isChecked());
    EXPECT_EQ(storedFlag(QStringLiteral("开机启动")), QStringLiteral("开"));
    EXPECT_TRUE(toast.contains(QStringLiteral("已设置开机自动启动Vantrel！")))
        << toast.join(u'|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(autostartEntry()));
}

TEST_F(SettingsPageTest, StayOnTopChangesTheWindowInPlaceShownOrHidden)
{
    showWindow();
    QWindow* handle = window.windowHandle();
    ASSERT_NE(handle, nullptr);
    const QRect geometry = window.geometry();
    QSignalSpy visibility(handle, &QWindow::visibleChanged);

    QTest::mouseClick(switchNamed(QStringLiteral("滑动按钮EX_置于顶层")), Qt::LeftButton);
    EXPECT_TRUE(isTopMost());
    EXPECT_EQ(window.windowHandle(), handle); // not re-created
    EXPECT_EQ(window.geometry(), geometry);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(visibility.count(), 0); // never hidden and shown again

    window.hide();
    QTest::mouseClick(switchNamed(QStringLiteral("滑动按钮EX_置于顶层")), Qt::LeftButton);
    EXPECT_FALSE(isTopMost());
    QTest::mouseClick(switchNamed(QStringLiteral("滑动按钮EX_置于顶层")), Qt::LeftButton);
    EXPECT_TRUE(isTopMost());
    EXPECT_TRUE(window.isHidden());
    EXPECT_EQ(window.geometry(), geometry);

    // The flag reaches a native window that is made later, too.
    QWidget later;
    setWindowStaysOnTop(&later, true);
    later.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&later));
    EXPECT_TRUE(later.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(SettingsPageTest, TrimTimerRunsOnlyWhileOnAndRestartsItsPeriod)
{
    showWindow();
    const QTimer* trim = page->trimTimer();
    ASSERT_NE(trim, nullptr);
    EXPECT_FALSE(trim->isActive());

    QTest::mouseClick(switchNamed(QStringLiteral("滑动按钮EX_内存优化")), Qt::LeftButton);
    EXPECT_TRUE(trim->isActive());
    EXPECT_EQ(trim->interval(), 30000);
    // Time passes on the trim period (a very coarse timer: whole seconds).
    ASSERT_TRUE(waitFor([trim] { return trim->remainingTime() < 29000; }, 3000));
    const int remainingBefore = trim->remainingTime();

    QTest::mouseClick(switchNamed(QStringLiteral("滑动按钮EX_内存优化")), Qt::LeftButton);
    EXPECT_FALSE(trim->isActive()); // stopped at once, not at the end of its period

    // On again: a fresh 30-second period, measured from the click.
    QTimer::singleShot(0, page, [&] { EXPECT_GE(trim->remainingTime(), remainingBefore); });
    QTest::mouseClick(switchNamed(QStringLiteral("滑动按钮EX_内存优化")), Qt::LeftButton);
    EXPECT_TRUE(trim->isActive());
}

TEST_F(SettingsPageTest, SwitchIsAKeyboardAndAccessibleCheckBox)
{
    showWindow();
    SwitchButton* button = switchNamed(QStringLiteral("滑动按钮EX_切换动画"));
    page->applyStoredSettings();
    ASSERT_TRUE(button->isChecked());

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::CheckBox);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("列表切换动画"));
    EXPECT_TRUE(accessible->state().checkable);
    EXPECT_TRUE(accessible->state().checked);
    EXPECT_TRUE(accessible->state().focusable);

    window.activateWindow();
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitFor([&] { return button->hasFocus(); }, 2000));
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_FALSE(button->isChecked());
    EXPECT_FALSE(accessible->state().checked);
    EXPECT_EQ(reported->last(QStringLiteral("切换动画")), false);
    EXPECT_EQ(storedFlag(QStringLiteral("切换动画")), QStringLiteral("关"));

    // A click on the label beside the switch toggles it as well.
    QTest::mouseClick(page->findChild<QLabel*>(QStringLiteral("标签EX_切换动画")), Qt::LeftButton);
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(reported->last(QStringLiteral("切换动画")), true);
    EXPECT_EQ(storedFlag(QStringLiteral("切换动画")), QStringLiteral("开"));
}

// A screen reader turns a switch with its accessible "toggle" or "press" action. Both run the handler a
// click runs, for every switch of both panels: the key is stored, the effect applied or reported, and
// the toast names the new state.
TEST_F(SettingsPageTest, AccessibleToggleAndPressTurnEverySwitchAsAClickDoes)
{
    showWindow();
    page->applyStoredSettings();
    for (const SwitchCase& s : switchCases()) {
        SCOPED_TRACE(s.switchName.toStdString());
        SwitchButton* button = switchNamed(s.switchName);
        ASSERT_NE(button, nullptr);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(accessible, nullptr);
        QAccessibleActionInterface* actions = accessible->actionInterface();
        ASSERT_NE(actions, nullptr);
        EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));

        // "toggle" turns it over, "press" turns it back.
        const bool initial = button->isChecked();
        const std::pair<QString, bool> steps[] = {{QAccessibleActionInterface::toggleAction(), !initial},
                                                  {QAccessibleActionInterface::pressAction(), initial}};
        for (const auto& [action, on] : steps) {
            SCOPED_TRACE(action.toStdString());
            delete Toast::currentWindow(); // the last step's toast, still lifting away
            ToastWatcher toasts;
            const QString storedText = on ? SettingsStore::flagOn : SettingsStore::flagOff;
            actions->doAction(action);
            // The action clicks from the event loop; the handler has run once its toast was shown.
            ASSERT_TRUE(waitFor(
                [&] { return !toasts.toasts().isEmpty() && storedFlag(s.key, s.section) == storedText; },
                5000));
            EXPECT_EQ(button->isChecked(), on);
            EXPECT_EQ(accessible->state().checked, on);
            if (s.effect) {
                EXPECT_EQ(s.effect(), std::optional<bool>(on));
            }
            EXPECT_EQ(toasts.toasts(), QStringList{QStringLiteral("成功 ") + (on ? s.onToast : s.offToast)});
        }
    }
}

TEST_F(SettingsPageTest, BackgroundStartSwitchShowsTheValueReadAtStartOnly)
{
    SettingsStore::writeFlag(generalSection, QStringLiteral("后台运行"), true);
    page->applyStoredSettings();
    SwitchButton* backgroundRun = switchNamed(QStringLiteral("滑动按钮EX_后台运行"));
    EXPECT_FALSE(backgroundRun->isChecked()); // set when the splash closes, not here
    page->showBackgroundStart(true);
    EXPECT_TRUE(backgroundRun->isChecked());
    page->showBackgroundStart(false);
    EXPECT_FALSE(backgroundRun->isChecked());
    // Showing a state stores nothing and announces nothing.
    EXPECT_EQ(storedFlag(QStringLiteral("后台运行")), QStringLiteral("开"));
    EXPECT_EQ(Toast::currentWindow(), nullptr);
}

// conf.ini as Windows writes it: code page 936, CR LF line ends, and values a user may have typed.
TEST_F(SettingsPageTest, StoredSettingsFromAWindowsFileWithOddValues)
{
    const struct
    {
        const char* file; // UTF-8 here, stored in code page 936
        bool stayOnTop, autostart, autoUpdate, trimming, pageAnimation, desktopReminders;
    } cases[] = {
        // Blanks around a value are trimmed, as the profile functions do; "on", "1" and "" are not "开".
        {"[常规设置]\n置于顶层=开 \n开机启动=on\n内存优化= 开\n切换动画=1\n桌面提醒=开\n", true, false, false,
         true, false, true},
        // Quotes around a value are dropped; a missing 切换动画 is on.
        {"[常规设置]\n置于顶层=\"开\"\n开机启动=开\n自动更新=开\n内存优化=关\n桌面提醒=on\n", true, true,
         true, false, true, false},
        {"; hand-edited\n[其他]\n切换动画=关\n[常规设置]\n切换动画=\n自动更新=开开\n", false, false, false,
         false, false, false},
        // The first of two sections of the same name wins.
        {"[常规设置]\n切换动画=开\n[常规设置]\n切换动画=关\n置于顶层=开\n", false, false, false, false, true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QString text = QString::fromUtf8(c.file);
        text.replace(u'\n', QStringLiteral("\r\n"));
        QFile file(program.dataPath(QStringLiteral("conf.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(CodePage::fromUnicode(text));
        file.close();

        SettingsPage fresh(&window);
        ReportedEffects freshReports(&fresh);
        fresh.applyStoredSettings();
        const auto checked = [&fresh](const char* name) {
            return fresh.findChild<SwitchButton*>(QString::fromUtf8(name))->isChecked();
        };
        EXPECT_EQ(checked("滑动按钮EX_置于顶层"), c.stayOnTop);
        EXPECT_EQ(isTopMost(), c.stayOnTop);
        EXPECT_EQ(checked("滑动按钮EX_开机启动"), c.autostart);
        EXPECT_EQ(checked("滑动按钮EX_自动更新"), c.autoUpdate);
        EXPECT_EQ(freshReports.last(QStringLiteral("自动更新")), c.autoUpdate);
        EXPECT_EQ(checked("滑动按钮EX_内存优化"), c.trimming);
        EXPECT_EQ(fresh.isTrimming(), c.trimming);
        EXPECT_EQ(checked("滑动按钮EX_切换动画"), c.pageAnimation);
        EXPECT_EQ(freshReports.last(QStringLiteral("切换动画")), c.pageAnimation);
        EXPECT_EQ(checked("滑动按钮EX_桌面提醒"), c.desktopReminders);
        EXPECT_EQ(freshReports.last(QStringLiteral("桌面提醒")), c.desktopReminders);
        EXPECT_FALSE(checked("滑动按钮EX_后台运行"));
        // The autostart switch only shows the stored state: no entry is made at start.
        EXPECT_FALSE(QFile::exists(autostartEntry()));
    }
}

} // namespace
