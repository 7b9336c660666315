// The rules behind the lists' search row, order and "when" texts, without a display.
#include "core/competition/CompetitionTiming.h"
#include "core/competition/ListOrder.h"
#include "core/competition/ListSearch.h"
#include "tests/support/ScopedTimeZone.h"

#include <QDateTime>
#include <QTimeZone>
#include <ctime>
#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;

// Failures show texts as text.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

struct SearchRow
{
    QString name, organiser, type, link;
};

// A small list as the calendars give it: Chinese and Latin names, a full-width name, organisers, links.
const SearchRow searchRows[] = {
    {u"第三届星河杯网络安全挑战赛"_s, {}, u"线上赛"_s, u"https://xinghe-cup.example.com/"_s},
    {u"2026 青岚CTF冬季联赛"_s, {}, u"线上赛"_s, u"https://qinglan.example.org/winter"_s},
    {u"Aurora Borealis CTF 2026"_s, u"Team Northlight"_s, u"Jeopardy"_s, u"https://aurora.example.org/"_s},
    {u"ＡＢＣ杯（决赛）"_s, {}, u"线下赛"_s, u"https://abc.example.net/"_s},
    {u"Kestrel Finals"_s, u"Kestrel Security Club"_s, u"Attack-Defense"_s,
     u"https://kestrel.ctf.example.org/"_s},
    {u"Saltmarsh"_s, u"Salt"_s, u"Jeopardy"_s, u"https://salt.example/"_s},
};

// Builds one ListQuery from the typed text and keeps, in searchRows order, the name of every row
// it matches. The expected lists in the cases therefore follow the array order: for "CTF" that is
// qinglan, then aurora, then kestrel.
QStringList matchingNames(const QString& typed)
{
    const ListQuery query(typed);
    QStringList names;
    for (const SearchRow& row : searchRows) {
        // The key is made from all four fields, so a word can be found in any of them. For
        // example, "Kestrel Finals" has no CTF in its name and is found for "CTF" only through its
        // link kestrel.ctf.example.org.
        if (query.matches(searchKeyOf({row.name, row.organiser, row.type, row.link})))
            names << row.name;
    }
    return names;
}

} // namespace

// Each case pairs a typed search with the names it must find; the label is streamed into the
// failure message so a failing case can be told apart.
TEST(ListSearch, MatchesEveryWordInNameOrganiserTypeOrLinkWhateverTheCaseOrWidth)
{
    // All names in array order: what an empty search or one made only of blanks must return.
    QStringList everything;
    for (const SearchRow& row : searchRows)
        everything << row.name;
    // Names reused by several cases, copied from searchRows so the comparison is exact.
    const QString aurora = u"Aurora Borealis CTF 2026"_s;
    const QString kestrel = u"Kestrel Finals"_s;
    const QString qinglan = u"2026 青岚CTF冬季联赛"_s;
    const QString abc = u"ＡＢＣ杯（决赛）"_s;
    struct Case
    {
        const char* label;
        QString typed;
        QStringList expected;
    };
    // "example.org" finds only the three rows whose links are under that domain; example.com,
    // example.net and salt.example are left out. "marshsalt" would appear if the name "Saltmarsh"
    // and the organiser "Salt" were joined, so its empty result shows that fields are matched
    // apart. The ideographic space U+3000 counts as a blank both between words and in the
    // all-blank case.
    const Case cases[] = {
        {"a name, in its own case", u"CTF"_s, {qinglan, aurora, kestrel}},
        {"a name, in another case", u"ctf"_s, {qinglan, aurora, kestrel}},
        {"full-width letters find half-width ones", u"ＣＴＦ"_s, {qinglan, aurora, kestrel}},
        {"half-width letters find full-width ones", u"abc"_s, {abc}},
        {"full-width brackets and digits", u"(决赛)"_s, {abc}},
        {"several words, all required", u"星河 线上"_s, {u"第三届星河杯网络安全挑战赛"_s}},
        {"several words, one missing", u"星河 线下"_s, {}},
        {"the ideographic space separates words", u"青岚　线上赛"_s, {qinglan}},
        {"an organiser", u"northlight"_s, {aurora}},
        {"two words of an organiser", u"security CLUB"_s, {kestrel}},
        {"a type", u"attack-defense"_s, {kestrel}},
        {"a link", u"example.org"_s, {qinglan, aurora, kestrel}},
        {"a word is never found across two fields", u"marshsalt"_s, {}},
        {"no match", u"nothing-like-this"_s, {}},
        {"an empty search shows everything", u""_s, everything},
        {"blanks alone show everything", u"  　 "_s, everything},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchingNames(c.typed), c.expected) << c.label;
}

