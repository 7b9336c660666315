#pragma once

#include "core/competition/EventTimes.h"

#include <QString>
#include <optional>

// The international calendar gives its times in Beijing time, UTC+8, wherever the program runs.
inline constexpr int beijingOffsetSeconds = 8 * 3600;

// An event time read in local time (eventTimeMoment's reading), in seconds since the epoch;
// std::nullopt for "", "未填写" and a text that names no time.
std::optional<qint64> eventTimeSeconds(const QString& text);

// The moments of a competition's life as far as its texts name them, in seconds since the epoch: a
// time that is missing, "未填写" or unreadable is std::nullopt.
struct CompetitionTiming
{
    std::optional<qint64> registrationStart;
    std::optional<qint64> registrationEnd;
    std::optional<qint64> competitionStart;
    std::optional<qint64> competitionEnd;

    bool operator==(const CompetitionTiming&) const = default;
    bool isEmpty() const;
};

// The four times of a domestic calendar entry or of one of the user's events, read in local time by the
// program's one reading of event times (eventTimeMoment).
CompetitionTiming timingOfTimes(const EventTimes& times);

// An international 比赛时间, "<start> - <end>" (the start and the end separated by a blank, a hyphen and
// a blank, each read like an event time), in Beijing time. A text without the separator is a start
// alone.
struct PeriodTexts
{
    QString start;
    QString end;
};
PeriodTexts splitPeriod(const QString& period);
CompetitionTiming timingOfPeriod(const QString& period);

// How far the competition is from `now` (seconds since the epoch), in the first of these that applies:
// - the competition is over: "已结束";
// - it is running: "进行中，剩余10小时" ("已开始" when its end is unknown);
// - registration has not opened, or is open: "报名3天后开始" or "报名2天5小时后截止", followed by
//   "，比赛10天后开始" when the competition's start is known;
// - it starts later: "3天5小时后开始" ("2天后结束" when only its end is known);
// - registration has closed and nothing else is known: "报名已截止".
// "" when no time is known. Durations are rounded up to whole minutes and name the two largest units:
// "3天5小时", "5小时20分钟", "45分钟"; a unit of 0 is left out ("3天", "10小时").
QString whenText(const CompetitionTiming& timing, qint64 now);
QString durationText(qint64 seconds);

// The competition's period in the machine's own time zone, "2026年12月13日 09:00 - 2026年12月15日
// 09:00（UTC+01:00）", for a period given in Beijing time; the offset is the local one at the start.
// "" when neither end is known.
QString localPeriodText(const CompetitionTiming& timing);

// Whether the machine's own time zone is Beijing's (UTC+8) now: where it is not, the international
// detail window also shows the local time.
bool localZoneKeepsBeijingTime();
