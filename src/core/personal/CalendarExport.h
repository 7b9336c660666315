#pragma once

#include "core/competition/EventTimes.h"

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

// The events of the store, in file order.
QList<Event> storedEvents();

// A VCALENDAR with, per event, up to three VEVENTs, each only when its time can be read:
// - "<name> 报名开始" and "<name> 报名截止", short events (registrationMarkMinutes) at those times;
// - "<name>（比赛）" from the competition start to its end (an end that cannot be read, or lies before
//   the start, leaves the event without an end), with a display alarm an hour before it starts.
// The times are the local wall-clock times converted to UTC through the system's zone database, so a
// file made in one zone shows the right hours in another. URL carries the link when it is an http or
// https address. UIDs are stable: derived from the event's name by the naming rule of the store and
// the kind of VEVENT, so that a second import updates rather than duplicates. CR LF line ends, lines
// folded at 75 octets, commas, semicolons, backslashes and line breaks escaped. `stamp` is the DTSTAMP
// of every event.
QByteArray calendarText(const QList<Event>& events, const QDateTime& stamp);

// How long the two registration events last.
inline constexpr int registrationMarkMinutes = 15;

// How many VEVENTs calendarText makes of these events.
int windowCount(const QList<Event>& events);

} // namespace CalendarExport
