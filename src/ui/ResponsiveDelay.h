#pragma once

#include <QtGlobal>
#include <atomic>

enum class TimeUnit
{
    Milliseconds,
    Seconds,
    Minutes,
    Hours,
};

// Waits for `duration` in the given unit while the
// calling thread keeps processing its events, so windows stay alive and queued handlers run meanwhile
// (they may re-enter the caller). Works on worker threads too, where it processes that thread's events.
// Returns early when the application quits (main thread) or when interruption of the calling QThread is
// requested (worker threads). A duration of 0 or less, or an unknown unit, returns at once.
void ResponsiveDelay(qint64 duration, TimeUnit unit);

// The same wait, also ended within about 50 ms once `stop` becomes true. Returns true when the whole
// duration elapsed, false when the wait ended early.
bool ResponsiveDelayUnlessStopped(qint64 duration, TimeUnit unit, const std::atomic_bool& stop);
