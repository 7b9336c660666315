/*
 * Tests how an international competition becomes a personal sheet. splitCompetitionTime breaks the
 * time text into start and end. personalCopyOf copies the name, type and link, fills the
 * competition times from that split, leaves the registration times unfilled and builds the notes
 * from the organiser and the weight.
 */
#include "core/calendars/InternationalCopy.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(CompetitionTimeSplit, SplitsAtTheBlankedDashAndKeepsOnlyReadableParts)
{
    struct Case
    {
        const char* label;
        QString text;
        CompetitionTimeSplit expected;
    };
    const QString start = u"2026年12月14日 02:00"_s;
    const QString end = u"2026年12月16日 02:00"_s;
    const QString none = u"未填写"_s;
    // A separator is a dash with a blank, ASCII or U+3000, on its left. A part that does not read
    // as a date and time becomes 未填写. For example, start - end - end splits at the first
    // separator, and the remaining end - end does not read as a single time.
    const Case cases[] = {
        {"both parts readable", start + u" - "_s + end, {start, end}},
        {"the end missing", start + u" - "_s, {start, none}},
        {"the end missing, no blank after the dash", start + u" -"_s, {start, none}},
        {"the start missing", u" - "_s + end, {none, end}},
        {"an unreadable start", u"待定 - "_s + end, {none, end}},
        {"a start on a day that does not exist", u"2026年02月30日 10:00 - "_s + end, {none, end}},
        {"a start alone", start, {start, none}},
        {"no blanks around the dash: no separator, and the whole text reads as no time",
         start + u"-"_s + end,
         {none, none}},
        {"extra blanks, kept out of the parts", u"  "_s + start + u"   -   "_s + end + u"  "_s, {start, end}},
        {"ideographic blanks", start + u"\u3000-\u3000"_s + end, {start, end}},
        {"dashes inside the dates",
         u"2026-12-14 02:00 - 2026-12-16 02:00"_s,
         {u"2026-12-14 02:00"_s, u"2026-12-16 02:00"_s}},
        {"only the first separator splits", start + u" - "_s + end + u" - "_s + end, {start, none}},
        {"empty", u""_s, {none, none}},
        {"a dash alone", u"-"_s, {none, none}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Compared as std::string so that a mismatch prints both texts.
        const CompetitionTimeSplit split = splitCompetitionTime(c.text);
        EXPECT_EQ(split.start.toStdString(), c.expected.start.toStdString());
        EXPECT_EQ(split.end.toStdString(), c.expected.end.toStdString());
    }
}

TEST(PersonalCopyOf, TakesTheNameTypeLinkAndSplitTimesAndNamesOrganiserAndWeight)
{
    InternationalCompetition competition;
    competition.比赛名称 = u"Kestrel Finals 2026"_s;
    competition.比赛时间 = u"2026年12月12日 16:00 - 2026年12月14日 16:00"_s;
    competition.比赛形式 = u"Attack-Defense"_s;
    competition.比赛链接 = u"https://kestrel.ctf.example.org/"_s;
    competition.比赛标志 = u"https://logos.example.net/ctf/2864.png"_s;
    competition.比赛权重 = u"55.37"_s;
    competition.赛事主办 = u"Kestrel Security Club"_s;
    competition.比赛ID = u"2864"_s;
    competition.比赛状态 = u"nowrunning"_s;

    // The logo, ID and status are set but do not show up in any checked field of the copy.
    const CompetitionSheet copy = personalCopyOf(competition);
    EXPECT_EQ(copy.name, u"Kestrel Finals 2026"_s);
    EXPECT_EQ(copy.type, u"Attack-Defense"_s);
    EXPECT_EQ(copy.link, u"https://kestrel.ctf.example.org/"_s);
    EXPECT_EQ(copy.times.registrationStart, u"未填写"_s);
    EXPECT_EQ(copy.times.registrationEnd, u"未填写"_s);
    EXPECT_EQ(copy.times.competitionStart, u"2026年12月12日 16:00"_s);
    EXPECT_EQ(copy.times.competitionEnd, u"2026年12月14日 16:00"_s);
    // The 主办 and 权重 entries are joined by a full-width semicolon.
    EXPECT_EQ(copy.notes, u"主办：Kestrel Security Club；权重：55.37"_s);

    // A missing organiser or weight is left out of the notes rather than shown empty.
    struct Case
    {
        QString organiser;
        QString weight;
        QString notes;
    };
    // A weight of one blank counts as missing, like an empty one; with both missing, the notes are
    // empty.
    const Case cases[] = {
        {u""_s, u"25"_s, u"权重：25"_s},
        {u"Team Northlight"_s, u" "_s, u"主办：Team Northlight"_s},
        {u""_s, u""_s, u""_s},
    };
    for (const Case& c : cases) {
        competition.赛事主办 = c.organiser;
        competition.比赛权重 = c.weight;
        EXPECT_EQ(personalCopyOf(competition).notes, c.notes);
    }
}

} // namespace
