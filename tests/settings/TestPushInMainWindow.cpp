// The push panel and the reminder timers in the real main window: the endpoint filled in at creation,
// both timers running from the start and stopping themselves while their switch is off, and no push of
// any kind after a restart until a switch is turned on again, whatever conf.ini holds.
#include "app/PictureButton.h"
#include "common/Clock.h"
#include "core/personal/ReminderList.h"
#include "notify/ReminderScheduler.h"
#include "tests/app/ShellFixture.h"
#include "tests/notify/PushTestSupport.h"
#include "ui/SwitchButton.h"
#include "ui/Toast.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The pushes among the server's requests (it serves the calendars too).
QList<ReceivedPush> pushesTo(const TestHttpServer& server, const QString& pathPrefix)
{
    QList<ReceivedPush> pushes;
    for (const TestHttpServer::Request& request : server.requests()) {
        if (request.path.startsWith(pathPrefix))
            pushes.append(receivedPush(request));
    }
    return pushes;
}

class PushInMainWindowTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Clock::setFixedNowForTesting({});
    }
    void TearDown() override
    {
        delete Toast::currentWindow();
        ShellFixture::TearDown();
    }
};

TEST_F(PushInMainWindowTest, AfterARestartNothingIsPushedUntilASwitchIsTurnedOn)
{
    // The previous run had every push on; the reminder list has times of both kinds ahead.
    PushEndpoint endpoint(server, u"/push/SCT1"_s);
    const QString push = SettingsStore::Section::微信推送;
    SettingsStore::writeText(push, SettingsStore::Key::接口, endpoint.url());
    for (const QString& key :
         {SettingsStore::Key::新版本通知, SettingsStore::Key::报名通知, SettingsStore::Key::比赛通知})
        SettingsStore::writeFlag(push, key, true);
    const QString ahead = Clock::now().addDays(30).toString(u"yyyy年MM月dd日HH时mm分"_s);
    ASSERT_TRUE(
        writeReminderListFile(ReminderList::profilePath(),
                              u"[甲杯]\n报名开始=%1\n报名截止=%1\n比赛开始=%1\n比赛结束=%1\n"_s.arg(ahead)));

    QPointer<MainWindow> window = startProgram();
    auto* newVersionSwitch = window->findChild<SwitchButton*>(u"滑动按钮EX_新版本通知"_s);
    auto* registrationSwitch = window->findChild<SwitchButton*>(u"滑动按钮EX_报名通知"_s);
    auto* competitionSwitch = window->findChild<SwitchButton*>(u"滑动按钮EX_比赛通知"_s);
    ASSERT_TRUE(newVersionSwitch && registrationSwitch && competitionSwitch);
    auto* registrationTimer = window->findChild<QTimer*>(u"时钟_微信推送_报名通知"_s);
    auto* competitionTimer = window->findChild<QTimer*>(u"时钟_微信推送_比赛通知"_s);
    ASSERT_NE(registrationTimer, nullptr);
    ASSERT_NE(competitionTimer, nullptr);

    // Right after creation: the endpoint in its box, all three pushes off, both timers at a minute.
    EXPECT_EQ(window->findChild<QLineEdit*>(u"编辑框EX_接口"_s)->text(), endpoint.url());
    EXPECT_FALSE(newVersionSwitch->isChecked());
    EXPECT_FALSE(registrationSwitch->isChecked());
    EXPECT_FALSE(competitionSwitch->isChecked());
    auto* reminders = window->findChild<ReminderScheduler*>();
    ASSERT_NE(reminders, nullptr);
    EXPECT_FALSE(reminders->isReminderOn(ReminderKind::Registration));
    EXPECT_FALSE(reminders->isReminderOn(ReminderKind::Competition));
    for (const QTimer* timer : {registrationTimer, competitionTimer}) {
        EXPECT_TRUE(timer->isActive()) << timer->objectName().toStdString();
        EXPECT_EQ(timer->interval(), 60000);
    }

    // Their first ticks, brought forward: each timer stops itself and sends nothing.
    registrationTimer->setInterval(20);
    competitionTimer->setInterval(20);
    ASSERT_TRUE(
        waitFor([&] { return !registrationTimer->isActive() && !competitionTimer->isActive(); }, 5000));
    QTest::qWait(100);
    EXPECT_TRUE(pushesTo(server, u"/push"_s).isEmpty());

    // 报名通知 on: its timer runs again with a fresh minute and its ticks push the registration times.
    ASSERT_TRUE(waitFor([&] { return app->startupComplete(); }, 15000));
    window->findChild<QAbstractButton*>(u"图片按钮EX_功能设置"_s)->click();
    QTest::mouseClick(registrationSwitch, Qt::LeftButton);
    EXPECT_TRUE(reminders->isReminderOn(ReminderKind::Registration));
    EXPECT_TRUE(registrationTimer->isActive());
    EXPECT_EQ(registrationTimer->interval(), 60000);
    EXPECT_FALSE(competitionTimer->isActive());
    registrationTimer->setInterval(20);
    ASSERT_TRUE(waitFor([&] { return pushesTo(server, u"/push"_s).size() >= 4; }, 10000));
    registrationTimer->stop();
    QStringList titles;
    for (const ReceivedPush& received : pushesTo(server, u"/push"_s))
        titles.append(received.title);
    ASSERT_GE(titles.size(), 4);
    EXPECT_EQ(titles[0], u"甲杯报名开始!"_s);
    EXPECT_EQ(titles[1], u"甲杯报名截止!"_s);
    for (const QString& title : titles)
        EXPECT_TRUE(title == u"甲杯报名开始!"_s || title == u"甲杯报名截止!"_s) << title.toStdString();
}

} // namespace
