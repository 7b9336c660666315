/*
 * Checks that ResponsiveDelay blocks its caller for the asked time while the event loop keeps
 * running, so timers and queued calls posted before the wait still fire during it. Durations are
 * scaled by their TimeUnit, and out-of-range input returns at once. ModalWait::endAll cuts a long
 * wait short and stops later waits from starting until ModalWait::reset.
 */
#include "common/ModalWait.h"
#include "tests/support/TestThread.h"
#include "ui/ResponsiveDelay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>

namespace {

TEST(ResponsiveDelay, WaitsWhileQueuedHandlersRun)
{
    QElapsedTimer clock;
    clock.start();
    qint64 handlerRanAt = -1;
    // The timer fires 100 ms into the 500 ms wait, so a time below the final elapsed time shows
    // the handler ran inside the delay, not after it.
    QTimer::singleShot(100, qApp, [&] { handlerRanAt = clock.elapsed(); });
    bool queuedCallRan = false;
    QMetaObject::invokeMethod(
        qApp, [&] { queuedCallRan = true; }, Qt::QueuedConnection);

    ResponsiveDelay(500, TimeUnit::Milliseconds);
    const qint64 elapsed = clock.elapsed();

    // 495 allows a timer that ends the delay a few milliseconds early; 2000 bounds how far the
    // wait may overrun.
    EXPECT_GE(elapsed, 495);
    EXPECT_LT(elapsed, 2000);
    EXPECT_TRUE(queuedCallRan);
    EXPECT_GE(handlerRanAt, 95);
    EXPECT_LT(handlerRanAt, elapsed); // during the wait
}

struct UnitCase
{
    qint64 duration;
    TimeUnit unit;
    qint64 minimumMs;
    qint64 maximumMs;
};

class ResponsiveDelayUnits : public ::testing::TestWithParam<UnitCase>
{
};

TEST_P(ResponsiveDelayUnits, ScalesTheDurationByItsUnit)
{
    const UnitCase& c = GetParam();
    QElapsedTimer clock;
    clock.start();
    ResponsiveDelay(c.duration, c.unit);
    EXPECT_GE(clock.elapsed(), c.minimumMs);
    EXPECT_LE(clock.elapsed(), c.maximumMs);
}

// The zero, negative and unknown-unit cases must return within 1000 ms instead of waiting for
// anything.
INSTANTIATE_TEST_SUITE_P(
    Units, ResponsiveDelayUnits,
    ::testing::Values(UnitCase{1, TimeUnit::Seconds, 995, 2500},         // one second
                      UnitCase{0, TimeUnit::Milliseconds, 0, 1000},      // nothing to wait for
                      UnitCase{-5, TimeUnit::Minutes, 0, 1000},          // a negative duration
                      UnitCase{10, static_cast<TimeUnit>(7), 0, 1000})); // an unknown unit

TEST(ResponsiveDelay, TheProgramsExitEndsTheWait)
{
    QTimer::singleShot(100, qApp, [] { ModalWait::endAll(); });
    QElapsedTimer clock;
    clock.start();
    ResponsiveDelay(1, TimeUnit::Minutes); // a minute, unless the program ends
    EXPECT_LT(clock.elapsed(), 3000);
    // Once the program is ending, no new wait begins.
    clock.restart();
    ResponsiveDelay(1, TimeUnit::Minutes);
    EXPECT_LT(clock.elapsed(), 1000);
    // reset undoes endAll, so waits in later tests of the same process are not cut short.
    ModalWait::reset();
}

} // namespace
