#pragma once

#include <QDateTime>

// The program's one source of "now" (local time). Tests can fix it to a chosen moment.
namespace Clock {
QDateTime now();
// Now as whole seconds since the epoch (cut toward zero): the same moment as now(), read without the
// look at the local time zone that now() takes.
qint64 secondsSinceEpoch();
void setFixedNowForTesting(const QDateTime& moment); // an invalid moment goes back to the real clock
} // namespace Clock