// The result order can only come from orderedPhases, because the input is a QSet and has no order.
// The expected list puts the two Chinese phases and oncoming, nowrunning, finished first. Then
// come cancelled and postponed in text order. The null string in the set is dropped.
TEST(ListOrder, PhasesFollowACompetitionsLifeThenOtherWordsByText)
{
    const QSet<QString> present = {u"finished"_s, u"oncoming"_s,   u"postponed"_s, u"比赛进行中"_s,
                                   QString(),     u"nowrunning"_s, u"cancelled"_s, u"报名未开始"_s};
    EXPECT_EQ(ListOrder::orderedPhases(present),
              (QList<QString>{u"报名未开始"_s, u"比赛进行中"_s, u"oncoming"_s, u"nowrunning"_s, u"finished"_s,
                              u"cancelled"_s, u"postponed"_s}));
}

TEST(CompetitionTiming, SaysHowFarTheCompetitionIsFromNow)
{
    // A fixed instant, 2026-12-10 12:00 UTC, with every time given as seconds from it. whenText
    // then depends only on the offsets and not on the machine's zone.
    const qint64 now = QDateTime(QDate(2026, 12, 10), QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
    // Turns an offset into an absolute optional time; a negative offset lies in the past.
    const auto at = [now](qint64 seconds) { return std::optional<qint64>(now + seconds); };
    constexpr qint64 minute = 60;
    constexpr qint64 hour = 60 * minute;
    constexpr qint64 day = 24 * hour;
    const std::optional<qint64> none;
    struct Case
    {
        const char* label;
        CompetitionTiming timing; // registration start, registration end, competition start, end
        QString expected;
    };
    // Minutes round up: 59 min 30 s is 3570 s, rounded to 60 min, and shown as "1小时" with no zero
    // minutes. 30 s becomes one minute. A start equal to now already counts as running. Once
    // registration has closed and the start is known, only the start is shown. A
    // default-constructed timing yields a null QString.
    const Case cases[] = {
        {"starts in days and hours", {none, none, at(3 * day + 5 * hour), at(4 * day)}, u"3天5小时后开始"_s},
        {"a unit of zero is left out", {none, none, at(3 * day), none}, u"3天后开始"_s},
        {"hours and minutes under a day", {none, none, at(90 * minute), none}, u"1小时30分钟后开始"_s},
        {"rounded up to the minute", {none, none, at(59 * minute + 30), none}, u"1小时后开始"_s},
        {"seconds away is a minute away", {none, none, at(30), none}, u"1分钟后开始"_s},
        {"running", {none, none, at(-hour), at(10 * hour)}, u"进行中，剩余10小时"_s},
        {"running from this very second", {none, none, at(0), at(45 * minute)}, u"进行中，剩余45分钟"_s},
        {"started, end unknown", {none, none, at(-hour), none}, u"已开始"_s},
        {"over", {at(-9 * day), at(-5 * day), at(-2 * day), at(-day)}, u"已结束"_s},
        {"over, start unknown", {none, none, none, at(-minute)}, u"已结束"_s},
        {"registration opens later",
         {at(3 * day), at(8 * day), at(10 * day), at(11 * day)},
         u"报名3天后开始，比赛10天后开始"_s},
        {"registration open, competition unknown",
         {at(-day), at(2 * day + 5 * hour), none, none},
         u"报名2天5小时后截止"_s},
        {"registration open, deadline alone",
         {none, at(2 * day), at(5 * day + 3 * hour), none},
         u"报名2天后截止，比赛5天3小时后开始"_s},
        {"registration closed, competition ahead",
         {at(-9 * day), at(-day), at(day), at(2 * day)},
         u"1天后开始"_s},
        {"registration closed, nothing else known", {at(-9 * day), at(-day), none, none}, u"报名已截止"_s},
        {"only the end, ahead", {none, none, none, at(2 * day)}, u"2天后结束"_s},
        {"nothing known", {}, QString()},
    };
    // Each case compares the whole text against the same now.
    for (const Case& c : cases)
        EXPECT_EQ(whenText(c.timing, now), c.expected) << c.label;
}

TEST(CompetitionTiming, ReadsTheFourTimesInLocalTime)
{
    // ScopedTimeZone sets the process zone for the test's duration. local() builds the expected
    // values in that same zone, so the texts must be read as local wall-clock times.
    const ScopedTimeZone zone("Europe/Berlin");
    const auto local = [](int y, int mo, int d, int h, int mi) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi)).toSecsSinceEpoch();
    };
    // The calendars' forms, the editor's, the canonical one; "未填写" and unreadable texts are unknown.
    const CompetitionTiming timing = timingOfTimes(
        {u"2026年12月01日 09:00"_s, u"2026-12-05 10:00"_s, u"2026年12月06日09时30分"_s, u"未填写"_s});
    EXPECT_EQ(timing.registrationStart, local(2026, 12, 1, 9, 0));
    EXPECT_EQ(timing.registrationEnd, local(2026, 12, 5, 10, 0));
    EXPECT_EQ(timing.competitionStart, local(2026, 12, 6, 9, 30));
    EXPECT_EQ(timing.competitionEnd, std::nullopt);
    // All four texts are unreadable, so no field is filled. Month 13 is rejected instead of
    // rolling over into the next year.
    EXPECT_TRUE(timingOfTimes({u"待定"_s, {}, u"2026年13月01日 09:00"_s, u"未知"_s}).isEmpty());
}

