// The reminder timers' ticks without a display: which times of a reminder list are due and in what order,
// and whole ticks against a push endpoint on the local test server, driven through real timers.
#include "common/Clock.h"
#include "common/CodePage.h"
#include "common/DataFiles.h"
#include "common/ProfileFile.h"
#include "core/config/SettingsStore.h"
#include "core/personal/ReminderList.h"
#include "notify/ReminderScheduler.h"
#include "tests/notify/PushTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The fixed "now" of these tests; the list's times are written relative to it.
const QDateTime now(QDate(2024, 8, 1), QTime(12, 0, 0));

// Formats the fixed now moved by the given seconds, in the minute form by default; at(3600) gives
// "2024年08月01日13时00分", the same text a list entry holds and a message repeats.
QString at(qint64 secondsFromNow, const QString& format = u"yyyy年MM月dd日HH时mm分"_s)
{
    return now.addSecs(secondsFromNow).toString(format);
}

class ReminderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(program.dataPath()));
        // The scheduler and at() must agree on now; with the wall clock, the 59 s and 60 s cases
        // below could fall on either side of the minute.
        Clock::setFixedNowForTesting(now);
    }
    // Hands Clock an empty value so the next test doesn't start with this test's fixed time.
    void TearDown() override { Clock::setFixedNowForTesting({}); }

    void writeList(const QString& text)
    {
        // An ASSERT inside a helper only leaves the helper, so a failed write still lets the
        // calling test run on and fail at its own checks.
        ASSERT_TRUE(writeReminderListFile(ReminderList::profilePath(), text));
    }
    static void saveEndpoint(const QString& endpoint)
    {
        // Only stores the URL; the scheduler reads it again at each tick, as
        // EveryTickReadsTheListAndTheEndpointAfresh shows.
        SettingsStore::writeText(SettingsStore::Section::微信推送, SettingsStore::Key::接口, endpoint);
    }

    // Each test gets its own program directory; SetUp creates its data folder before any list or
    // setting is written there.
    TempProgramDirectory program;
};

// ---- Which times are due ----

struct DueCase
{
    const char* label;
    ReminderKind kind;
    QString list;
    QList<ReminderMessage> expected;
};

// Lets gtest name a failing parameter by its label instead of dumping the QString fields.
void PrintTo(const DueCase& c, std::ostream* os)
{
    *os << c.label;
}

class DueMessages : public ReminderTest, public testing::WithParamInterface<DueCase>
{
};

TEST_P(DueMessages, AreTheTimesStillAMinuteAheadInPassOrder)
{
    writeList(GetParam().list);
    // The whole DueReminders is compared, so cut must be false: no row has more due times than the
    // default limit.
    EXPECT_EQ(ReminderScheduler::dueMessages(GetParam().kind, ReminderList::profilePath()),
              (DueReminders{GetParam().expected, false}));
}

const QString inTwoHours = at(7200);

