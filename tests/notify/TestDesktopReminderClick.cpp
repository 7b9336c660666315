// The desktop reminders in the real program, against a notification service on a private session bus: with
// 桌面提醒 stored on, a reminder due at start reaches the service, and a click on it brings the main window
// out of the background onto 我的赛事 with that event selected.
#include "common/Clock.h"
#include "core/personal/EventStore.h"
#include "core/personal/ReminderList.h"
#include "events/PersonalEventList.h"
#include "platform/NotificationService.h"
#include "tests/app/ShellFixture.h"
#include "tests/notify/NotificationServer.h"
#include "tests/notify/PushTestSupport.h"

#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

class DesktopReminderClickTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Clock::setFixedNowForTesting({});
        ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
        NotificationService::useBusForTesting(bus.address());
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        NotificationService::useBusForTesting({});
    }

    PrivateSessionBus bus;
};

TEST_F(DesktopReminderClickTest, AClickShowsTheEventOnTheEventsPage)
{
    NotificationServer service(bus.address());
    ASSERT_TRUE(service.isRegistered());
    // Three events of the user's; the reminder list holds the second, starting in a little under an hour.
    for (const QString& name : {u"甲杯"_s, u"乙赛"_s, u"丙赛"_s}) {
        PersonalEvent event;
        event.name = name;
        ASSERT_TRUE(EventStore::saveEvent(event));
    }
    const QString start = Clock::now().addSecs(59 * 60).toString(u"yyyy年MM月dd日HH时mm分"_s);
    ASSERT_TRUE(writeReminderListFile(ReminderList::profilePath(), u"[乙赛]\n比赛开始=%1\n"_s.arg(start)));
    SettingsStore::write(SettingsStore::Setting::桌面提醒, true);
    SettingsStore::write(SettingsStore::Setting::后台运行, true);

    MainWindow* window = startMainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(waitFor([&] { return !service.received().isEmpty(); }, 10000));
    ASSERT_EQ(service.received().size(), 1);
    EXPECT_EQ(service.received()[0].summary, u"乙赛"_s);
    EXPECT_TRUE(service.received()[0].body.startsWith(u"比赛即将开始，还有"_s))
        << service.received()[0].body.toStdString();
    // A background start: the window is out of sight (minimised where the desktop has no tray).
    EXPECT_TRUE(!window->isVisible() || window->isMinimized());
    EXPECT_NE(window->currentPage(), MainWindow::EventsPageIndex);

    service.click(service.received()[0].id);
    ASSERT_TRUE(waitFor([&] { return window->isVisible() && !window->isMinimized(); }, 5000));
    EXPECT_EQ(window->currentPage(), MainWindow::EventsPageIndex);
    EXPECT_EQ(window->eventsPage()->selectedEventName(), u"乙赛"_s);
    const auto* list = control<QTreeWidget>(u"超级列表框EX3"_s);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(0), u"乙赛"_s);
    EXPECT_TRUE(exitProgram());
}

} // namespace
