#include "core/competition/CompetitionSheet.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A sheet with the given fields set and the others empty.
CompetitionSheet sheetWith(std::initializer_list<std::pair<QString CompetitionSheet::*, QString>> fields)
{
    CompetitionSheet sheet;
    for (const auto& [field, value] : fields)
        sheet.*field = value;
    return sheet;
}

TEST(CompetitionSheet, FillsTheTemplateInPlaceholderOrder)
{
    struct Case
    {
        const char* label;
        CompetitionSheet sheet;
        int line;
        QString expected;
    };
    const Case cases[] = {
        {"later placeholder in a name",
         sheetWith({{&CompetitionSheet::name, u"A[比赛链接]B[未知]"_s}, {&CompetitionSheet::link, u"L"_s}}),
         0, u"比赛名称：ALB[未知]"_s},
        {"the last placeholder in a name",
         sheetWith({{&CompetitionSheet::name, u"[其他说明]"_s}, {&CompetitionSheet::notes, u"R"_s}}), 0,
         u"比赛名称：R"_s},
        {"an earlier placeholder in the notes",
         sheetWith({{&CompetitionSheet::type, u"T"_s}, {&CompetitionSheet::notes, u"[比赛类型]"_s}}), 7,
         u"其他说明：[比赛类型]"_s},
        {"placeholders match with exact case", sheetWith({{&CompetitionSheet::name, u"[比赛ID]x"_s}}), 0,
         u"比赛名称：[比赛ID]x"_s},
        {"the times in their lines",
         CompetitionSheet{{}, {}, {}, {{}, u"2024年08月01日18时45分"_s, {}, {}}, {}}, 4,
         u"报名截止：2024年08月01日18时45分"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(competitionSheetText(c.sheet).split(u"\r\n"_s).value(c.line), c.expected);
    }
    EXPECT_EQ(competitionSheetText({}),
              u"比赛名称：\r\n比赛链接：\r\n比赛类型：\r\n报名开始：\r\n报名截止：\r\n"
              u"比赛开始：\r\n比赛结束：\r\n其他说明："_s);
}

TEST(CompetitionSheet, FillTemplateReplacesEveryOccurrenceOfEachPlaceholderInTurn)
{
    EXPECT_EQ(fillTemplate(u"[a][b][a]"_s, {{u"[a]"_s, u"[b]"_s}, {u"[b]"_s, u"x"_s}}), u"xxx"_s);
    EXPECT_EQ(fillTemplate(u"[b][a]"_s, {{u"[b]"_s, u"[a]"_s}, {u"[a]"_s, u"y"_s}}), u"yy"_s);
    EXPECT_EQ(fillTemplate(u"[A]"_s, {{u"[a]"_s, u"z"_s}}), u"[A]"_s);
}

} // namespace
