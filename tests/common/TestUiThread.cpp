/*
 * Checks the three ways of handing a call to the user-interface thread. The test's own thread acts
 * as that thread, and workers from startTestThread call in. runOnUi runs the call at once when
 * already on the user-interface thread but queues it from a worker. postToUi queues it in both
 * cases and drops it once its guard object is destroyed. runOnUiAndWait blocks the worker until
 * the call has run, or returns false when the worker is asked to stop.
 */
#include "common/UiThread.h"
#include "tests/support/TestThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs work on a fresh QThread and returns the thread, started.
std::unique_ptr<Worker> startThread(std::function<void()> work)
{
    // Takes ownership of the returned worker, so it is destroyed when the test ends.
    return std::unique_ptr<Worker>(startTestThread(std::move(work)));
}

} // namespace

TEST(UiThread, RunOnUiRunsAtOnceOnTheUiThreadAndQueuesFromAWorker)
{
    EXPECT_TRUE(isUiThread());
    bool ranNow = false;
    runOnUi(nullptr, [&] { ranNow = true; });
    EXPECT_TRUE(ranNow);

    std::atomic<bool> workerSawUiThread{true};
    std::atomic<QThread*> ranOn{nullptr};
    auto worker = startThread([&] {
        workerSawUiThread = isUiThread();
        runOnUi(nullptr, [&] { ranOn = QThread::currentThread(); });
    });
    ASSERT_TRUE(joinTestThread(worker.get(), 5000));
    EXPECT_FALSE(workerSawUiThread);
    // The worker has already finished, yet nothing ran, because the call waits for this thread to
    // handle its events.
    EXPECT_EQ(ranOn.load(), nullptr); // queued, not run on the worker
    ASSERT_TRUE(waitFor([&] { return ranOn.load() != nullptr; }, 5000));
    EXPECT_EQ(ranOn.load(), QThread::currentThread());
}

TEST(UiThread, PostToUiQueuesEvenOnTheUiThreadAndDropsTheCallWhenItsGuardIsGone)
{
    bool ran = false;
    postToUi(nullptr, [&] { ran = true; });
    EXPECT_FALSE(ran);
    ASSERT_TRUE(waitFor([&] { return ran; }, 5000));

    bool guardedRan = false;
    bool unguardedRan = false;
    auto guard = std::make_unique<QObject>();
    auto worker = startThread([&, g = guard.get()] {
        postToUi(g, [&] { guardedRan = true; });
        postToUi(nullptr, [&] { unguardedRan = true; });
    });
    ASSERT_TRUE(joinTestThread(worker.get(), 5000));
    // The guard is destroyed after both calls were posted but before this thread handled them. The
    // unguarded call then marks that the queue was drained.
    guard.reset();
    ASSERT_TRUE(waitFor([&] { return unguardedRan; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(guardedRan);
}

TEST(UiThread, RunOnUiAndWaitReturnsAfterTheCallRanOnTheUiThread)
{
    QThread* const ui = QThread::currentThread();
    std::atomic<bool> returned{false};
    std::atomic<bool> result{false};
    QThread* ranOn = nullptr;
    auto worker = startThread([&] {
        result = runOnUiAndWait([&] { ranOn = QThread::currentThread(); });
        returned = true;
    });
    // Waiting here keeps this thread handling events, which is what lets the blocked worker's call
    // run and the worker return.
    ASSERT_TRUE(waitFor([&] { return returned.load(); }, 5000));
    EXPECT_TRUE(result);
    EXPECT_EQ(ranOn, ui);
    ASSERT_TRUE(joinTestThread(worker.get(), 5000));
}

TEST(UiThread, AWaitingWorkerAskedToStopReturnsFalseAtOnceAndItsCallNeverRuns)
{
    std::atomic<bool> returned{false};
    std::atomic<bool> result{true};
    bool ran = false;
    auto worker = startThread([&] {
        result = runOnUiAndWait([&] { ran = true; });
        returned = true;
    });
    // The user-interface thread is busy (it processes no events) when the stop request comes.
    QThread::msleep(100);
    EXPECT_FALSE(returned);
    QElapsedTimer timer;
    timer.start();
    worker->requestStop();
    ASSERT_TRUE(joinTestThread(worker.get(), 2000));
    // Returning well within the time shows the stop request ended the wait, rather than the wait
    // lasting until the user-interface thread was free.
    EXPECT_LT(timer.elapsed(), 500);
    EXPECT_FALSE(result);
    QCoreApplication::processEvents();
    // Handling the queued events after the stop must not run the abandoned call.
    EXPECT_FALSE(ran);
}
