#include "core/personal/EventStatus.h"

#include "common/Clock.h"
#include "core/competition/StatusTexts.h"
#include "core/personal/EventStore.h"

#include <optional>

namespace {
// Whole minutes from now to a moment given in seconds since the epoch. Now is read to the second; the
// moments of event times carry no milliseconds. Integer division truncates toward zero, so less than a
// minute either way gives 0.
qint64 minutesUntilSeconds(qint64 seconds)
{
    return (seconds - Clock::secondsSinceEpoch()) / 60;
}
} // namespace

qint64 minutesUntil(const QDateTime& moment)
{
    return minutesUntilSeconds(moment.toMSecsSinceEpoch() / 1000);
}

QString eventPhase(EventTimes& times)
{
    const NormalisedEventTime s = normaliseEventTime(times.registrationStart);
    const NormalisedEventTime e = normaliseEventTime(times.registrationEnd);
    const NormalisedEventTime b = normaliseEventTime(times.competitionStart);
    const NormalisedEventTime f = normaliseEventTime(times.competitionEnd);
    times = {s.text, e.text, b.text, f.text};

    if (s.datePart.isEmpty() && e.datePart.isEmpty() && b.datePart.isEmpty() && f.datePart.isEmpty())
        return {};

    // Each time is read once (to a moment in seconds since the epoch: the look at the time zone is the
    // costly part); each test reads the clock afresh. The phases are tested in the order of an event's
    // life, so times entered out of order still give the first phase whose test passes.
    std::optional<qint64> unreadable;
    const auto secondsOf = [&unreadable](const NormalisedEventTime& t) {
        if (const std::optional<qint64> seconds = secondsSinceEpochOf(t.text))
            return *seconds;
        if (!unreadable)
            unreadable = unreadableDateTime().toMSecsSinceEpoch() / 1000;
        return *unreadable;
    };
    const qint64 ms = secondsOf(s), me = secondsOf(e), mb = secondsOf(b), mf = secondsOf(f);
    const auto minutes = [](qint64 seconds) { return minutesUntilSeconds(seconds); };
    if (minutes(ms) > 0 && !s.text.isEmpty())
        return StatusTexts::registrationNotOpen;
    if (minutes(ms) < 0 && minutes(me) > 0 && !s.text.isEmpty() && !e.text.isEmpty())
        return StatusTexts::registrationOpen;
    if (minutes(me) < 0 && minutes(mb) > 0 && !e.text.isEmpty())
        return StatusTexts::registrationClosed;
    if (minutes(mb) < 0 && minutes(mf) > 0 && !b.text.isEmpty() && !f.text.isEmpty())
        return StatusTexts::competitionRunning;
    if (minutes(mf) < 0 && !f.text.isEmpty())
        return StatusTexts::competitionOver;
    return {};
}

QString computeEventStatus(const QString& name, EventTimes& times)
{
    const QString status = eventPhase(times);
    // A phase that is stored already is not written again.
    if (!status.isEmpty() && EventStore::readEventField(name, EventKeys::比赛状态) != status)
        EventStore::writeEventField(name, EventKeys::比赛状态, status);
    return status;
}