// The rows fix the rules. A registration tick reads every 报名开始 in section order, then every 报名截止,
// and skips 比赛开始. A title is section plus key plus "!", and the content is title, CRLF, key plus
// "时间：", then the stored text unchanged. The form with a blank after 日 is never read. A time is
// due only when it is at least 60 s ahead. Past, empty, missing or wordy values give nothing. [a]
// counts as a repeat of [A], so its 报名截止 is dropped.
INSTANTIATE_TEST_SUITE_P(
    Table, DueMessages,
    testing::Values(
        DueCase{"registration: first keys, then second keys, sections in file order",
                ReminderKind::Registration,
                u"[甲杯]\n报名开始=%1\n报名截止=%2\n比赛开始=%1\n[乙赛]\n报名截止=%2\n报名开始=%1\n"_s.arg(
                    at(3600), at(7200)),
                {{u"甲杯报名开始!"_s, u"甲杯报名开始!\r\n报名开始时间："_s + at(3600)},
                 {u"乙赛报名开始!"_s, u"乙赛报名开始!\r\n报名开始时间："_s + at(3600)},
                 {u"甲杯报名截止!"_s, u"甲杯报名截止!\r\n报名截止时间："_s + at(7200)},
                 {u"乙赛报名截止!"_s, u"乙赛报名截止!\r\n报名截止时间："_s + at(7200)}}},
        DueCase{"competition: 比赛开始 then 比赛结束",
                ReminderKind::Competition,
                u"[甲杯]\n报名开始=%1\n比赛开始=%1\n比赛结束=%2\n"_s.arg(at(3600), at(7200)),
                {{u"甲杯比赛开始!"_s, u"甲杯比赛开始!\r\n比赛开始时间："_s + at(3600)},
                 {u"甲杯比赛结束!"_s, u"甲杯比赛结束!\r\n比赛结束时间："_s + at(7200)}}},
        DueCase{"the stored text goes out as stored, in every readable form",
                ReminderKind::Registration,
                u"[A]\n报名开始=%1\n[B]\n报名开始=%2\n[C]\n报名开始=%3\n"_s.arg(
                    at(7200, u"yyyy-MM-dd HH:mm"_s), at(7200, u"yyyy年M月d日H时m分"_s),
                    at(7200, u"yyyyMMddHHmm"_s)),
                {{u"A报名开始!"_s, u"A报名开始!\r\n报名开始时间："_s + at(7200, u"yyyy-MM-dd HH:mm"_s)},
                 {u"B报名开始!"_s, u"B报名开始!\r\n报名开始时间："_s + at(7200, u"yyyy年M月d日H时m分"_s)},
                 {u"C报名开始!"_s, u"C报名开始!\r\n报名开始时间："_s + at(7200, u"yyyyMMddHHmm"_s)}}},
        DueCase{
            "the editor's form with a blank after 日 is never read",
            ReminderKind::Registration,
            u"[A]\n报名开始=%1\n报名截止=2099年08月01日 18:45\n"_s.arg(at(7200, u"yyyy年MM月dd日 HH:mm"_s)),
            {}},
        DueCase{"30 s and 59 s ahead are not due, 60 s ahead is",
                ReminderKind::Registration,
                u"[A]\n报名开始=%1\n[B]\n报名开始=%2\n[C]\n报名开始=%3\n"_s.arg(
                    at(30, u"yyyy-MM-dd HH:mm:ss"_s), at(59, u"yyyy-MM-dd HH:mm:ss"_s),
                    at(60, u"yyyy-MM-dd HH:mm:ss"_s)),
                {{u"C报名开始!"_s, u"C报名开始!\r\n报名开始时间："_s + at(60, u"yyyy-MM-dd HH:mm:ss"_s)}}},
        DueCase{"past, empty, missing and unreadable times are left out",
                ReminderKind::Registration,
                u"[past]\n报名开始=%1\n[empty]\n报名开始=\n[missing]\n比赛开始=%2\n[word]\n报名开始=明天\n["
                u"未填写]\n"
                u"报名开始=未填写\n"_s.arg(at(-60), at(7200)),
                {}},
        DueCase{"a section with only 报名截止 gets the second pass only",
                ReminderKind::Registration,
                u"[A]\n报名截止=%1\n"_s.arg(at(7200)),
                {{u"A报名截止!"_s, u"A报名截止!\r\n报名截止时间："_s + at(7200)}}},
        DueCase{"comments and lines without '=' are skipped; the first of duplicate keys and sections wins",
                ReminderKind::Registration,
                u"; my reminders\n[A]\nnote\n报名开始=%1\n报名开始=%2\n[a]\n报名截止=%2\n"_s.arg(at(3600),
                                                                                                 at(7200)),
                {{u"A报名开始!"_s, u"A报名开始!\r\n报名开始时间："_s + at(3600)}}}));

TEST_F(ReminderTest, NoReminderListGivesNoMessages)
{
    // Without a list file both kinds give the default value: no messages and no cut.
    EXPECT_EQ(ReminderScheduler::dueMessages(ReminderKind::Registration, ReminderList::profilePath()),
              DueReminders());
    EXPECT_EQ(ReminderScheduler::dueMessages(ReminderKind::Competition, ReminderList::profilePath()),
              DueReminders());
}

