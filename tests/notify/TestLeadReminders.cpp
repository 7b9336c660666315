// Reminders that go out once per event time and lead time, without a display: whole ticks of the push
// timers (with "只提醒一次" on) against a push endpoint on the local test server, and of the desktop timer
// into a counting notification sink, driven by the settable clock; the record of what was sent in
// Data/reminded.ini; and the lead times as conf.ini stores them.
#include "common/Clock.h"
#include "common/CodePage.h"
#include "common/DataFiles.h"
#include "common/ProfileFile.h"
#include "core/config/SettingsStore.h"
#include "core/personal/ReminderList.h"
#include "core/reminders/LeadReminders.h"
#include "core/reminders/ReminderLeads.h"
#include "core/reminders/ReminderRecord.h"
#include "notify/ReminderScheduler.h"
#include "tests/notify/PushTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestThread.h"

#include <QDir>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The fixed "now" of these tests; the list's times are written relative to it.
const QDateTime now(QDate(2024, 8, 1), QTime(12, 0, 0));

QString at(qint64 secondsFromNow)
{
    return now.addSecs(secondsFromNow).toString(u"yyyy年MM月dd日HH时mm分"_s);
}
// A time as the desktop notification shows it.
QString shown(qint64 secondsFromNow)
{
    return now.addSecs(secondsFromNow).toString(u"yyyy年MM月dd日 HH:mm"_s);
}

constexpr qint64 minute = 60;
constexpr qint64 hour = 3600;
constexpr qint64 day = 86400;

// The three reminder timers and their scheduler, as the main window has them, with every way of
// reminding switched on and "只提醒一次" on; the desktop notices land in a counting sink.
struct Reminders
{
    explicit Reminders(bool remindOnce = true)
    {
        registrationTimer.setObjectName(u"时钟_微信推送_报名通知"_s);
        competitionTimer.setObjectName(u"时钟_微信推送_比赛通知"_s);
        QObject::connect(&scheduler, &ReminderScheduler::desktopReminderDue, &scheduler,
                         [this](const DesktopNotice& notice) { notices.append(notice); });
        scheduler.setRemindOnce(remindOnce);
        scheduler.setReminderOn(ReminderKind::Registration, true);
        scheduler.setReminderOn(ReminderKind::Competition, true);
    }

    // One tick of `kind`, waited for until it has sent what it sends. For the desktop, turning it on is
    // the first tick (as at the program's start).
    testing::AssertionResult tick(ReminderKind kind)
    {
        QSignalSpy finished(&scheduler, &ReminderScheduler::tickFinished);
        if (kind == ReminderKind::Desktop && !scheduler.isReminderOn(kind))
            scheduler.setReminderOn(kind, true);
        else
            scheduler.tick(kind);
        return waitFor([&] { return finished.size() == 1; }, 10000);
    }
    // A tick of each timer, the desktop's first.
    testing::AssertionResult tickAll()
    {
        for (const ReminderKind kind :
             {ReminderKind::Desktop, ReminderKind::Registration, ReminderKind::Competition}) {
            if (testing::AssertionResult done = tick(kind); !done)
                return done;
        }
        return testing::AssertionSuccess();
    }

    QTimer registrationTimer;
    QTimer competitionTimer;
    ReminderScheduler scheduler{&registrationTimer, &competitionTimer};
    QList<DesktopNotice> notices; // the counting sink
};

class LeadReminderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(program.dataPath()));
        Clock::setFixedNowForTesting(now);
        SettingsStore::write(SettingsStore::Setting::接口, endpoint.url());
    }
    void TearDown() override { Clock::setFixedNowForTesting({}); }

    static void writeList(const QString& text)
    {
        ASSERT_TRUE(writeReminderListFile(ReminderList::profilePath(), text));
    }
    static QString recorded(const QString& event, const QString& key)
    {
        return ProfileFile(ReminderRecord::path()).readValue(event, key, u"(missing)"_s);
    }
    QStringList pushTitles() const
    {
        QStringList titles;
        for (const ReceivedPush& push : receivedPushes(server))
            titles.append(push.title);
        return titles;
    }

    TempProgramDirectory program;
    TestHttpServer server;
    PushEndpoint endpoint{server, u"/send/TOKEN"_s};
};

// ---- The lead-time table ----

