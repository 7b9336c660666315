// The settings page's reminder settings on the offscreen platform: the lead times of the reminders that go
// out once (a drop-down per time whose menu checks leads, each stored at once however it is checked), the
// switches 桌面提醒 and 只提醒一次 as start-up restores them, and the row that shows where the calendar
// subscription file is and copies its path.
#include "common/AppPaths.h"
#include "common/CodePage.h"
#include "common/DataFiles.h"
#include "core/config/SettingsStore.h"
#include "settings/SettingsPage.h"
#include "tests/settings/PushPanelTestSupport.h"
#include "tests/support/TestSupport.h"
#include "ui/SwitchButton.h"
#include "ui/Toast.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString pushSection = SettingsStore::Section::微信推送;

class ReminderSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(program.dataPath()));
        window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        window.setGeometry(100, 80, 1163, 692);
        page = new SettingsPage(&window, &window);
        page->move(151, 42);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        for (QMenu* menu : page->findChildren<QMenu*>())
            menu->close();
        delete Toast::currentWindow();
    }

    template <class T> T* control(const QString& name) const
    {
        T* found = page->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QPushButton* leadButton(const QString& time) const
    {
        return control<QPushButton>(u"按钮EX_提前提醒_"_s + time);
    }
    QMenu* leadMenu(const QString& time) const { return control<QMenu>(u"菜单_提前提醒_"_s + time); }
    // The menu's item for a lead ("提前1小时").
    QAction* leadItem(const QString& time, const QString& text) const
    {
        for (QAction* action : leadMenu(time)->actions()) {
            if (action->text() == text)
                return action;
        }
        ADD_FAILURE() << "no item " << text.toStdString();
        return nullptr;
    }
    // The texts of the checked items of a time's menu, top to bottom.
    QStringList checkedItems(const QString& time) const
    {
        QStringList checked;
        for (const QAction* action : leadMenu(time)->actions()) {
            if (action->isChecked())
                checked.append(action->text());
        }
        return checked;
    }
    // Opens a time's menu with a click on its button.
    testing::AssertionResult openMenu(const QString& time)
    {
        QTest::mouseClick(leadButton(time), Qt::LeftButton);
        return waitFor([&] { return leadMenu(time)->isVisible(); }, 2000);
    }
    static QString storedLeads(const QString& time)
    {
        return SettingsStore::readText(pushSection, u"提前提醒_"_s + time, u"(missing)"_s);
    }

    TempProgramDirectory program;
    QWidget window;
    SettingsPage* page = nullptr;
};

// ---- Lead times ----