// A tick takes at most its limit of due times, in pass order, and says when it left some out.
TEST_F(ReminderTest, DueMessagesStopAtTheLimitAndSaySo)
{
    // Four due times at +2 h in A and B, plus a past 报名截止 that is never due and so never counts
    // toward the limit.
    writeList(u"[A]\n报名开始=%1\n报名截止=%1\n[B]\n报名开始=%1\n报名截止=%1\n[past]\n报名截止=%2\n"_s.arg(
        at(7200), at(-60)));
    const QString path = ReminderList::profilePath();
    // Turns the messages into titles, so that each row compares order and count alone.
    const auto titles = [](const DueReminders& due) {
        QStringList list;
        for (const ReminderMessage& message : due.messages)
            list << message.title;
        return list;
    };
    // The cut is true only when a due time was left out. With limit 3 the order is A start, B
    // start, A end, and B's end is cut. With limit 4 all four fit; the past entry makes a fifth
    // line but doesn't set the cut.
    const struct
    {
        int limit;
        QStringList titles;
        bool cut;
    } cases[] = {
        {1, {u"A报名开始!"_s}, true},
        {3, {u"A报名开始!"_s, u"B报名开始!"_s, u"A报名截止!"_s}, true},
        {4, {u"A报名开始!"_s, u"B报名开始!"_s, u"A报名截止!"_s, u"B报名截止!"_s}, false},
        {5, {u"A报名开始!"_s, u"B报名开始!"_s, u"A报名截止!"_s, u"B报名截止!"_s}, false},
    };
    for (const auto& c : cases) {
        // Labels any failure inside the loop with the limit of the row it came from.
        SCOPED_TRACE(c.limit);
        const DueReminders due = ReminderScheduler::dueMessages(ReminderKind::Registration, path, c.limit);
        EXPECT_EQ(titles(due), c.titles);
        EXPECT_EQ(due.cut, c.cut);
    }
}

// A list larger than a profile file may be is not read at all: nothing is sent and the cut is told.
TEST_F(ReminderTest, AListTooLargeToReadIsCut)
{
    QByteArray bytes = CodePage::fromUnicode(u"[A]\r\n报名开始=%1\r\n"_s.arg(at(7200)));
    // Semicolons are comment lines to the reader, so only the file's size, over maxFileBytes by
    // the header's length, can keep A from being returned.
    bytes += QByteArray(ProfileFile::maxFileBytes, ';');
    ASSERT_TRUE(writeFileAtomically(ReminderList::profilePath(), bytes));
    // The readable A entry at the head of the file is not returned: the whole list is dropped, not
    // just its tail.
    EXPECT_EQ(ReminderScheduler::dueMessages(ReminderKind::Registration, ReminderList::profilePath()),
              (DueReminders{{}, true}));
}

// ---- Ticks against a push endpoint ----

class ReminderTickTest : public ReminderTest
{
protected:
    void SetUp() override
    {
        // The base SetUp must run first: the clock and the data folder have to exist before the
        // timers are prepared.
        ReminderTest::SetUp();
        registrationTimer.setObjectName(u"时钟_微信推送_报名通知"_s);
        competitionTimer.setObjectName(u"时钟_微信推送_比赛通知"_s);
    }

    // One tick, waited for until it has sent its pushes.
    void tickAndWait(ReminderKind kind)
    {
        // The spy is made before tick() so that a finish signalled during the call is not missed.
        QSignalSpy finished(&scheduler, &ReminderScheduler::tickFinished);
        scheduler.tick(kind);
        ASSERT_TRUE(waitFor([&] { return finished.size() == 1; }, 10000));
    }

    TestHttpServer server;
    QTimer registrationTimer;
    QTimer competitionTimer;
    // Declared after the server and both timers, the scheduler is built after them and destroyed
    // before them, so the timer pointers it holds stay valid for its whole life.
    ReminderScheduler scheduler{&registrationTimer, &competitionTimer};
};