struct Push
{
    QString title;
    QString content;
};

struct LeadCase
{
    const char* label;
    QString list;                                // Data/wx_notice.ini
    QString record;                              // Data/reminded.ini before the ticks; "" none
    QList<std::pair<QString, QString>> leads;    // lead settings of 微信推送 written first
    QList<Push> pushes;                          // in the order they go out
    QList<DesktopNotice> notices;                // in the order they are handed out
    QList<std::pair<QString, QString>> recorded; // event, key: recorded with the event's time in the list
};

void PrintTo(const LeadCase& c, std::ostream* os)
{
    *os << c.label;
}

class LeadTable : public LeadReminderTest, public testing::WithParamInterface<LeadCase>
{
};

// One start (the desktop's first tick and a tick of each push timer), then more ticks and a restart: what
// is due goes out once, through each way, and never again.
TEST_P(LeadTable, EachReminderGoesOutOnceThroughEachWay)
{
    const LeadCase& c = GetParam();
    for (const auto& [key, value] : c.leads)
        SettingsStore::writeText(SettingsStore::Section::微信推送, key, value);
    writeList(c.list);
    if (!c.record.isEmpty()) {
        ASSERT_TRUE(writeReminderListFile(ReminderRecord::path(), c.record));
    }

    auto reminders = std::make_unique<Reminders>();
    ASSERT_TRUE(reminders->tickAll());

    const QList<ReceivedPush> pushes = receivedPushes(server);
    ASSERT_EQ(pushes.size(), c.pushes.size()) << pushTitles().join(u'|').toStdString();
    for (qsizetype i = 0; i < pushes.size(); ++i) {
        EXPECT_EQ(pushes[i].path, u"/send/TOKEN"_s);
        EXPECT_EQ(pushes[i].title, c.pushes[i].title);
        EXPECT_EQ(pushes[i].content, c.pushes[i].content);
    }
    EXPECT_EQ(reminders->notices, c.notices);
    const ProfileFile list(ReminderList::profilePath());
    for (const auto& [event, key] : c.recorded) {
        const QString timeKey = key.section(u'_', 1, 1);
        EXPECT_EQ(recorded(event, key), list.readValue(event, timeKey)) << key.toStdString();
    }

    // Later ticks, a minute on, send nothing more.
    Clock::setFixedNowForTesting(now.addSecs(minute));
    ASSERT_TRUE(reminders->tickAll());
    // Nor does the next run of the program.
    reminders = std::make_unique<Reminders>();
    ASSERT_TRUE(reminders->tickAll());
    EXPECT_EQ(server.requests().size(), c.pushes.size()) << pushTitles().join(u'|').toStdString();
    EXPECT_TRUE(reminders->notices.isEmpty());
}

