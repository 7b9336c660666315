#pragma once

#include "core/competition/CompetitionSheet.h"
#include "core/competition/EventTimes.h"
#include "core/competition/StatusTexts.h"

#include <QString>

// One entry of the domestic calendar, all texts as the feed gives them; a missing value is empty.
struct DomesticCompetition
{
    QString name; // 比赛名称
    QString link; // 比赛链接
    QString type; // 比赛类型
    EventTimes times; // bmks (报名开始), bmjz (报名截止), bsks (比赛开始), bsjs (比赛结束), unchanged
    QString readmore; // 其他说明
    QString status;   // the raw status code, "0" to "4" in a sound feed

    bool operator==(const DomesticCompetition&) const = default;
};

// One entry of the international calendar, keyed by the feed's own Chinese names.
struct InternationalCompetition
{
    QString 比赛名称;
    QString 比赛时间;
    QString 比赛形式;
    QString 比赛链接;
    QString 比赛标志;
    QString 比赛权重;
    QString 赛事主办;
    QString 比赛ID;
    QString 比赛状态; // shown unchanged; "oncoming" and "nowrunning" are counted on the home page

    bool operator==(const InternationalCompetition&) const = default;
};

// The phase text of a domestic status code "0" to "4"; empty for any other code.
inline QString statusTextOfCode(const QString& code)
{
    if (code == u"0")
        return StatusTexts::registrationNotOpen;
    if (code == u"1")
        return StatusTexts::registrationOpen;
    if (code == u"2")
        return StatusTexts::registrationClosed;
    if (code == u"3")
        return StatusTexts::competitionRunning;
    if (code == u"4")
        return StatusTexts::competitionOver;
    return {};
}

// The domestic detail window's texts of a domestic competition.
CompetitionSheet sheetOf(const DomesticCompetition& competition);

// The copy texts of a domestic and an international competition (CR LF between lines, none at the end).
QString domesticCopyText(const DomesticCompetition& competition);
QString internationalCopyText(const InternationalCompetition& competition);