TEST_F(ReminderTickTest, OneTickPushesFirstKeysThenSecondKeysToTheSavedEndpoint)
{
    PushEndpoint endpoint(server, u"/push/TOKEN"_s);
    saveEndpoint(endpoint.url());
    writeList(u"[第一届]\n报名开始=%1\n报名截止=%2\n[第二届]\n报名开始=%1\n报名截止=%2\n"_s.arg(at(3600),
                                                                                                at(7200)));
    // Switching on also starts the registration timer, so the timer is already active before the
    // hand-made tick.
    scheduler.setReminderOn(ReminderKind::Registration, true);
    QSignalSpy finished(&scheduler, &ReminderScheduler::tickFinished);

    // Calling tick() directly saves waiting a full periodMs for the timer.
    scheduler.tick(ReminderKind::Registration);
    ASSERT_TRUE(waitFor([&] { return finished.size() == 1; }, 10000));

    const QList<ReceivedPush> pushes = receivedPushes(server);
    ASSERT_EQ(pushes.size(), 4);
    const QString titles[] = {u"第一届报名开始!"_s, u"第二届报名开始!"_s, u"第一届报名截止!"_s,
                              u"第二届报名截止!"_s};
    const QString times[] = {at(3600), at(3600), at(7200), at(7200)};
    const QString captions[] = {u"报名开始时间："_s, u"报名开始时间："_s, u"报名截止时间："_s,
                                u"报名截止时间："_s};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pushes[i].path, u"/push/TOKEN"_s);
        EXPECT_EQ(pushes[i].title, titles[i]);
        EXPECT_EQ(pushes[i].content, titles[i] + u"\r\n"_s + captions[i] + times[i]);
    }
    ASSERT_EQ(finished.size(), 1);
    // The second signal argument is the number of pushes the tick tried: here one for each of the
    // four due times.
    EXPECT_EQ(finished[0][1].toInt(), 4);
    EXPECT_TRUE(registrationTimer.isActive()); // a tick with its flag set leaves the timer running
}

TEST_F(ReminderTickTest, EveryTickReadsTheListAndTheEndpointAfresh)
{
    PushEndpoint first(server, u"/first"_s);
    PushEndpoint second(server, u"/second"_s);
    saveEndpoint(first.url());
    writeList(u"[A]\n比赛开始=%1\n"_s.arg(at(7200)));
    scheduler.setReminderOn(ReminderKind::Competition, true);

    // First tick: only A's start is due, and it goes to /first.
    tickAndWait(ReminderKind::Competition);
    saveEndpoint(second.url());
    writeList(u"[A]\n比赛开始=%1\n[B]\n比赛结束=%1\n"_s.arg(at(7200)));
    // Second tick: the new list and endpoint are used, so both A's start and B's end go to
    // /second.
    tickAndWait(ReminderKind::Competition);
    // Less than a minute before A's start nothing more goes out.
    Clock::setFixedNowForTesting(now.addSecs(7200 - 59));
    // A and B are both 59 s ahead now, under the minute, so this tick sends nothing and the total
    // stays 3.
    tickAndWait(ReminderKind::Competition);

    const QList<ReceivedPush> pushes = receivedPushes(server);
    ASSERT_EQ(pushes.size(), 3);
    EXPECT_EQ(pushes[0].path, u"/first"_s);
    EXPECT_EQ(pushes[0].title, u"A比赛开始!"_s);
    EXPECT_EQ(pushes[1].path, u"/second"_s);
    EXPECT_EQ(pushes[1].title, u"A比赛开始!"_s); // nothing records what was sent
    EXPECT_EQ(pushes[2].path, u"/second"_s);
    EXPECT_EQ(pushes[2].title, u"B比赛结束!"_s);
}