TEST_F(ReminderSettingsTest, LeadButtonsShowTheStoredLeadsAndTheirMenusCheckThem)
{
    const struct
    {
        const char* label;
        QString conf; // section 微信推送 of conf.ini; "" none
        QStringList texts;
        QList<QStringList> checked;
    } cases[] = {
        {"no conf.ini: the defaults",
         {},
         {u"报名开始：不提醒"_s, u"报名截止：1天、1小时"_s, u"比赛开始：1天、1小时、10分钟"_s,
          u"比赛结束：不提醒"_s},
         {{}, {u"提前1天"_s, u"提前1小时"_s}, {u"提前1天"_s, u"提前1小时"_s, u"提前10分钟"_s}, {}}},
        {"written by hand: any order, blanks, leads the menu does not offer, words and an empty value",
         u"提前提醒_报名开始= 60,120 ,几天\n提前提醒_报名截止=\n提前提醒_比赛结束=30"_s,
         {u"报名开始：2小时、1小时"_s, u"报名截止：不提醒"_s, u"比赛开始：1天、1小时、10分钟"_s,
          u"比赛结束：30分钟"_s},
         {{u"提前1小时"_s}, {}, {u"提前1天"_s, u"提前1小时"_s, u"提前10分钟"_s}, {u"提前30分钟"_s}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QString text = u"[微信推送]\n"_s + c.conf + u"\n"_s;
        text.replace(u"\n"_s, u"\r\n"_s);
        ASSERT_TRUE(writeFileAtomically(SettingsStore::confPath(),
                                        c.conf.isEmpty() ? QByteArray() : CodePage::fromUnicode(text)));
        page->applyStoredSettings();
        for (int i = 0; i < EventTimes::count; ++i) {
            QPushButton* button = leadButton(EventTimes::key(i));
            ASSERT_NE(button, nullptr);
            // The whole text for the tool tip and assistive technology; the button itself shows it compact.
            EXPECT_EQ(button->toolTip(), c.texts[i]);
            EXPECT_EQ(button->accessibleName(), c.texts[i]);
            QString compact = c.texts[i];
            compact.replace(u'、', u'/');
            EXPECT_EQ(button->text(), compact);
            EXPECT_EQ(checkedItems(EventTimes::key(i)), c.checked[i]);
        }
    }
}

// A lead's check item, checked or unchecked by a mouse click, the Space key or a screen reader's press, is
// stored at once (longest first), shown on the button and confirmed by a toast; the menu stays open for the
// next one.
TEST_F(ReminderSettingsTest, CheckingALeadStoresItAtOnceWhicheverWayItIsChecked)
{
    const struct
    {
        const char* label;
        std::function<void(QMenu*, QAction*)> check;
    } ways[] = {
        {"mouse",
         [](QMenu* menu, QAction* item) {
             QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
         }},
        {"Space key",
         [](QMenu* menu, QAction* item) {
             menu->setActiveAction(item);
             QTest::keyClick(menu, Qt::Key_Space);
         }},
        {"screen reader",
         [](QMenu* menu, QAction* item) {
             QAccessibleInterface* accessibleMenu = QAccessible::queryAccessibleInterface(menu);
             ASSERT_NE(accessibleMenu, nullptr);
             QAccessibleInterface* accessibleItem = accessibleMenu->child(int(menu->actions().indexOf(item)));
             ASSERT_NE(accessibleItem, nullptr);
             EXPECT_EQ(accessibleItem->text(QAccessible::Name), item->text());
             ASSERT_NE(accessibleItem->actionInterface(), nullptr);
             accessibleItem->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
         }},
    };
    const QString time = u"比赛开始"_s;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.label);
        ASSERT_TRUE(writeFileAtomically(SettingsStore::confPath(), QByteArray()));
        page->applyStoredSettings();
        ASSERT_TRUE(openMenu(time));
        QMenu* menu = leadMenu(time);

        const struct
        {
            QString item;
            QString stored;
            QString shown;
            QString toast;
        } steps[] = {
            {u"提前3天"_s, u"4320,1440,60,10"_s, u"比赛开始：3天、1天、1小时、10分钟"_s,
             u"成功 已开启比赛开始前3天提醒！"_s},
            {u"提前1小时"_s, u"4320,1440,10"_s, u"比赛开始：3天、1天、10分钟"_s,
             u"成功 已关闭比赛开始前1小时提醒！"_s},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.item.toStdString());
            delete Toast::currentWindow();
            ToastWatcher toasts;
            way.check(menu, leadItem(time, step.item));
            ASSERT_TRUE(
                waitFor([&] { return storedLeads(time) == step.stored && !toasts.toasts().isEmpty(); }, 5000))
                << storedLeads(time).toStdString();
            EXPECT_EQ(leadButton(time)->toolTip(), step.shown);
            EXPECT_EQ(toasts.toasts(), QStringList{step.toast});
            EXPECT_TRUE(menu->isVisible());
        }
        menu->close();
    }
    // The other times are left alone.
    EXPECT_EQ(storedLeads(u"报名截止"_s), u"(missing)"_s);
}

TEST_F(ReminderSettingsTest, EnterChecksAndClosesTheMenuAndEscapeClosesItUnchanged)
{
    const QString time = u"报名开始"_s;
    ASSERT_TRUE(openMenu(time));
    QMenu* menu = leadMenu(time);
    menu->setActiveAction(leadItem(time, u"提前30分钟"_s));
    QTest::keyClick(menu, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !menu->isVisible(); }, 2000));
    EXPECT_EQ(storedLeads(time), u"(missing)"_s);

    ASSERT_TRUE(openMenu(time));
    menu->setActiveAction(leadItem(time, u"提前30分钟"_s));
    QTest::keyClick(menu, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !menu->isVisible(); }, 2000));
    EXPECT_EQ(storedLeads(time), u"30"_s);
    EXPECT_EQ(leadButton(time)->toolTip(), u"报名开始：30分钟"_s);
}

