#pragma once

#include <QtGlobal>

enum class TimeUnit
{
    Milliseconds,
    Seconds,
    Minutes,
    Hours,
};

// Waits for `duration` in the given unit on the user-interface thread while its events go on being
// handled (queued handlers run meanwhile and may re-enter the caller): a single-shot timer waited for
// through waitForSignal, so the program's exit ends it too. A duration of 0 or less, or an unknown unit,
// returns at once.
void ResponsiveDelay(qint64 duration, TimeUnit unit);
