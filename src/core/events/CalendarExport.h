#pragma once

#include "EventTimes.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The personal events as an iCalendar file (RFC 5545) for calendar programs.
namespace CalendarExport {

struct Event
{
    QString name;
    QString type;
    QString link;
    QString notes;
    // The four times as stored; each is read with eventTimeMoment, as the phase and the reminders read
    // them, so the editor's entries and the calendar's forms both count.
    EventTimes times;
};

// A VCALENDAR with, per event, one VEVENT for the registration window and one for the competition
// window, each only when its start can be read (an end that cannot be read, or lies before the start,
// leaves the event without an end). Times are floating local times; UIDs are stable, derived from the
// event's name (case-folded, as event names are matched) and the window, so a
// second import updates rather than duplicates. CR LF line ends, lines folded at 75 octets, commas,
// semicolons, backslashes and line breaks escaped. `stamp` is the DTSTAMP of every event.
QByteArray calendarText(const QList<Event>& events, const QDateTime& stamp);

// How many VEVENTs calendarText makes of these events.
int windowCount(const QList<Event>& events);

} // namespace CalendarExport
