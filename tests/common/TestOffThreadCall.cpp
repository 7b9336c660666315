#include "HttpRequest.h"
#include "OffThreadCall.h"
#include "TestHttpServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;

namespace {
// Waits until the current QThread is asked to stop, at most limitMs; true when it was asked.
bool waitForInterruption(int limitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < limitMs) {
        if (QThread::currentThread()->isInterruptionRequested())
            return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

TEST(CallOffThread, ReturnsTheResultComputedOnAnotherThread)
{
    QThread* const caller = QThread::currentThread();
    const auto [value, ranElsewhere] = callOffThread([caller] {
        return std::pair{QStringLiteral("result"), QThread::currentThread() != caller};
    });
    EXPECT_EQ(value, QStringLiteral("result"));
    EXPECT_TRUE(ranElsewhere);

    // Move-only callables and results pass through too.
    auto owned = std::make_unique<int>(7);
    std::unique_ptr<int> back =
        callOffThread([owned = std::move(owned)]() mutable { return std::move(owned); });
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, 7);

    int sideEffect = 0;
    callOffThread([&sideEffect] { sideEffect = 42; });
    EXPECT_EQ(sideEffect, 42);
}

TEST(CallOffThread, ExceptionsReachTheCaller)
{
    EXPECT_THROW(callOffThread([]() -> int { throw std::runtime_error("failed on the worker"); }),
                 std::runtime_error);
}

TEST(CallOffThread, TheCallingThreadKeepsHandlingEventsDuringAnHttpRequest)
{
    TestHttpServer server;
    server.serveSlow(QStringLiteral("/slow"), "late body", 400);

    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(20);
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start();
    bool postedRan = false;
    QMetaObject::invokeMethod(
        &ticker, [&postedRan] { postedRan = true; }, Qt::QueuedConnection);

    const QString url = server.baseUrl() + QStringLiteral("/slow");
    const QByteArray body = callOffThread([url] { return HttpRequest(url); });

    EXPECT_EQ(body, QByteArray("late body"));
    EXPECT_TRUE(postedRan);
    // About 20 ticks during the 400 ms call; a thread blocked for the call would deliver at most one.
    EXPECT_GE(ticks, 3) << "the timer should have run about 20 times during 400 ms";
}

TEST(CallOffThread, NestedCallsFromEventsDuringTheWaitBothComplete)
{
    QByteArray inner;
    QTimer::singleShot(50, [&inner] {
        inner = callOffThread([] {
            std::this_thread::sleep_for(300ms);
            return QByteArray("inner");
        });
    });
    QElapsedTimer timer;
    timer.start();
    const QByteArray outer = callOffThread([] {
        std::this_thread::sleep_for(150ms);
        return QByteArray("outer");
    });
    EXPECT_EQ(outer, QByteArray("outer"));
    // The inner wait started inside the outer one, so the outer call returns only after it.
    EXPECT_EQ(inner, QByteArray("inner"));
    EXPECT_GE(timer.elapsed(), 340);
}

TEST(CallOffThread, AStopRequestToTheCallingThreadReachesTheWorker)
{
    std::atomic<bool> workerSawStop{false};
    QThread* caller = QThread::create(
        [&workerSawStop] { workerSawStop = callOffThread([] { return waitForInterruption(5000); }); });
    caller->start();
    std::this_thread::sleep_for(200ms);
    QElapsedTimer timer;
    timer.start();
    caller->requestInterruption();
    ASSERT_TRUE(caller->wait(QDeadlineTimer(5000)));
    delete caller;
    EXPECT_TRUE(workerSawStop);
    // The stop is passed on within 50 ms and the worker looks every 5 ms; far below its 5 s wait.
    EXPECT_LT(timer.elapsed(), 2000);
}

// The application quits (QCoreApplication::exit) while the calling thread waits in its local loop.
class CallOffThreadQuitTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // exit() leaves the main thread's "quit now" mark set, which would end every later local event
        // loop at once; a short run of the application loop clears it again.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        bool loopRan = false;
        QTimer::singleShot(10, [&loopRan] { loopRan = true; });
        QEventLoop check;
        QTimer::singleShot(50, &check, &QEventLoop::quit);
        check.exec();
        ASSERT_TRUE(loopRan) << "event loops of later tests would not run";
    }
};

TEST_F(CallOffThreadQuitTest, AWorkerThatStopsOnRequestEndsTheCallPromptly)
{
    std::atomic<bool> workerSawStop{false};
    QTimer::singleShot(100, [] { QCoreApplication::exit(0); });
    QElapsedTimer timer;
    timer.start();
    const int result = callOffThread([&workerSawStop] {
        workerSawStop = waitForInterruption(5000);
        return 1;
    });
    // The worker ended within the grace time, so its own value comes back.
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(workerSawStop);
    EXPECT_LT(timer.elapsed(), 3000);
}

TEST_F(CallOffThreadQuitTest, AWorkerThatIgnoresTheRequestIsLeftToFinishAlone)
{
    auto finished = std::make_shared<std::atomic<bool>>(false);
    QTimer::singleShot(100, [] { QCoreApplication::exit(0); });
    QElapsedTimer timer;
    timer.start();
    const QByteArray result = callOffThread([finished] {
        std::this_thread::sleep_for(1800ms); // deaf to the stop request
        *finished = true;
        return QByteArray("too late");
    });
    EXPECT_TRUE(result.isEmpty());
    EXPECT_FALSE(*finished);
    // The quit at 100 ms plus the one-second grace; returning before the worker ended is checked above.
    EXPECT_LT(timer.elapsed(), 3000);

    // The worker then ends without reaching the loop it no longer has.
    QElapsedTimer wait;
    wait.start();
    while (!*finished && wait.elapsed() < 3000)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(*finished);
    std::this_thread::sleep_for(50ms);
    QCoreApplication::processEvents(); // deletes the finished worker thread object
}
} // namespace
