/*
 * Checks the copy texts built from domestic and international competition records. Each text is
 * its template's "label：value" lines joined by CR LF with no trailing break: eight lines for a
 * domestic record, nine for an international one. The cases show the fill order. A "[field]"
 * placeholder inside a value is replaced only when that field comes later in the template than the
 * line holding it. A placeholder for a field the template lacks is kept as written.
 */
#include "core/calendars/Competition.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(CopyTemplates, FillEachPlaceholderInTemplateOrder)
{
    // One expectation: `line` is the index into the text split at CR LF, and `expected` is that
    // whole line.
    struct Case
    {
        const char* label;
        QString text;
        int line;
        QString expected;
    };
    DomesticCompetition laterPlaceholder;
    laterPlaceholder.name = u"A[比赛链接]B[比赛状态]"_s;
    laterPlaceholder.link = u"L"_s;
    DomesticCompetition ownPlaceholder;
    ownPlaceholder.name = u"[比赛名称]"_s;
    DomesticCompetition noteFirst;
    noteFirst.name = u"[其他说明]"_s;
    noteFirst.readmore = u"R"_s;
    DomesticCompetition earlierPlaceholder;
    earlierPlaceholder.readmore = u"[比赛类型]"_s;
    earlierPlaceholder.type = u"T"_s;
    InternationalCompetition global;
    global.比赛名称 = u"x[比赛状态]"_s;
    global.比赛状态 = u"oncoming"_s;

    const Case cases[] = {
        {"later placeholder in a name", domesticCopyText(laterPlaceholder), 0, u"比赛名称：ALB[比赛状态]"_s},
        {"a name that is its own placeholder", domesticCopyText(ownPlaceholder), 0,
         u"比赛名称：[比赛名称]"_s},
        {"the last placeholder in a name", domesticCopyText(noteFirst), 0, u"比赛名称：R"_s},
        {"an earlier placeholder in the notes", domesticCopyText(earlierPlaceholder), 7,
         u"其他说明：[比赛类型]"_s},
        {"international later placeholder", internationalCopyText(global), 0, u"比赛名称：xoncoming"_s},
        {"international empty field", internationalCopyText(global), 7, u"比赛ID："_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(c.text.endsWith(u'\n'));
        // Every line break must be part of a CR LF pair; a bare LF would make the counts differ.
        EXPECT_EQ(c.text.count(u'\n'), c.text.count(u"\r\n"_s));
        EXPECT_EQ(c.text.split(u"\r\n"_s).value(c.line), c.expected);
    }
    // A default-constructed record still yields every label with an empty value, in template
    // order.
    EXPECT_EQ(domesticCopyText({}), u"比赛名称：\r\n比赛链接：\r\n比赛类型：\r\n报名开始：\r\n报名截止：\r\n"
                                    u"比赛开始：\r\n比赛结束：\r\n其他说明："_s);
    EXPECT_EQ(internationalCopyText({}).split(u"\r\n"_s).size(), 9);
}

} // namespace
