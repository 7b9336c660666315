#include "common/Clock.h"
#include "core/competition/StatusTexts.h"
#include "core/personal/EventStatus.h"
#include "core/personal/EventStore.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <climits>
#include <ctime>
#include <gtest/gtest.h>

namespace {
const QDateTime unreadable = unreadableDateTime();

QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

} // namespace

TEST(DateTimeText, ReadsTheGrammarAndRejectsEverythingElse)
{
    struct Case
    {
        const char16_t* text;
        QDateTime expected;
    };
    const Case cases[] = {
        // Separators at each place, and none at all.
        {u"2024年08月01日18时45分", local(2024, 8, 1, 18, 45)},
        {u"2024年8月1日18时45分30秒", local(2024, 8, 1, 18, 45, 30)},
        {u"2024-08-01 18:45", local(2024, 8, 1, 18, 45)},
        {u"2024/8/1", local(2024, 8, 1)},
        {u"2024.08.01.18.45.30", local(2024, 8, 1, 18, 45, 30)},
        {u"2024:08:01:18:45:30", local(2024, 8, 1, 18, 45, 30)},
        {u"2024-08-01-18-45-30", local(2024, 8, 1, 18, 45, 30)},
        {u"2024/08/01/18/45/30", local(2024, 8, 1, 18, 45, 30)},
        {u"20240801", local(2024, 8, 1)},
        {u"20240801184530", local(2024, 8, 1, 18, 45, 30)},
        {u"2024年8月1日", local(2024, 8, 1)},
        {u"2024年8月1日9时5分", local(2024, 8, 1, 9, 5)},
        {u"2024-8-1 9:5:7", local(2024, 8, 1, 9, 5, 7)},
        {u"2024年8月1日18时45分30秒 之后随便", local(2024, 8, 1, 18, 45, 30)},
        {u"2024-08-01 18:45秒", local(2024, 8, 1, 18, 45)},
        {u"2024年8月1日秒", local(2024, 8, 1)},
        // Full-width forms and the ideographic space.
        {u"２０２４－０８－０１　１８：４５", local(2024, 8, 1, 18, 45)},
        {u"２０２４年８月１日１８时４５分", local(2024, 8, 1, 18, 45)},
        {u"2024／08／01　18：45：30", local(2024, 8, 1, 18, 45, 30)},
        {u"2024-08-01Ｔ18:45", unreadable},
        // Range bounds.
        {u"0100-01-02", local(100, 1, 2)},
        {u"0099-12-31", unreadable},
        {u"99-12-31", unreadable},
        {u"9999-12-31 23:59:59", local(9999, 12, 31, 23, 59, 59)},
        {u"2024-00-10", unreadable},
        {u"2024-12-10", local(2024, 12, 10)},
        {u"2024-13-10", unreadable},
        {u"2024-01-00", unreadable},
        {u"2024-01-31", local(2024, 1, 31)},
        {u"2024-01-32", unreadable},
        {u"2024-04-30", local(2024, 4, 30)},
        {u"2024-04-31", unreadable},
        {u"2024-08-01 23:00", local(2024, 8, 1, 23)},
        {u"2024-08-01 24:00", unreadable},
        {u"2024-08-01 00:59:59", local(2024, 8, 1, 0, 59, 59)},
        {u"2024-08-01 00:60", unreadable},
        {u"2024-08-01 00:00:60", unreadable},
        // February 29.
        {u"2024-02-29", local(2024, 2, 29)},
        {u"2024-02-30", unreadable},
        {u"2023-02-29", unreadable},
        {u"2100-02-29", unreadable},
        {u"2000-02-29", local(2000, 2, 29)},
        {u"2100-02-28", local(2100, 2, 28)},
        // Not of the grammar.
        {u"", unreadable},
        {u"未填写", unreadable},
        {u"2024年08月01日 18:45", unreadable},
        {u"2024-08-01  18:45", unreadable},
        {u"2024-08-01 18:45:30x", unreadable},
        {u"2024-08-01 18:45:30 ", unreadable},
        {u"2024080118453099", unreadable},
        {u" 2024-08-01", unreadable},
        {u"日18时45分", unreadable},
        {u"2024年08月01日00时00分", local(2024, 8, 1)},
        {u"٢٠٢٤-08-01", unreadable},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        const QDateTime read = DateTimeText(text);
        EXPECT_TRUE(read.isValid());
        EXPECT_EQ(read, c.expected) << read.toString(Qt::ISODate).toStdString();
    }
    EXPECT_EQ(unreadable, local(100, 1, 1));
}