QString pushContent(const QString& title, const QString& timeKey, qint64 time, const QString& left)
{
    return title + u"\r\n"_s + timeKey + u"时间："_s + at(time) + u"\r\n"_s + left;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LeadTable,
    testing::Values(
        LeadCase{"due: an hour before the competition starts",
                 u"[甲杯]\n比赛开始=%1\n"_s.arg(at(hour)),
                 {},
                 {},
                 {{u"甲杯比赛即将开始!"_s,
                   pushContent(u"甲杯比赛即将开始!"_s, u"比赛开始"_s, hour, u"还有1小时"_s)}},
                 {{u"甲杯"_s, u"甲杯"_s, u"比赛即将开始，还有1小时\n比赛开始时间："_s + shown(hour)}},
                 {{u"甲杯"_s, u"推送_比赛开始_60"_s}, {u"甲杯"_s, u"桌面_比赛开始_60"_s}}},
        LeadCase{"already sent through both ways",
                 u"[甲杯]\n比赛开始=%1\n"_s.arg(at(hour)),
                 u"[甲杯]\n推送_比赛开始_60=%1\n桌面_比赛开始_60=%1\n"_s.arg(at(hour)),
                 {},
                 {},
                 {},
                 {}},
        LeadCase{"sent through the way that has not sent it yet",
                 u"[甲杯]\n比赛开始=%1\n"_s.arg(at(hour)),
                 u"[甲杯]\n推送_比赛开始_60=%1\n"_s.arg(at(hour)),
                 {},
                 {},
                 {{u"甲杯"_s, u"甲杯"_s, u"比赛即将开始，还有1小时\n比赛开始时间："_s + shown(hour)}},
                 {{u"甲杯"_s, u"桌面_比赛开始_60"_s}}},
        LeadCase{"missed by 30 minutes: sent at the start, telling the time that is left",
                 u"[甲杯]\n比赛开始=%1\n"_s.arg(at(30 * minute)),
                 {},
                 {},
                 {{u"甲杯比赛即将开始!"_s,
                   pushContent(u"甲杯比赛即将开始!"_s, u"比赛开始"_s, 30 * minute, u"还有30分钟"_s)}},
                 {{u"甲杯"_s, u"甲杯"_s, u"比赛即将开始，还有30分钟\n比赛开始时间："_s + shown(30 * minute)}},
                 {{u"甲杯"_s, u"推送_比赛开始_60"_s}, {u"甲杯"_s, u"桌面_比赛开始_60"_s}}},
        LeadCase{"missed by a day: dropped",
                 u"[甲杯]\n比赛开始=%1\n"_s.arg(at(2 * day)),
                 {},
                 {{u"提前提醒_比赛开始"_s, u"4320"_s}},
                 {},
                 {},
                 {}},
        LeadCase{"missed by 61 minutes: dropped",
                 u"[甲杯]\n报名截止=%1\n"_s.arg(at(day - 61 * minute)),
                 {},
                 {},
                 {},
                 {},
                 {}},
        LeadCase{"time changed: sent again for the new time",
                 u"[甲杯]\n比赛开始=%1\n"_s.arg(at(hour)),
                 u"[甲杯]\n推送_比赛开始_60=%1\n桌面_比赛开始_60=%1\n"_s.arg(at(2 * hour)),
                 {},
                 {{u"甲杯比赛即将开始!"_s,
                   pushContent(u"甲杯比赛即将开始!"_s, u"比赛开始"_s, hour, u"还有1小时"_s)}},
                 {{u"甲杯"_s, u"甲杯"_s, u"比赛即将开始，还有1小时\n比赛开始时间："_s + shown(hour)}},
                 {{u"甲杯"_s, u"推送_比赛开始_60"_s}, {u"甲杯"_s, u"桌面_比赛开始_60"_s}}},
        LeadCase{"two leads due at once go out as one reminder that settles both",
                 u"[甲杯]\n比赛开始=%1\n"_s.arg(at(5 * minute)),
                 {},
                 {},
                 {{u"甲杯比赛即将开始!"_s,
                   pushContent(u"甲杯比赛即将开始!"_s, u"比赛开始"_s, 5 * minute, u"还有5分钟"_s)}},
                 {{u"甲杯"_s, u"甲杯"_s, u"比赛即将开始，还有5分钟\n比赛开始时间："_s + shown(5 * minute)}},
                 {{u"甲杯"_s, u"推送_比赛开始_60"_s},
                  {u"甲杯"_s, u"推送_比赛开始_10"_s},
                  {u"甲杯"_s, u"桌面_比赛开始_60"_s},
                  {u"甲杯"_s, u"桌面_比赛开始_10"_s}}},
        LeadCase{"the time itself has come: nothing, even within the hour",
                 u"[甲杯]\n比赛开始=%1\n"_s.arg(at(-2 * minute)),
                 {},
                 {},
                 {},
                 {},
                 {}},
        LeadCase{
            "registration by its timer, competition by its own; the desktop in time order",
            u"[甲杯]\n报名截止=%1\n[乙赛]\n比赛开始=%2\n"_s.arg(at(day), at(10 * minute)),
            {},
            {},
            {{u"甲杯报名即将截止!"_s, pushContent(u"甲杯报名即将截止!"_s, u"报名截止"_s, day, u"还有1天"_s)},
             {u"乙赛比赛即将开始!"_s,
              pushContent(u"乙赛比赛即将开始!"_s, u"比赛开始"_s, 10 * minute, u"还有10分钟"_s)}},
            {{u"甲杯"_s, u"甲杯"_s, u"报名即将截止，还有1天\n报名截止时间："_s + shown(day)},
             {u"乙赛"_s, u"乙赛"_s, u"比赛即将开始，还有10分钟\n比赛开始时间："_s + shown(10 * minute)}},
            {{u"甲杯"_s, u"推送_报名截止_1440"_s}, {u"乙赛"_s, u"桌面_比赛开始_10"_s}}},
        LeadCase{"报名开始 and 比赛结束 have no lead unless one is chosen",
                 u"[甲杯]\n报名开始=%1\n比赛结束=%2\n"_s.arg(at(hour), at(10 * minute)),
                 {},
                 {},
                 {},
                 {},
                 {}},
        LeadCase{"chosen leads for 报名开始 and 比赛结束",
                 u"[甲杯]\n报名开始=%1\n比赛结束=%2\n"_s.arg(at(hour), at(10 * minute)),
                 {},
                 {{u"提前提醒_报名开始"_s, u"60"_s}, {u"提前提醒_比赛结束"_s, u"30,10"_s}},
                 {{u"甲杯报名即将开始!"_s,
                   pushContent(u"甲杯报名即将开始!"_s, u"报名开始"_s, hour, u"还有1小时"_s)},
                  {u"甲杯比赛即将结束!"_s,
                   pushContent(u"甲杯比赛即将结束!"_s, u"比赛结束"_s, 10 * minute, u"还有10分钟"_s)}},
                 {{u"甲杯"_s, u"甲杯"_s, u"报名即将开始，还有1小时\n报名开始时间："_s + shown(hour)},
                  {u"甲杯"_s, u"甲杯"_s, u"比赛即将结束，还有10分钟\n比赛结束时间："_s + shown(10 * minute)}},
                 {{u"甲杯"_s, u"推送_比赛结束_30"_s}, {u"甲杯"_s, u"桌面_比赛结束_10"_s}}},
        LeadCase{"a lead of none for the competition start",
                 u"[甲杯]\n比赛开始=%1\n"_s.arg(at(hour)),
                 {},
                 {{u"提前提醒_比赛开始"_s, u""_s}},
                 {},
                 {},
                 {}},
        LeadCase{"the editor's form and an empty time are never read",
                 u"[甲杯]\n比赛开始=%1\n[乙赛]\n比赛开始=\n"_s.arg(
                     now.addSecs(hour).toString(u"yyyy年MM月dd日 HH:mm"_s)),
                 {},
                 {},
                 {},
                 {},
                 {}}));

