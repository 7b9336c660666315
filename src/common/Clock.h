#pragma once

#include <QDateTime>

// The program's one source of "now" (local time). Tests can fix it to a chosen moment.
namespace Clock {
QDateTime now();
void setFixedNowForTesting(const QDateTime& moment); // an invalid moment goes back to the real clock
} // namespace Clock