TEST(CompetitionTiming, ReadsAnInternationalPeriodInBeijingTimeWhateverTheLocalZone)
{
    // Expected instants are written in UTC. They are eight hours before the Beijing wall-clock
    // times in the period texts.
    const auto utc = [](int y, int mo, int d, int h, int mi) {
        return std::optional<qint64>(QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC).toSecsSinceEpoch());
    };
    const std::optional<qint64> none;
    struct Case
    {
        const char* label;
        QString period;
        std::optional<qint64> start, end;
    };
    // 16:00 in Beijing is 08:00 UTC. 00:30 on the 12th becomes 16:30 UTC on the 11th, so the date
    // moves back. An unreadable start still lets a readable end through.
    const Case cases[] = {
        {"the feed's form", u"2026年12月12日 16:00 - 2026年12月14日 16:00"_s, utc(2026, 12, 12, 8, 0),
         utc(2026, 12, 14, 8, 0)},
        {"dashed dates", u"2026-12-12 00:30 - 2026-12-13 00:30"_s, utc(2026, 12, 11, 16, 30),
         utc(2026, 12, 12, 16, 30)},
        {"a start alone", u"2026年07月01日 09:00"_s, utc(2026, 7, 1, 1, 0), none},
        {"an unreadable start", u"待定 - 2026年07月02日 09:00"_s, none, utc(2026, 7, 2, 1, 0)},
        {"nothing readable", u"TBA"_s, none, none},
        {"empty", QString(), none, none},
    };
    // The same table runs under three zones with unchanged expectations, which shows the local
    // zone has no effect on the parsed instants.
    for (const char* zoneName : {"Asia/Shanghai", "Europe/Berlin", "America/New_York"}) {
        const ScopedTimeZone zone(zoneName);
        for (const Case& c : cases) {
            const CompetitionTiming timing = timingOfPeriod(c.period);
            EXPECT_EQ(timing.competitionStart, c.start) << zoneName << ": " << c.label;
            EXPECT_EQ(timing.competitionEnd, c.end) << zoneName << ": " << c.label;
            // A period text only ever fills the competition fields, never registration.
            EXPECT_FALSE(timing.registrationStart || timing.registrationEnd) << c.label;
        }
    }
}

// The period is converted to the local zone, and the offset in force on the competition's own
// dates is appended.
TEST(CompetitionTiming, GivesThePeriodInLocalTimeWhereTheZoneIsNotBeijings)
{
    struct Case
    {
        const char* zone;
        bool keepsBeijingTime;
        QString period;
        QString local;
    };
    // Berlin in summer: 16:00 (+8) is 08:00 UTC, which is 10:00 (+2). The end, 04:00 on the 2nd,
    // is 20:00 UTC on the 1st, which is 22:00. New York: 08:00 on the 12th is 19:00 on the 11th.
    // Kolkata's half-hour offset gives 05:30. An unreadable end prints as "未知", and an unreadable
    // period gives a null text.
    const Case cases[] = {
        {"Asia/Shanghai", true, u"2026年12月12日 16:00 - 2026年12月14日 16:00"_s,
         u"2026年12月12日 16:00 - 2026年12月14日 16:00（UTC+08:00）"_s},
        {"Europe/Berlin", false, u"2026年12月12日 16:00 - 2026年12月14日 16:00"_s,
         u"2026年12月12日 09:00 - 2026年12月14日 09:00（UTC+01:00）"_s},
        // Summer time there: the offset of the competition's own dates counts.
        {"Europe/Berlin", false, u"2026年07月01日 16:00 - 2026年07月02日 04:00"_s,
         u"2026年07月01日 10:00 - 2026年07月01日 22:00（UTC+02:00）"_s},
        {"America/New_York", false, u"2026年12月12日 08:00 - 待定"_s,
         u"2026年12月11日 19:00 - 未知（UTC-05:00）"_s},
        {"Asia/Kolkata", false, u"2026年12月12日 08:00 - 2026年12月12日 20:00"_s,
         u"2026年12月12日 05:30 - 2026年12月12日 17:30（UTC+05:30）"_s},
        {"Europe/Berlin", false, u"待定"_s, QString()},
    };
    for (const Case& c : cases) {
        const ScopedTimeZone zone(c.zone);
        // Of these zones, only Asia/Shanghai is expected to keep Beijing time.
        EXPECT_EQ(localZoneKeepsBeijingTime(), c.keepsBeijingTime) << c.zone;
        EXPECT_EQ(localPeriodText(timingOfPeriod(c.period)), c.local)
            << c.zone << ": " << c.period.toStdString();
    }
}