TEST_F(ReminderTickTest, ATickWithItsFlagClearStopsItsTimerAndSendsNothing)
{
    PushEndpoint endpoint(server, u"/push"_s);
    saveEndpoint(endpoint.url());
    writeList(u"[A]\n报名开始=%1\n比赛开始=%1\n"_s.arg(at(7200)));
    scheduler.setReminderOn(ReminderKind::Competition, true);
    // start() gives both timers periodMs and starts both, even though registration's flag was
    // never set.
    scheduler.start();
    EXPECT_EQ(registrationTimer.interval(), ReminderScheduler::periodMs);
    EXPECT_EQ(competitionTimer.interval(), ReminderScheduler::periodMs);
    ASSERT_TRUE(registrationTimer.isActive());

    // No wait follows: stopping the timer and sending nothing both happen within this call.
    scheduler.tick(ReminderKind::Registration);

    EXPECT_FALSE(registrationTimer.isActive());
    EXPECT_TRUE(competitionTimer.isActive());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ReminderTickTest, SwitchesStartAFreshPeriodAndStopTheirTimerAtOnce)
{
    PushEndpoint endpoint(server, u"/push"_s);
    saveEndpoint(endpoint.url());
    writeList(u"[A]\n报名开始=%1\n"_s.arg(at(7200)));

    scheduler.setReminderOn(ReminderKind::Registration, true);
    EXPECT_TRUE(scheduler.isReminderOn(ReminderKind::Registration));
    EXPECT_TRUE(registrationTimer.isActive());
    EXPECT_EQ(registrationTimer.interval(), ReminderScheduler::periodMs);
    EXPECT_FALSE(competitionTimer.isActive());

    // On and off again within the minute: stopped, and no tick ever sent anything.
    scheduler.setReminderOn(ReminderKind::Registration, false);
    EXPECT_FALSE(scheduler.isReminderOn(ReminderKind::Registration));
    EXPECT_FALSE(registrationTimer.isActive());
    EXPECT_EQ(registrationTimer.interval(), ReminderScheduler::periodMs); // kept for the next start
    // Gives any queued timer event or request time to reach the server before the check that
    // nothing arrived.
    QTest::qWait(100);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ReminderTickTest, FailedPushesAreNeitherReportedNorRetriedWithinTheTick)
{
    // Nothing listens on this port, so every push fails to connect.
    saveEndpoint(u"http://127.0.0.1:%1/push"_s.arg(closedLocalPort()));
    writeList(u"[A]\n报名开始=%1\n报名截止=%1\n"_s.arg(at(7200)));
    scheduler.setReminderOn(ReminderKind::Registration, true);
    QSignalSpy finished(&scheduler, &ReminderScheduler::tickFinished);

    scheduler.tick(ReminderKind::Registration);
    ASSERT_TRUE(waitFor([&] { return finished.size() == 1; }, 10000));

    // Failed pushes still count: two due times, two attempts, with no retry and no error reported.
    EXPECT_EQ(finished[0][1].toInt(), 2); // each time tried once
    EXPECT_TRUE(registrationTimer.isActive());
    // A tick whose pushes all failed leaves the sending state cleared all the same.
    EXPECT_FALSE(scheduler.isSending(ReminderKind::Registration));
}

// A tick that comes while the previous one of the same timer is still sending does nothing: the pushes
// never overlap and no time is sent twice by one tick.
TEST_F(ReminderTickTest, ATickStillSendingIsNotRunTwiceAtOnce)
{
    // The endpoint is slow enough that a second tick can arrive while the first is still between
    // pushes.
    PushEndpoint endpoint(server, u"/slow"_s, QByteArrayLiteral("推送成功"), 150);
    saveEndpoint(endpoint.url());
    writeList(u"[A]\n报名开始=%1\n报名截止=%1\n[B]\n报名开始=%1\n报名截止=%1\n"_s.arg(at(7200)));
    scheduler.setReminderOn(ReminderKind::Registration, true);
    QSignalSpy finished(&scheduler, &ReminderScheduler::tickFinished);

    scheduler.tick(ReminderKind::Registration);
    // tick() returns before the pushes finish, so sending runs on after the call.
    EXPECT_TRUE(scheduler.isSending(ReminderKind::Registration));
    // Waiting for the first request makes sure the next tick comes in the middle of the first
    // tick's sending.
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 1; }, 10000));
    scheduler.tick(ReminderKind::Registration);
    ASSERT_TRUE(waitFor([&] { return finished.size() == 1; }, 10000));

    // The first tick sends all four, and the second adds nothing to that count.
    EXPECT_EQ(finished[0][1].toInt(), 4);
    EXPECT_FALSE(scheduler.isSending(ReminderKind::Registration));
    // The second tick started nothing: no second tick ends within the time a push takes.
    EXPECT_FALSE(waitFor([&] { return finished.size() > 1; }, 500));
    EXPECT_EQ(server.requests().size(), 4);
    // One request at a time: pushes within a tick are sent one after another.
    EXPECT_EQ(endpoint.mostInFlight(), 1);
}

TEST_F(ReminderTickTest, TurningTheSwitchOffDuringATickDropsItsRemainingPushes)
{
    PushEndpoint endpoint(server, u"/slow"_s, QByteArrayLiteral("推送成功"), 200);
    saveEndpoint(endpoint.url());
    writeList(
        u"[A]\n报名开始=%1\n[B]\n报名开始=%1\n[C]\n报名开始=%1\n[D]\n报名开始=%1\n[E]\n报名开始=%1\n"_s.arg(
            at(7200)));
    scheduler.setReminderOn(ReminderKind::Registration, true);
    QSignalSpy finished(&scheduler, &ReminderScheduler::tickFinished);

    scheduler.tick(ReminderKind::Registration);
    // The switch goes off once sending has begun, with at least four of the five pushes still to
    // come.
    ASSERT_TRUE(waitFor([&] { return server.requests().size() >= 1; }, 10000));
    scheduler.setReminderOn(ReminderKind::Registration, false);
    ASSERT_TRUE(waitFor([&] { return finished.size() == 1; }, 10000));

    const qsizetype sent = server.requests().size();
    EXPECT_GE(sent, 1);
    // The upper bound leaves room for a push already under way when the switch went off; of five
    // due times, at most three go out.
    EXPECT_LE(sent, 3);
    EXPECT_FALSE(registrationTimer.isActive());
}

