/*
 * Fills placeholders into template text in a fixed order. competitionSheetText supplies the fixed
 * eight-line template and passes each sheet field to fillTemplate in line order.
 */
#include "core/competition/CompetitionSheet.h"

QString fillTemplate(QString text, const QList<std::pair<QString, QString>>& placeholders)
{
    // text is a copy, so the caller's template is never changed.
    for (const auto& [placeholder, value] : placeholders)
        text.replace(placeholder, value, Qt::CaseSensitive);
    return text;
}

QString competitionSheetText(const CompetitionSheet& sheet)
{
    // Since replacement runs in order, a name holding "[比赛链接]" gets the link put into it, while
    // notes holding an earlier placeholder keep it as written.
    return fillTemplate(
        QStringLiteral("比赛名称：[比赛名称]\r\n比赛链接：[比赛链接]\r\n比赛类型：[比赛类型]\r\n"
                       "报名开始：[报名开始]\r\n报名截止：[报名截止]\r\n比赛开始：[比赛开始]\r\n"
                       "比赛结束：[比赛结束]\r\n其他说明：[其他说明]"),
        {
            {QStringLiteral("[比赛名称]"), sheet.name},
            {QStringLiteral("[比赛链接]"), sheet.link},
            {QStringLiteral("[比赛类型]"), sheet.type},
            {QStringLiteral("[报名开始]"), sheet.times.registrationStart},
            {QStringLiteral("[报名截止]"), sheet.times.registrationEnd},
            {QStringLiteral("[比赛开始]"), sheet.times.competitionStart},
            {QStringLiteral("[比赛结束]"), sheet.times.competitionEnd},
            {QStringLiteral("[其他说明]"), sheet.notes},
        });
}