TEST(DateTimeText, SkippedWallClockTimeLandsBehindTheGap)
{
#if defined(Q_OS_WIN)
    // The C runtime of Windows reads only a fixed offset from TZ, with US daylight-saving rules; the
    // zone of a Windows process comes from the system settings.
    GTEST_SKIP() << "TZ cannot name a zone with its own daylight-saving rules on Windows";
#endif
    ScopedTimeZone berlin("Europe/Berlin");
    // 2024-03-31 02:00 to 03:00 does not exist there.
    const QDateTime read = DateTimeText(QStringLiteral("2024-03-31 02:30"));
    ASSERT_TRUE(read.isValid());
    EXPECT_EQ(read, local(2024, 3, 31, 3, 30));
    EXPECT_EQ(DateTimeText(QStringLiteral("2024-03-31 01:59")).secsTo(read), 31 * 60);
    // The phases' cheaper reading lands on the same moment, in the gap and beside it.
    for (const char* text : {"2024-03-31 02:30", "2024-03-31 01:59", "2024-10-27 12:00"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(secondsSinceEpochOf(QString::fromLatin1(text)),
                  DateTimeText(QString::fromLatin1(text)).toMSecsSinceEpoch() / 1000);
    }
}

// Every form a calendar copy, a hand-written file or the user can store: the editor's own form keeps the
// result it has always had, every other readable text becomes the canonical text of its time, and a
// text that nothing reads stays as typed.
TEST(NormaliseEventTime, GivesEveryReadableTextItsCanonicalFormAndLeavesTheRestAlone)
{
    struct Case
    {
        const char16_t* text;
        const char16_t* canonical;
        QDateTime moment;
    };
    const Case cases[] = {
        // The editor's form, as typed: date, hour and minute kept as they were written.
        {u"2024年08月01日 18:45", u"2024年08月01日18时45分", local(2024, 8, 1, 18, 45)},
        {u"2024年8月1日 9:05", u"2024年8月1日9时05分", local(2024, 8, 1, 9, 5)},
        {u"2024年8月1日", u"2024年8月1日00时00分", local(2024, 8, 1)},
        // Its variants: a full-width colon, an ideographic space, no blank or two, seconds.
        {u"2024年08月01日 18：45", u"2024年08月01日18时45分", local(2024, 8, 1, 18, 45)},
        {u"2024年08月01日　18:45", u"2024年08月01日18时45分", local(2024, 8, 1, 18, 45)},
        {u"2024年8月1日18:45", u"2024年8月1日18时45分", local(2024, 8, 1, 18, 45)},
        {u"2024年08月01日  18:45", u"2024年08月01日18时45分", local(2024, 8, 1, 18, 45)},
        {u"2024年08月01日 18:45:30", u"2024年08月01日18时45分", local(2024, 8, 1, 18, 45)},
        // The calendars' and other readable forms become the canonical text of their time.
        {u"2026-12-18 10:00", u"2026年12月18日10时00分", local(2026, 12, 18, 10)},
        {u"2026/12/01 08:00", u"2026年12月01日08时00分", local(2026, 12, 1, 8)},
        {u"2026/12/1", u"2026年12月01日00时00分", local(2026, 12, 1)},
        {u"2026.12.01 08:00:59", u"2026年12月01日08时00分", local(2026, 12, 1, 8)},
        {u"20261201", u"2026年12月01日00时00分", local(2026, 12, 1)},
        {u"２０２６－１２－１８　１０：００", u"2026年12月18日10时00分", local(2026, 12, 18, 10)},
        // The canonical form stays as it is, however it was written.
        {u"2024年08月01日18时45分", u"2024年08月01日18时45分", local(2024, 8, 1, 18, 45)},
        {u"2024年8月1日9时05分", u"2024年8月1日9时05分", local(2024, 8, 1, 9, 5)},
        // Nothing reads these: they stay as typed, never cut into a fragment.
        {u"未知", u"未知", unreadable},
        {u"待定", u"待定", unreadable},
        {u"日", u"日", unreadable},
        {u"日 18:45", u"日 18:45", unreadable},
        {u"2024年13月01日 10:00", u"2024年13月01日 10:00", unreadable},
        {u"2024-08-01T18:45", u"2024-08-01T18:45", unreadable},
        // No time at all.
        {u"未填写", u"", unreadable},
        {u"", u"", unreadable},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        const NormalisedEventTime n = normaliseEventTime(text);
        EXPECT_EQ(n.text, QString::fromUtf16(c.canonical));
        // The date part is the canonical text's up to its first "日".
        EXPECT_EQ(n.datePart, n.text.left(n.text.indexOf(u'日') < 0 ? 0 : n.text.indexOf(u'日')));
        // The canonical text reads as the time the text names, and reading it again changes nothing.
        EXPECT_EQ(DateTimeText(n.text), c.moment);
        EXPECT_EQ(eventTimeMoment(text), c.moment);
        EXPECT_EQ(secondsSinceEpochOf(n.text),
                  c.moment == unreadable ? std::nullopt : std::optional(c.moment.toMSecsSinceEpoch() / 1000));
        EXPECT_EQ(normaliseEventTime(n.text).text, n.text);
    }
}

class ClockedTest : public ::testing::Test
{
protected:
    void TearDown() override { Clock::setFixedNowForTesting({}); }
};

TEST_F(ClockedTest, MinutesUntilTruncatesTowardZeroFromNowToTheSecond)
{
    // Now is 12:00:00 and a half; the half second does not count.
    Clock::setFixedNowForTesting(QDateTime(QDate(2024, 8, 1), QTime(12, 0, 0, 500)));
    const QDateTime now = local(2024, 8, 1, 12);
    const struct
    {
        qint64 seconds;
        qint64 minutes;
    } cases[] = {{0, 0},    {59, 0},    {60, 1},    {119, 1},   {120, 2},      {-59, 0},
                 {-60, -1}, {-119, -1}, {-120, -2}, {3599, 59}, {86400, 1440}, {-86400, -1440}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(minutesUntil(now.addSecs(c.seconds)), c.minutes);
    }
    EXPECT_LT(minutesUntil(unreadable), -1'000'000'000);
    EXPECT_GT(minutesUntil(local(9999, 12, 31, 23, 59)), qint64(INT_MAX));
}

class EventStatusTest : public ClockedTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(program.dataPath()));
        Clock::setFixedNowForTesting(base);
    }

    // A time `minutes` from the base moment, in the form the editor asks for.
    QString at(int minutes) const
    {
        return base.addSecs(minutes * 60LL).toString(QStringLiteral("yyyy年MM月dd日 HH:mm"));
    }

    const QDateTime base = local(2024, 8, 1, 12);
    TempProgramDirectory program;
};