// ---- Ticks ----

// With "只提醒一次" off the push timers push every minute as before, untouched by the record; the desktop
// reminders still go out once.
TEST_F(LeadReminderTest, WithRemindOnceOffOnlyTheDesktopRemindsOnce)
{
    writeList(u"[甲杯]\n比赛开始=%1\n"_s.arg(at(hour)));
    Reminders reminders(false);
    ASSERT_TRUE(reminders.tickAll());
    Clock::setFixedNowForTesting(now.addSecs(minute));
    ASSERT_TRUE(reminders.tickAll());

    EXPECT_EQ(pushTitles(), (QStringList{u"甲杯比赛开始!"_s, u"甲杯比赛开始!"_s}));
    EXPECT_EQ(reminders.notices.size(), 1);
    EXPECT_EQ(recorded(u"甲杯"_s, u"推送_比赛开始_60"_s), u"(missing)"_s);
    EXPECT_EQ(recorded(u"甲杯"_s, u"桌面_比赛开始_60"_s), at(hour));
}

// A tick sends at most its limit and says so once; what it left out is not recorded and goes out at the
// next tick.
TEST_F(LeadReminderTest, ATickSendsAtMostItsLimitAndTheRestAtTheNext)
{
    const int events = ReminderScheduler::maxMessagesPerTick + 20;
    QString list;
    for (int i = 0; i < events; ++i)
        list += u"[赛事%1]\n比赛开始=%2\n"_s.arg(i).arg(at(hour));
    writeList(list);
    Reminders reminders;
    QSignalSpy cut(&reminders.scheduler, &ReminderScheduler::remindersCut);

    ASSERT_TRUE(reminders.tick(ReminderKind::Competition));
    EXPECT_EQ(server.requests().size(), ReminderScheduler::maxMessagesPerTick);
    ASSERT_TRUE(reminders.tick(ReminderKind::Desktop));
    EXPECT_EQ(reminders.notices.size(), ReminderScheduler::maxMessagesPerTick);
    EXPECT_EQ(cut.size(), 1);

    ASSERT_TRUE(reminders.tick(ReminderKind::Competition));
    ASSERT_TRUE(reminders.tick(ReminderKind::Desktop));
    EXPECT_EQ(server.requests().size(), events);
    EXPECT_EQ(reminders.notices.size(), events);
    const QStringList titles = pushTitles();
    EXPECT_EQ(QSet<QString>(titles.cbegin(), titles.cend()).size(), events); // each event once
    EXPECT_EQ(cut.size(), 1);
}

