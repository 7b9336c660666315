/*
 * Turns competition records into the texts of the detail window and of the copy action. A domestic
 * record goes through its CompetitionSheet. An international record fills a fixed nine-line
 * template.
 */
#include "core/calendars/Competition.h"

CompetitionSheet sheetOf(const DomesticCompetition& c)
{
    // The fields go in the order CompetitionSheet takes them. The raw status code is not among
    // them.
    return {c.name, c.link, c.type, c.times, c.readmore};
}

QString domesticCopyText(const DomesticCompetition& competition)
{
    return competitionSheetText(sheetOf(competition));
}

QString internationalCopyText(const InternationalCompetition& c)
{
    // Each placeholder is paired with the record field of the same bracketed name, one field per
    // template line.
    return fillTemplate(
        QStringLiteral("比赛名称：[比赛名称]\r\n比赛时间：[比赛时间]\r\n比赛形式：[比赛形式]\r\n"
                       "比赛链接：[比赛链接]\r\n比赛标志：[比赛标志]\r\n比赛权重：[比赛权重]\r\n"
                       "赛事主办：[赛事主办]\r\n比赛ID：[比赛ID]\r\n比赛状态：[比赛状态]"),
        {
            {QStringLiteral("[比赛名称]"), c.比赛名称},
            {QStringLiteral("[比赛时间]"), c.比赛时间},
            {QStringLiteral("[比赛形式]"), c.比赛形式},
            {QStringLiteral("[比赛链接]"), c.比赛链接},
            {QStringLiteral("[比赛标志]"), c.比赛标志},
            {QStringLiteral("[比赛权重]"), c.比赛权重},
            {QStringLiteral("[赛事主办]"), c.赛事主办},
            {QStringLiteral("[比赛ID]"), c.比赛ID},
            {QStringLiteral("[比赛状态]"), c.比赛状态},
        });
}
