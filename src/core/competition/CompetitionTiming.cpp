/*
 * Turns event time texts into epoch seconds and renders a timing as relative or local-time text.
 * timingOfTimes reads four times in local time; timingOfPeriod splits an international period and
 * reads both parts at the Beijing offset. whenText compares the moments with a given now and words
 * the gaps through durationText; localPeriodText formats in the machine's zone.
 */
#include "core/competition/CompetitionTiming.h"

#include "common/Clock.h"

#include <QDateTime>

namespace {

QString offsetText(int seconds)
{
    const QChar sign = seconds < 0 ? u'-' : u'+';
    // Seconds are truncated to whole minutes: 19800 gives 330 minutes and so "UTC+05:30"; an
    // offset of 0 is written "UTC+00:00".
    const int minutes = std::abs(seconds) / 60;
    return QStringLiteral("UTC%1%2:%3")
        .arg(sign)
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString localTimeText(qint64 moment)
{
    // fromSecsSinceEpoch gives local time, so the text is in the machine's own zone.
    return QDateTime::fromSecsSinceEpoch(moment).toString(QStringLiteral("yyyy年MM月dd日 HH:mm"));
}

} // namespace

std::optional<qint64> eventTimeSeconds(const QString& text)
{
    return secondsSinceEpochOf(normaliseEventTime(text).text);
}

bool CompetitionTiming::isEmpty() const
{
    return !registrationStart && !registrationEnd && !competitionStart && !competitionEnd;
}

CompetitionTiming timingOfTimes(const EventTimes& times)
{
    return {eventTimeSeconds(times.registrationStart), eventTimeSeconds(times.registrationEnd),
            eventTimeSeconds(times.competitionStart), eventTimeSeconds(times.competitionEnd)};
}

PeriodTexts splitPeriod(const QString& period)
{
    static const QString separator = QStringLiteral(" - ");
    const qsizetype at = period.indexOf(separator);
    // Without the separator the whole text is the start and the end is empty text.
    if (at < 0)
        return {period.trimmed(), {}};
    return {period.left(at).trimmed(), period.mid(at + separator.size()).trimmed()};
}

CompetitionTiming timingOfPeriod(const QString& period)
{
    const PeriodTexts texts = splitPeriod(period);
    CompetitionTiming timing;
    timing.competitionStart = eventTimeSecondsAtOffset(texts.start, beijingOffsetSeconds);
    timing.competitionEnd = eventTimeSecondsAtOffset(texts.end, beijingOffsetSeconds);
    return timing;
}

QString durationText(qint64 seconds)
{
    constexpr qint64 minutesPerHour = 60;
    constexpr qint64 minutesPerDay = 24 * minutesPerHour;
    // Rounds up and has a floor of one minute: 61 s gives 2 minutes, 0 or a negative value gives
    // 1. For 90061 s, 1501 minutes give 1 day and 61 % 1440 / 60 = 1 hour, so "1天1小时"; the
    // leftover minute is dropped.
    const qint64 minutes = std::max<qint64>(1, (seconds + 59) / 60);
    if (minutes >= minutesPerDay) {
        const qint64 hours = minutes % minutesPerDay / minutesPerHour;
        return QStringLiteral("%1天").arg(minutes / minutesPerDay) +
               (hours ? QStringLiteral("%1小时").arg(hours) : QString());
    }
    if (minutes >= minutesPerHour) {
        const qint64 rest = minutes % minutesPerHour;
        return QStringLiteral("%1小时").arg(minutes / minutesPerHour) +
               (rest ? QStringLiteral("%1分钟").arg(rest) : QString());
    }
    return QStringLiteral("%1分钟").arg(minutes);
}

QString whenText(const CompetitionTiming& t, qint64 now)
{
    // A missing moment is neither passed nor ahead, so it never picks a case.
    const auto passed = [now](const std::optional<qint64>& moment) { return moment && now >= *moment; };
    const auto ahead = [now](const std::optional<qint64>& moment) { return moment && now < *moment; };

    // The end is checked first, so a competition that is over reads "已结束" even when its start is
    // unknown.
    if (passed(t.competitionEnd))
        return QStringLiteral("已结束");
    if (passed(t.competitionStart)) {
        if (ahead(t.competitionEnd))
            return QStringLiteral("进行中，剩余") + durationText(*t.competitionEnd - now);
        return QStringLiteral("已开始");
    }

    QString registration;
    // Reached only while the competition has not started; registration that has not opened yet
    // wins over open registration.
    if (ahead(t.registrationStart))
        registration = QStringLiteral("报名%1后开始").arg(durationText(*t.registrationStart - now));
    else if (ahead(t.registrationEnd))
        registration = QStringLiteral("报名%1后截止").arg(durationText(*t.registrationEnd - now));

    QString competition;
    if (ahead(t.competitionStart))
        competition = durationText(*t.competitionStart - now) + QStringLiteral("后开始");
    else if (ahead(t.competitionEnd))
        competition = durationText(*t.competitionEnd - now) + QStringLiteral("后结束");

    if (!registration.isEmpty())
        return competition.isEmpty() ? registration : registration + QStringLiteral("，比赛") + competition;
    if (!competition.isEmpty())
        return competition;
    // Reached when no known moment lies ahead.
    if (passed(t.registrationEnd))
        return QStringLiteral("报名已截止");
    return {};
}

QString localPeriodText(const CompetitionTiming& timing)
{
    const std::optional<qint64>& start = timing.competitionStart;
    const std::optional<qint64>& end = timing.competitionEnd;
    if (!start && !end)
        return {};
    const QString startText = start ? localTimeText(*start) : QStringLiteral("未知");
    const QString endText = end ? localTimeText(*end) : QStringLiteral("未知");
    // The early return above guarantees that at least one end is set, so *end is read only when
    // start is missing.
    const int offset = QDateTime::fromSecsSinceEpoch(start ? *start : *end).offsetFromUtc();
    return startText + QStringLiteral(" - ") + endText + QStringLiteral("（") + offsetText(offset) +
           QStringLiteral("）");
}

bool localZoneKeepsBeijingTime()
{
    // Compares the current offset, so in a zone with daylight saving time the answer can change
    // during the year.
    return Clock::now().offsetFromUtc() == beijingOffsetSeconds;
}
