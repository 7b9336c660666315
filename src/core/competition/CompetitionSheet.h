#pragma once

#include "core/competition/EventTimes.h"

#include <QList>
#include <QString>
#include <utility>

// The eight texts of a competition that the domestic detail window shows: a domestic calendar entry or
// one of the user's own events. The same texts, filled into one template, are the detail window's copy
// text and an event's sheet file.
struct CompetitionSheet
{
    QString name;     // 比赛名称
    QString link;     // 比赛链接
    QString type;     // 比赛类型
    EventTimes times; // 报名开始, 报名截止, 比赛开始, 比赛结束
    QString notes;    // 其他说明

    bool operator==(const CompetitionSheet&) const = default;
};

// Fills a template: each placeholder in turn, in the order given, is replaced everywhere in the text
// built so far by its value (exact case). A value that holds a later placeholder is therefore replaced
// as well.
QString fillTemplate(QString text, const QList<std::pair<QString, QString>>& placeholders);

// "比赛名称：[比赛名称]\r\n比赛链接：[比赛链接]\r\n … 其他说明：[其他说明]" filled with fillTemplate, the
// placeholders in that order (CR LF between lines, none at the end).
QString competitionSheetText(const CompetitionSheet& sheet);