// A reminder that cannot be recorded is not sent, so that it can never be sent twice.
TEST_F(LeadReminderTest, AReminderThatCannotBeRecordedIsNotSent)
{
    writeList(u"[甲杯]\n比赛开始=%1\n"_s.arg(at(hour)));
    ASSERT_TRUE(QDir().mkpath(ReminderRecord::path())); // a folder where the record belongs
    Reminders reminders;
    ASSERT_TRUE(reminders.tickAll());
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(reminders.notices.isEmpty());
}

// Turning the desktop reminders on ticks at once; off stops their timer, and a tick still under way then
// hands out nothing.
TEST_F(LeadReminderTest, DesktopTimerRunsWhileItsSwitchIsOn)
{
    writeList(u"[甲杯]\n比赛开始=%1\n"_s.arg(at(hour)));
    Reminders reminders;
    const QTimer* timer = reminders.scheduler.timer(ReminderKind::Desktop);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->objectName(), u"时钟_桌面提醒"_s);
    reminders.scheduler.start();
    EXPECT_FALSE(timer->isActive()); // the push timers start with the program; this one with its switch

    QSignalSpy finished(&reminders.scheduler, &ReminderScheduler::tickFinished);
    reminders.scheduler.setReminderOn(ReminderKind::Desktop, true);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), ReminderScheduler::periodMs);
    EXPECT_TRUE(reminders.scheduler.isSending(ReminderKind::Desktop));
    reminders.scheduler.setReminderOn(ReminderKind::Desktop, false);
    EXPECT_FALSE(timer->isActive());
    ASSERT_TRUE(waitFor([&] { return finished.size() == 1; }, 10000));
    EXPECT_TRUE(reminders.notices.isEmpty());
}

// ---- The record ----

TEST_F(LeadReminderTest, TheRecordIsAProfileFileThatDropsEventsWhoseTimesHavePassed)
{
    using ReminderRecord::Channel;
    ASSERT_TRUE(ReminderRecord::add(
        {{u"甲杯"_s, Channel::Push, 2, 60, at(hour)}, {u"乙赛"_s, Channel::Desktop, 1, 1440, at(2 * hour)}}));
    EXPECT_EQ(
        readFileBytes(ReminderRecord::path()),
        CodePage::fromUnicode(u"[甲杯]\r\n推送_比赛开始_60=%1\r\n[乙赛]\r\n桌面_报名截止_1440=%2\r\n"_s.arg(
            at(hour), at(2 * hour))));
    // What a user wrote by hand that names no time stays.
    ASSERT_TRUE(ProfileFile(ReminderRecord::path()).writeValue(u"手写"_s, u"备注"_s, u"别删"_s));

    // 90 minutes on, 甲杯's time has passed: its section goes at the next write; 乙赛's stays.
    Clock::setFixedNowForTesting(now.addSecs(90 * minute));
    ASSERT_TRUE(ReminderRecord::add({{u"丙赛"_s, Channel::Push, 3, 10, at(3 * hour)}}));
    const QStringList sections = ProfileFile(ReminderRecord::path()).sectionNames();
    EXPECT_EQ(sections, (QStringList{u"乙赛"_s, u"手写"_s, u"丙赛"_s}));

    // Names are matched as the profile files match them: case and blanks around them aside.
    const ReminderRecord::Sent sent = ReminderRecord::load();
    EXPECT_TRUE(sent.contains({u" 乙赛 "_s, Channel::Desktop, 1, 1440, at(2 * hour)}));
    EXPECT_FALSE(sent.contains({u"乙赛"_s, Channel::Push, 1, 1440, at(2 * hour)}));
    EXPECT_FALSE(sent.contains({u"乙赛"_s, Channel::Desktop, 1, 60, at(2 * hour)}));
    EXPECT_FALSE(sent.contains({u"乙赛"_s, Channel::Desktop, 1, 1440, at(3 * hour)}));
    ASSERT_TRUE(ReminderRecord::add({{u"CTF Cup"_s, Channel::Push, 2, 60, at(hour)}}));
    EXPECT_TRUE(ReminderRecord::load().contains({u"ctf cup"_s, Channel::Push, 2, 60, at(hour)}));
}

