#pragma once

#include "core/competition/EventTimes.h"

#include <QDateTime>
#include <QString>

// Whole minutes from now (Clock::now(), to the second) to the moment, truncated toward zero: anything
// less than a minute away in either direction gives 0.
qint64 minutesUntil(const QDateTime& moment);

// The phase of an event from its four times (registration start and deadline, competition start and
// end): one of the StatusTexts, or "" when none can be placed. The times are replaced by their
// canonical forms. Nothing is stored.
QString eventPhase(EventTimes& times);

// eventPhase, and a phase found is stored as the event's 比赛状态 (unless it is stored already); an
// empty one leaves the stored value alone.
QString computeEventStatus(const QString& name, EventTimes& times);