// A lead written by hand that the menu does not offer stays when others are checked.
TEST_F(ReminderSettingsTest, ALeadWrittenByHandSurvivesTheMenu)
{
    SettingsStore::writeText(pushSection, u"提前提醒_报名截止"_s, u"120"_s);
    page->applyStoredSettings();
    ASSERT_TRUE(openMenu(u"报名截止"_s));
    QAction* item = leadItem(u"报名截止"_s, u"提前1天"_s);
    leadMenu(u"报名截止"_s)->setActiveAction(item);
    QTest::keyClick(leadMenu(u"报名截止"_s), Qt::Key_Space);
    EXPECT_EQ(storedLeads(u"报名截止"_s), u"1440,120"_s);
    EXPECT_EQ(leadButton(u"报名截止"_s)->toolTip(), u"报名截止：1天、2小时"_s);
}

TEST_F(ReminderSettingsTest, ALeadThatCannotBeStoredIsReportedAndNotShownAsChecked)
{
    ASSERT_TRUE(QDir().mkpath(SettingsStore::confPath())); // a folder where conf.ini belongs
    page->applyStoredSettings();
    ASSERT_TRUE(openMenu(u"报名开始"_s));
    ToastWatcher toasts;
    leadMenu(u"报名开始"_s)->setActiveAction(leadItem(u"报名开始"_s, u"提前1天"_s));
    QTest::keyClick(leadMenu(u"报名开始"_s), Qt::Key_Space);
    EXPECT_EQ(toasts.toasts(), QStringList{u"错误 提醒时间保存失败！"_s});
    EXPECT_TRUE(checkedItems(u"报名开始"_s).isEmpty());
    EXPECT_EQ(leadButton(u"报名开始"_s)->toolTip(), u"报名开始：不提醒"_s);
}

// ---- The two switches at start-up ----

// 桌面提醒 and 只提醒一次 are restored from conf.ini and reported, unlike the three push switches, which
// begin every run off.
TEST_F(ReminderSettingsTest, DesktopRemindersAndRemindOnceAreRestoredAndReported)
{
    for (const bool stored : {true, false}) {
        SCOPED_TRACE(stored);
        SettingsStore::write(SettingsStore::Setting::桌面提醒, stored);
        SettingsStore::write(SettingsStore::Setting::只提醒一次, stored);
        SettingsStore::write(SettingsStore::Setting::报名通知, true);
        QSignalSpy desktop(page, &SettingsPage::desktopRemindersChanged);
        QSignalSpy once(page, &SettingsPage::remindOnceChanged);
        QSignalSpy registration(page, &SettingsPage::registrationReminderChanged);

        page->applyStoredSettings();

        EXPECT_EQ(control<SwitchButton>(u"滑动按钮EX_桌面提醒"_s)->isChecked(), stored);
        EXPECT_EQ(control<SwitchButton>(u"滑动按钮EX_只提醒一次"_s)->isChecked(), stored);
        ASSERT_EQ(desktop.size(), 1);
        EXPECT_EQ(desktop[0][0].toBool(), stored);
        ASSERT_EQ(once.size(), 1);
        EXPECT_EQ(once[0][0].toBool(), stored);
        EXPECT_FALSE(control<SwitchButton>(u"滑动按钮EX_报名通知"_s)->isChecked());
        EXPECT_TRUE(registration.isEmpty());
    }
}

// ---- The subscription file ----

