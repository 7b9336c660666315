#include "ResponsiveDelay.h"
#include "TestThread.h"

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
    QTimer::singleShot(100, qApp, [&] { handlerRanAt = clock.elapsed(); });
    bool queuedCallRan = false;
    QMetaObject::invokeMethod(
        qApp, [&] { queuedCallRan = true; }, Qt::QueuedConnection);

    ResponsiveDelay(500, TimeUnit::Milliseconds);
    const qint64 elapsed = clock.elapsed();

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

INSTANTIATE_TEST_SUITE_P(
    Units, ResponsiveDelayUnits,
    ::testing::Values(UnitCase{1, TimeUnit::Seconds, 995, 2500},         // one second
                      UnitCase{0, TimeUnit::Milliseconds, 0, 1000},      // nothing to wait for
                      UnitCase{-5, TimeUnit::Minutes, 0, 1000},          // a negative duration
                      UnitCase{10, static_cast<TimeUnit>(7), 0, 1000})); // an unknown unit

TEST(ResponsiveDelay, ProcessesTheWorkerThreadsOwnEvents)
{
    std::atomic_bool handlerRan = false;
    std::atomic_bool handlerOnWorker = false;
    qint64 elapsed = 0;
    QThread* worker = startTestThread([&] {
        QObject context;
        QTimer::singleShot(50, &context, [&] {
            handlerRan = true;
            handlerOnWorker =
                QThread::currentThread() == context.thread() && context.thread() != qApp->thread();
        });
        QElapsedTimer clock;
        clock.start();
        ResponsiveDelay(200, TimeUnit::Milliseconds);
        elapsed = clock.elapsed();
    });
    ASSERT_TRUE(joinTestThread(worker, 5000));
    delete worker;
    EXPECT_TRUE(handlerRan);
    EXPECT_TRUE(handlerOnWorker);
    EXPECT_GE(elapsed, 195);
}

TEST(ResponsiveDelay, StopFlagAndInterruptionEndTheWaitEarly)
{
    std::atomic_bool stop = false;
    QTimer::singleShot(100, qApp, [&] { stop = true; });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(ResponsiveDelayUnlessStopped(10, TimeUnit::Seconds, stop));
    EXPECT_LT(clock.elapsed(), 2000); // the stop at 100 ms, seen within 50 ms; not the 10 s

    std::atomic_bool neverStopped = false;
    EXPECT_TRUE(ResponsiveDelayUnlessStopped(50, TimeUnit::Milliseconds, neverStopped));

    qint64 workerElapsed = -1;
    QThread* worker = startTestThread([&] {
        QElapsedTimer workerClock;
        workerClock.start();
        ResponsiveDelay(1, TimeUnit::Minutes); // a minute, unless interrupted
        workerElapsed = workerClock.elapsed();
    });
    QThread::msleep(100);
    worker->requestInterruption();
    ASSERT_TRUE(joinTestThread(worker, 3000));
    delete worker;
    EXPECT_GE(workerElapsed, 0);
    EXPECT_LT(workerElapsed, 3000); // not the minute
}

} // namespace
