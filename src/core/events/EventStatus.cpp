#include "EventStatus.h"

#include "Clock.h"
#include "EventStore.h"
#include "StatusTexts.h"

qint64 minutesUntil(const QDateTime& moment)
{
    QDateTime now = Clock::now();
    now = now.addMSecs(-now.time().msec());
    // Integer division truncates toward zero, so less than a minute either way gives 0.
    return now.secsTo(moment) / 60;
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

    // Each test reads the clock afresh. The phases are tested in the order of an event's life, so times
    // entered out of order still give the first phase whose test passes.
    const auto minutes = [](const NormalisedEventTime& t) { return minutesUntil(DateTimeText(t.text)); };
    if (minutes(s) > 0 && !s.text.isEmpty())
        return StatusTexts::registrationNotOpen;
    if (minutes(s) < 0 && minutes(e) > 0 && !s.text.isEmpty() && !e.text.isEmpty())
        return StatusTexts::registrationOpen;
    if (minutes(e) < 0 && minutes(b) > 0 && !e.text.isEmpty())
        return StatusTexts::registrationClosed;
    if (minutes(b) < 0 && minutes(f) > 0 && !b.text.isEmpty() && !f.text.isEmpty())
        return StatusTexts::competitionRunning;
    if (minutes(f) < 0 && !f.text.isEmpty())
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
