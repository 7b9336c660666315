// Desktop reminders against a notification service on a private session bus (dbus-daemon of the test's own,
// the freedesktop interface): what the service is asked to show (summary, body, the click action), what a
// click on it tells, and the tray icon's balloon where no service answers.
#include "common/Clock.h"
#include "core/personal/ReminderList.h"
#include "notify/DesktopNotifier.h"
#include "notify/ReminderScheduler.h"
#include "platform/NotificationService.h"
#include "tests/notify/NotificationServer.h"
#include "tests/notify/PushTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QDateTime now(QDate(2024, 8, 1), QTime(12, 0, 0));

QString at(qint64 secondsFromNow)
{
    return now.addSecs(secondsFromNow).toString(u"yyyy年MM月dd日HH时mm分"_s);
}

// What the notifier tells: the events clicked and how each notice reached the user.
struct NotifierLog
{
    explicit NotifierLog(DesktopNotifier& notifier)
    {
        QObject::connect(&notifier, &DesktopNotifier::activated, &notifier,
                         [this](const QString& event) { activated.append(event); });
        QObject::connect(&notifier, &DesktopNotifier::shown, &notifier,
                         [this](const QString& event, DesktopNotifier::Route route) {
                             shown.append({event, route});
                         });
    }
    QStringList activated;
    QList<std::pair<QString, DesktopNotifier::Route>> shown;
};

class DesktopNotifierTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { bus = std::make_unique<PrivateSessionBus>(); }
    static void TearDownTestSuite()
    {
        NotificationService::useBusForTesting({});
        bus.reset();
    }
    void SetUp() override
    {
        ASSERT_FALSE(bus->address().isEmpty()) << "dbus-daemon did not start";
        NotificationService::useBusForTesting(bus->address());
        ASSERT_TRUE(QDir().mkpath(program.dataPath()));
        Clock::setFixedNowForTesting(now);
    }
    void TearDown() override { Clock::setFixedNowForTesting({}); }

    static inline std::unique_ptr<PrivateSessionBus> bus;
    TempProgramDirectory program;
};

// The whole way: a desktop tick's notices reach the service with the event's name as summary, what happens
// and when as body, and a default action; a click on one names its event, and nothing else does.
TEST_F(DesktopNotifierTest, NoticesReachTheServiceAndAClickNamesItsEvent)
{
    NotificationServer server(bus->address());
    ASSERT_TRUE(server.isRegistered());
    ASSERT_TRUE(
        writeReminderListFile(ReminderList::profilePath(),
                              u"[甲杯]\n比赛开始=%1\n[乙赛]\n报名截止=%2\n"_s.arg(at(3600), at(86400))));
    QTimer registrationTimer;
    QTimer competitionTimer;
    ReminderScheduler scheduler(&registrationTimer, &competitionTimer);
    DesktopNotifier notifier(nullptr);
    NotifierLog log(notifier);
    QObject::connect(&scheduler, &ReminderScheduler::desktopReminderDue, &notifier, &DesktopNotifier::notify);

    scheduler.setReminderOn(ReminderKind::Desktop, true);
    ASSERT_TRUE(waitFor([&] { return log.shown.size() == 2; }, 10000));

    ASSERT_EQ(server.received().size(), 2);
    const struct
    {
        QString summary;
        QString body;
    } expected[] = {
        {u"乙赛"_s, u"报名即将截止，还有1天\n报名截止时间：2024年08月02日 12:00"_s},
        {u"甲杯"_s, u"比赛即将开始，还有1小时\n比赛开始时间：2024年08月01日 13:00"_s},
    };
    for (int i = 0; i < 2; ++i) {
        const NotificationServer::Received& received = server.received()[i];
        EXPECT_EQ(received.appName, u"Vantrel"_s);
        EXPECT_EQ(received.replacesId, 0u);
        EXPECT_EQ(received.summary, expected[i].summary);
        EXPECT_EQ(received.body, expected[i].body);
        // The default action is the click on the notification; its caption shows where actions are shown.
        EXPECT_EQ(received.actions, (QStringList{u"default"_s, u"查看赛事"_s}));
        EXPECT_EQ(received.expireTimeout, -1);
        EXPECT_EQ(log.shown[i], std::make_pair(expected[i].summary, DesktopNotifier::Route::Service));
    }

    const uint first = server.received()[0].id;
    const uint second = server.received()[1].id;
    // Neither another action, nor an id the program never showed, nor a notification the user dismissed
    // counts as a click. The service's signals arrive in the order it sent them, so once the last click
    // below has arrived, these have been seen.
    server.click(first, u"other"_s);
    server.click(first + second + 100);
    server.dismiss(first);
    server.click(first);
    server.click(second);
    ASSERT_TRUE(waitFor([&] { return !log.activated.isEmpty(); }, 10000));
    EXPECT_EQ(log.activated, QStringList{u"甲杯"_s});
}

// Where no service takes the notice, the tray icon's balloon shows it and its click names the event; with no
// tray icon either, the notice reaches nobody.
TEST_F(DesktopNotifierTest, WithoutAServiceTheTrayBalloonStandsIn)
{
    const struct
    {
        const char* label;
        QString busAddress;
        bool trayIcon;
        DesktopNotifier::Route route;
    } cases[] = {
        {"a bus without the service", bus->address(), true, DesktopNotifier::Route::Balloon},
        {"no bus at all", u"unix:path=%1/no-bus-here"_s.arg(program.path()), true,
         DesktopNotifier::Route::Balloon},
        {"no service and no tray icon", bus->address(), false, DesktopNotifier::Route::Nowhere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        NotificationService::useBusForTesting(c.busAddress);
        QPixmap picture(16, 16);
        picture.fill(Qt::blue);
        QSystemTrayIcon tray{QIcon(picture)};
        if (c.trayIcon)
            tray.show();
        DesktopNotifier notifier(c.trayIcon ? &tray : nullptr);
        NotifierLog log(notifier);

        notifier.notify(
            {u"甲杯"_s, u"甲杯"_s, u"比赛即将开始，还有1小时\n比赛开始时间：2024年08月01日 13:00"_s});
        ASSERT_TRUE(waitFor([&] { return !log.shown.isEmpty(); }, 10000));
        EXPECT_EQ(log.shown, (QList<std::pair<QString, DesktopNotifier::Route>>{{u"甲杯"_s, c.route}}));

        emit tray.messageClicked();
        EXPECT_EQ(log.activated,
                  c.route == DesktopNotifier::Route::Balloon ? QStringList{u"甲杯"_s} : QStringList());
    }
}

} // namespace