TEST_F(EventStatusTest, FirstPhaseWhoseTestPassesIsStoredAndAnUndeterminedOneLeavesTheStoredValue)
{
    const QString notFilled = QStringLiteral("未填写");
    struct Case
    {
        const char* label;
        QString s, e, b, f;
        int clockShiftSeconds;
        QString expected;
    };
    const Case cases[] = {
        {"all empty", {}, {}, {}, {}, 0, {}},
        {"all not filled", notFilled, notFilled, notFilled, notFilled, 0, {}},
        {"only end, past", {}, {}, {}, at(-60), 0, StatusTexts::competitionOver},
        {"only end, ahead", notFilled, notFilled, notFilled, at(60), 0, {}},
        {"start ahead wins over later times", at(60), at(-60), at(-120), at(-180), 0,
         StatusTexts::registrationNotOpen},
        {"registration open", at(-60), at(60), {}, {}, 0, StatusTexts::registrationOpen},
        {"open needs a start", {}, at(60), at(120), at(180), 0, {}},
        {"closed without a start", {}, at(-60), at(1440), {}, 0, StatusTexts::registrationClosed},
        {"closed needs a competition start", at(-120), at(-60), {}, at(60), 0, {}},
        {"running without registration times", {}, {}, at(-60), at(60), 0, StatusTexts::competitionRunning},
        {"running needs an end", {}, {}, at(-60), {}, 0, {}},
        {"over", at(-300), at(-240), at(-120), at(-60), 0, StatusTexts::competitionOver},
        {"end before start", {}, {}, at(-60), at(-120), 0, StatusTexts::competitionOver},
        {"start 60 s ahead", at(0), at(60), {}, {}, -60, StatusTexts::registrationNotOpen},
        {"start 30 s ahead", at(0), at(60), {}, {}, -30, {}},
        {"start 30 s past", at(0), at(60), {}, {}, 30, {}},
        {"start 60 s past", at(0), at(60), {}, {}, 60, StatusTexts::registrationOpen},
        {"the calendar's forms are read", QStringLiteral("2024-07-01 18:45"),
         QStringLiteral("2024/8/2 18:45"), QStringLiteral("2030-08-01 18:45"),
         QStringLiteral("2030-08-02 18:45"), 0, StatusTexts::registrationOpen},
        {"nothing readable", QStringLiteral("待定"), QStringLiteral("未知"), {}, {}, 0, {}},
        {"unreadable date counts as long past",
         QStringLiteral("2024年13月01日 10:00"),
         at(60),
         {},
         {},
         0,
         StatusTexts::registrationOpen},
        {"unknown end counts as long past",
         {},
         {},
         at(-60),
         QStringLiteral("未知"),
         0,
         StatusTexts::competitionOver},
    };
    const QString previous = QStringLiteral("旧状态");
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString name = QStringLiteral("赛事%1").arg(++index);
        EventStore::writeEventField(name, EventKeys::比赛状态, previous);
        Clock::setFixedNowForTesting(base.addSecs(c.clockShiftSeconds));

        EventTimes times{c.s, c.e, c.b, c.f};
        EXPECT_EQ(computeEventStatus(name, times), c.expected);
        EXPECT_EQ(EventStore::readEventField(name, EventKeys::比赛状态),
                  c.expected.isEmpty() ? previous : c.expected);
    }
}

TEST_F(EventStatusTest, CallerTimesBecomeCanonical)
{
    EventTimes times{QStringLiteral("未填写"),
                     QStringLiteral("2024年08月01日 18:45"),
                     QStringLiteral("2024-08-01 18:45"),
                     {}};
    // The deadline and the start both lie ahead of now (12:00) and no registration start is given: no
    // phase.
    EXPECT_EQ(computeEventStatus(QStringLiteral("甲"), times), QString());
    EXPECT_EQ(
        times,
        (EventTimes{
            {}, QStringLiteral("2024年08月01日18时45分"), QStringLiteral("2024年08月01日18时45分"), {}}));
    // Nothing found, nothing written: the event was not even created.
    EXPECT_TRUE(EventStore::listEvents().isEmpty());
}
