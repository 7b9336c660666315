#pragma once

#include <QString>

// "订阅日历": Data/vantrel.ics, the personal events as a calendar file (CalendarExport) kept current for
// calendar programs that watch a local file. The event actions update it after every change to the
// events; a file that cannot be written never fails the change itself.
namespace SubscriptionFile {

// AppPaths::dataFile("vantrel.ics")
QString path();

// Writes the file from the events in the store (atomically), unless it holds them already: a file that
// differs only in its DTSTAMP lines is left as it is, so that a look at the events writes nothing. The
// read of the store and the write are one critical section, so that of two updates at once the later
// one holds what the store holds. False when the file could not be written.
bool update();

// update() when there is no file at the path yet; true when there is one. For the list fill, which runs
// on every look at the events: the file is made on the first, and kept current by the changes after it.
bool makeIfMissing();

} // namespace SubscriptionFile