TEST_F(ReminderSettingsTest, SubscriptionRowShowsWhereTheFileIsAndCopiesItsPathWhicheverWayItIsPressed)
{
    const QString path = QDir::toNativeSeparators(program.dataPath(u"vantrel.ics"_s));
    auto* caption = control<QLabel>(u"标签EX_订阅日历"_s);
    auto* value = control<QLabel>(u"标签EX_订阅日历路径"_s);
    auto* copy = control<QPushButton>(u"按钮EX_复制订阅日历"_s);
    ASSERT_TRUE(caption && value && copy);
    EXPECT_EQ(caption->text(), u"订阅日历"_s);
    EXPECT_EQ(copy->text(), u"复制"_s);
    // The label shows the path, shortened in the middle when it is too long; the whole path is in its
    // tool tip and is what assistive technology reads.
    EXPECT_EQ(value->toolTip(), path);
    EXPECT_EQ(value->accessibleName(), path);
    EXPECT_TRUE(value->text() == path ||
                (value->text().contains(u'…') && path.endsWith(value->text().section(u'…', 1))))
        << value->text().toStdString();
    EXPECT_LE(value->fontMetrics().horizontalAdvance(value->text()), value->width());

    const struct
    {
        const char* label;
        std::function<void()> press;
    } ways[] = {
        {"mouse", [&] { QTest::mouseClick(copy, Qt::LeftButton); }},
        {"Space key",
         [&] {
             window.activateWindow();
             copy->setFocus(Qt::TabFocusReason);
             QTest::keyClick(copy, Qt::Key_Space);
         }},
        {"screen reader",
         [&] {
             QAccessible::queryAccessibleInterface(copy)->actionInterface()->doAction(
                 QAccessibleActionInterface::pressAction());
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.label);
        QGuiApplication::clipboard()->setText(u"something else"_s);
        delete Toast::currentWindow();
        ToastWatcher toasts;
        way.press();
        ASSERT_TRUE(waitFor([&] { return QGuiApplication::clipboard()->text() == path; }, 5000))
            << QGuiApplication::clipboard()->text().toStdString();
        EXPECT_EQ(toasts.toasts(), QStringList{u"成功 已复制到剪辑版！"_s});
    }
}

// ---- Where the new controls sit ----

TEST_F(ReminderSettingsTest, NewControlsSitInTheirPanelsRowsAndTabOrder)
{
    QWidget* general = control<QWidget>(u"图片框EX25"_s);
    QWidget* push = control<QWidget>(u"图片框EX26"_s);
    // The general panel: the subscription row in the right column's fourth row, beside 桌面提醒.
    auto* desktopSwitch = control<SwitchButton>(u"滑动按钮EX_桌面提醒"_s);
    auto* autoUpdate = control<SwitchButton>(u"滑动按钮EX_自动更新"_s);
    auto* copy = control<QPushButton>(u"按钮EX_复制订阅日历"_s);
    auto* subscription = control<QLabel>(u"标签EX_订阅日历"_s);
    for (QWidget* widget : std::initializer_list<QWidget*>{desktopSwitch, copy, subscription}) {
        EXPECT_EQ(widget->parentWidget(), general);
        EXPECT_TRUE(general->rect().contains(widget->geometry())) << widget->objectName().toStdString();
    }
    EXPECT_GT(subscription->y(), autoUpdate->geometry().bottom());
    EXPECT_EQ(subscription->geometry().center().y(), desktopSwitch->geometry().center().y());
    EXPECT_EQ(copy->geometry().right(), autoUpdate->geometry().right());

    // The push panel: 只提醒一次 beside 新版本通知, the lead buttons in a row of their own below the
    // switches.
    auto* once = control<SwitchButton>(u"滑动按钮EX_只提醒一次"_s);
    auto* newVersion = control<SwitchButton>(u"滑动按钮EX_新版本通知"_s);
    auto* competition = control<SwitchButton>(u"滑动按钮EX_比赛通知"_s);
    EXPECT_EQ(once->parentWidget(), push);
    EXPECT_EQ(once->y(), newVersion->y());
    EXPECT_EQ(once->x(), competition->x());
    EXPECT_EQ(control<QLabel>(u"标签EX_只提醒一次"_s)->buddy(), once);
    int left = control<QLabel>(u"标签EX_提前提醒"_s)->geometry().right();
    for (int i = 0; i < EventTimes::count; ++i) {
        QPushButton* button = leadButton(EventTimes::key(i));
        EXPECT_EQ(button->parentWidget(), push);
        EXPECT_TRUE(push->rect().contains(button->geometry())) << i;
        EXPECT_GT(button->y(), competition->geometry().bottom());
        EXPECT_GT(button->x(), left);
        left = button->geometry().right();
    }

    // Tab: the general panel's switches, the copy button, then on to the push panel; the lead buttons after
    // the push switches, left to right.
    window.activateWindow();
    autoUpdate->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitFor([&] { return autoUpdate->hasFocus(); }, 2000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), copy);
    competition->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < EventTimes::count; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), leadButton(EventTimes::key(i))) << i;
    }
}

} // namespace