// The ticks of the three timers may end at once, each adding to the record from its own worker: no entry is
// lost between them.
TEST_F(LeadReminderTest, WritersOfTheRecordLoseNoEntry)
{
    constexpr int threads = 4;
    constexpr int entriesEach = 40;
    QList<Worker*> workers;
    for (int t = 0; t < threads; ++t) {
        workers.append(startTestThread([t] {
            for (int i = 0; i < entriesEach; ++i) {
                const ReminderRecord::Entry entry{u"赛事%1"_s.arg(i % 7), ReminderRecord::Channel::Push,
                                                  t % 4, i + 1, at(day)};
                if (!ReminderRecord::add({entry}))
                    return;
            }
        }));
    }
    for (Worker* worker : std::as_const(workers)) {
        EXPECT_TRUE(joinTestThread(worker, 30000));
        delete worker;
    }
    const ReminderRecord::Sent sent = ReminderRecord::load();
    EXPECT_EQ(sent.size(), threads * entriesEach);
    for (int t = 0; t < threads; ++t) {
        for (int i = 0; i < entriesEach; ++i)
            EXPECT_TRUE(
                sent.contains({u"赛事%1"_s.arg(i % 7), ReminderRecord::Channel::Push, t % 4, i + 1, at(day)}))
                << t << " " << i;
    }
}

// ---- Lead times ----

TEST(ReminderLeads, StoredLeadsAreReadLongestFirstWithinTheirLimits)
{
    const struct
    {
        const char* stored;
        ReminderLeads::Leads leads;
    } cases[] = {
        {"1440,60,10", {1440, 60, 10}},
        {" 10 , 1440,60,60", {1440, 60, 10}},
        {"", {}},
        {"abc,0,-5,1.5,10081,30", {30}},
        {"10080", {10080}},
        {"1,2,3,4,5,6,7,8,9,10", {10, 9, 8, 7, 6, 5, 4, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(ReminderLeads::parse(QString::fromUtf8(c.stored)), c.leads);
        EXPECT_EQ(ReminderLeads::parse(ReminderLeads::format(c.leads)), c.leads);
    }

    const std::pair<int, const char*> described[] = {
        {10, "10分钟"},     {60, "1小时"}, {90, "1小时30分钟"}, {1440, "1天"},
        {1500, "1天1小时"}, {4320, "3天"}, {1441, "1天1分钟"}};
    for (const auto& [minutes, text] : described)
        EXPECT_EQ(ReminderLeads::describe(minutes), QString::fromUtf8(text)) << minutes;
    EXPECT_EQ(ReminderLeads::describeAll({1440, 60}), u"1天、1小时"_s);
    EXPECT_EQ(ReminderLeads::describeAll({}), u"不提醒"_s);
}

TEST(ReminderLeads, MissingKeysGiveTheDefaultsAndAnEmptyValueNone)
{
    TempProgramDirectory program;
    SettingsStore::ensureDataDirectory();
    using Leads = ReminderLeads::Leads;
    EXPECT_EQ(ReminderLeads::chosen(),
              (std::array<Leads, 4>{Leads{}, Leads{1440, 60}, Leads{1440, 60, 10}, Leads{}}));

    ASSERT_TRUE(ReminderLeads::store(2, {}));
    ASSERT_TRUE(ReminderLeads::store(0, {60, 4320}));
    EXPECT_EQ(ReminderLeads::chosen(),
              (std::array<Leads, 4>{Leads{4320, 60}, Leads{1440, 60}, Leads{}, Leads{}}));
    EXPECT_EQ(SettingsStore::readText(SettingsStore::Section::微信推送, u"提前提醒_报名开始"_s, {}),
              u"4320,60"_s);
    EXPECT_EQ(
        SettingsStore::readText(SettingsStore::Section::微信推送, u"提前提醒_比赛开始"_s, u"(missing)"_s),
        QString());
}

} // namespace