// Turning 比赛通知 off stops only the competition timer; the registration pushes go on, tick by tick.
TEST_F(ReminderTickTest, CompetitionOffLeavesTheRegistrationTimerRunning)
{
    PushEndpoint endpoint(server, u"/push"_s);
    saveEndpoint(endpoint.url());
    writeList(u"[A]\n报名开始=%1\n比赛开始=%1\n"_s.arg(at(7200)));
    scheduler.setReminderOn(ReminderKind::Registration, true);
    scheduler.setReminderOn(ReminderKind::Competition, true);
    // On then off leaves the competition timer stopped and registration as it was.
    scheduler.setReminderOn(ReminderKind::Competition, false);
    // Only the interval changes; the timer keeps running, and every tick after this comes within
    // 50 ms.
    registrationTimer.setInterval(50); // a minute is too long to wait for
    ASSERT_TRUE(registrationTimer.isActive());

    // Three pushes take at least three ticks, each sending A's start again, since nothing records
    // what went out.
    ASSERT_TRUE(waitFor([&] { return server.requests().size() >= 3; }, 5000));
    for (const ReceivedPush& push : receivedPushes(server))
        EXPECT_EQ(push.title, u"A报名开始!"_s);
    EXPECT_FALSE(competitionTimer.isActive());
    // Stops the shortened timer before teardown so no tick starts while the fixture is being
    // destroyed.
    registrationTimer.stop();
}

// A list with more due times than a tick may send: each tick sends its limit, and the cut is told once
// for as long as the list stays too long, again when it becomes too long after having been whole.
TEST_F(ReminderTickTest, ATickSendsAtMostItsLimitAndTellsTheCutOnce)
{
    PushEndpoint endpoint(server, u"/push"_s);
    saveEndpoint(endpoint.url());
    // Builds a list of the given number of sections, each with one 报名开始 two hours ahead.
    const auto listOf = [](int sections) {
        QString text;
        for (int i = 0; i < sections; ++i)
            text += u"[赛事%1]\n报名开始=%2\n"_s.arg(i).arg(at(7200));
        return text;
    };
    // Twenty more due times than one tick may send, so every tick of this list is cut.
    writeList(listOf(ReminderScheduler::maxMessagesPerTick + 20));
    scheduler.setReminderOn(ReminderKind::Registration, true);
    scheduler.setReminderOn(ReminderKind::Competition, true);
    QSignalSpy cut(&scheduler, &ReminderScheduler::remindersCut);
    QSignalSpy finished(&scheduler, &ReminderScheduler::tickFinished);

    tickAndWait(ReminderKind::Registration);
    EXPECT_EQ(finished.last()[1].toInt(), ReminderScheduler::maxMessagesPerTick);
    EXPECT_EQ(server.requests().size(), ReminderScheduler::maxMessagesPerTick);
    // The first cut tick signals the cut once.
    EXPECT_EQ(cut.size(), 1);
    // The competition list has nothing due, so it is whole; the registration cut is not signalled
    // again here.
    tickAndWait(ReminderKind::Competition); // nothing due for it: its list is whole
    tickAndWait(ReminderKind::Registration);
    // The list is still too long, but the cut was already told, so the count stays at 1.
    EXPECT_EQ(cut.size(), 1);

    writeList(listOf(2));
    // A two-section list fits the limit: the list is whole again, and both times are sent.
    tickAndWait(ReminderKind::Registration);
    EXPECT_EQ(finished.last()[1].toInt(), 2);
    writeList(listOf(ReminderScheduler::maxMessagesPerTick + 1));
    tickAndWait(ReminderKind::Registration);
    // Over the limit by one after a whole tick, so the cut is signalled a second time.
    EXPECT_EQ(cut.size(), 2);
}

} // namespace
