#pragma once

#include "core/calendars/Competition.h"
#include "core/competition/CompetitionSheet.h"

#include <QString>

// The two times of an international competition's 比赛时间, which the calendar gives as
// "<start> - <end>" (for example "2026年12月14日 02:00 - 2026年12月16日 02:00").
struct CompetitionTimeSplit
{
    QString start;
    QString end;

    bool operator==(const CompetitionTimeSplit&) const = default;
};

// Splits 比赛时间 at its first "-" that has blanks on both sides (any number of blanks, ideographic ones
// too; a "-" inside a date such as "2026-12-14" has none), or on one side when the text begins or ends
// with it there ("2026年12月14日 02:00 -": a time missing). Each part is kept as written, without its
// surrounding blanks, when the time reader reads it (eventTimeMoment), and is "未填写" otherwise. A text
// without that separator is a start alone; the end is then "未填写".
CompetitionTimeSplit splitCompetitionTime(const QString& text);

// What "添加到我的赛事" stores for an international competition: its name, the two parts of 比赛时间
// as 比赛开始 and 比赛结束, 比赛形式 as the type, its link, notes naming the organiser and the weight
// ("主办：X；权重：Y", a missing one left out) and "未填写" for both registration times.
CompetitionSheet personalCopyOf(const InternationalCompetition& competition);
