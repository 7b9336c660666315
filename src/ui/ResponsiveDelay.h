#pragma once

#include <QtGlobal>
#include <atomic>

// Waits for `duration` in the given unit (0 milliseconds, 1 seconds, 2 minutes, 3 hours) while the
// calling thread keeps processing its events, so windows stay alive and queued handlers run meanwhile
// (they may re-enter the caller). Works on worker threads too, where it processes that thread's events.
// Returns early when the application quits (main thread) or when interruption of the calling QThread is
// requested (worker threads). A duration of 0 or less, or an unknown unit, returns at once.
void ResponsiveDelay(qint64 duration, int unit);

// The same wait, also ended within about 50 ms once `stop` becomes true. Returns true when the whole
// duration elapsed, false when the wait ended early.
bool ResponsiveDelayUnlessStopped(qint64 duration, int unit, const std::atomic_bool& stop);
