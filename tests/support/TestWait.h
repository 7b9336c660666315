#pragma once

// Waiting and checking in GoogleTest tests.
//
// QtTest's checks (QVERIFY, QCOMPARE, QTRY_*, QFAIL, ...) report to QtTest and `return` from the
// function when they fail; inside a GoogleTest TEST that return ends the test silently and it passes.
// This header is included ahead of every test source (see tests/support/CMakeLists.txt) and turns
// them into compile errors. Wait with waitFor() instead.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// Processes events until `condition` holds or `timeoutMs` has passed. The result fails the test and
// says how long was waited: ASSERT_TRUE(waitFor([&] { return done; }, 1000)) or EXPECT_TRUE(...).
// The thread sleeps in its event loop meanwhile (timers fire on time) and looks at the condition after
// every pass and at least every 5 ms.
template <class Condition>
[[nodiscard]] testing::AssertionResult waitFor(Condition&& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(5);
    while (!condition()) {
        if (clock.elapsed() >= timeoutMs)
            return testing::AssertionFailure() << "the condition did not hold within " << timeoutMs << " ms";
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return testing::AssertionSuccess();
}

#define VANTREL_NO_QTEST_CHECK(name)                                                                         \
    static_assert(false, #name " returns from the test on failure and GoogleTest reports it as passed: "     \
                               "use ASSERT_TRUE / EXPECT_TRUE with waitFor() or a GoogleTest check")

#undef QVERIFY
#undef QVERIFY2
#undef QCOMPARE
#undef QCOMPARE_EQ
#undef QCOMPARE_NE
#undef QCOMPARE_LT
#undef QCOMPARE_LE
#undef QCOMPARE_GT
#undef QCOMPARE_GE
#undef QFAIL
#undef QSKIP
#undef QEXPECT_FAIL
#undef QTRY_VERIFY
#undef QTRY_VERIFY_WITH_TIMEOUT
#undef QTRY_VERIFY2
#undef QTRY_VERIFY2_WITH_TIMEOUT
#undef QTRY_COMPARE
#undef QTRY_COMPARE_WITH_TIMEOUT
#undef QTRY_COMPARE_EQ
#undef QTRY_COMPARE_EQ_WITH_TIMEOUT
#undef QTRY_COMPARE_NE
#undef QTRY_COMPARE_NE_WITH_TIMEOUT
#undef QTRY_COMPARE_LT
#undef QTRY_COMPARE_LT_WITH_TIMEOUT
#undef QTRY_COMPARE_LE
#undef QTRY_COMPARE_LE_WITH_TIMEOUT
#undef QTRY_COMPARE_GT
#undef QTRY_COMPARE_GT_WITH_TIMEOUT
#undef QTRY_COMPARE_GE
#undef QTRY_COMPARE_GE_WITH_TIMEOUT

#define QVERIFY(...) VANTREL_NO_QTEST_CHECK(QVERIFY)
#define QVERIFY2(...) VANTREL_NO_QTEST_CHECK(QVERIFY2)
#define QCOMPARE(...) VANTREL_NO_QTEST_CHECK(QCOMPARE)
#define QCOMPARE_EQ(...) VANTREL_NO_QTEST_CHECK(QCOMPARE_EQ)
#define QCOMPARE_NE(...) VANTREL_NO_QTEST_CHECK(QCOMPARE_NE)
#define QCOMPARE_LT(...) VANTREL_NO_QTEST_CHECK(QCOMPARE_LT)
#define QCOMPARE_LE(...) VANTREL_NO_QTEST_CHECK(QCOMPARE_LE)
#define QCOMPARE_GT(...) VANTREL_NO_QTEST_CHECK(QCOMPARE_GT)
#define QCOMPARE_GE(...) VANTREL_NO_QTEST_CHECK(QCOMPARE_GE)
#define QFAIL(...) VANTREL_NO_QTEST_CHECK(QFAIL)
#define QSKIP(...) VANTREL_NO_QTEST_CHECK(QSKIP)
#define QEXPECT_FAIL(...) VANTREL_NO_QTEST_CHECK(QEXPECT_FAIL)
#define QTRY_VERIFY(...) VANTREL_NO_QTEST_CHECK(QTRY_VERIFY)
#define QTRY_VERIFY_WITH_TIMEOUT(...) VANTREL_NO_QTEST_CHECK(QTRY_VERIFY_WITH_TIMEOUT)
#define QTRY_VERIFY2(...) VANTREL_NO_QTEST_CHECK(QTRY_VERIFY2)
#define QTRY_VERIFY2_WITH_TIMEOUT(...) VANTREL_NO_QTEST_CHECK(QTRY_VERIFY2_WITH_TIMEOUT)
#define QTRY_COMPARE(...) VANTREL_NO_QTEST_CHECK(QTRY_COMPARE)
#define QTRY_COMPARE_WITH_TIMEOUT(...) VANTREL_NO_QTEST_CHECK(QTRY_COMPARE_WITH_TIMEOUT)
#define QTRY_COMPARE_EQ(...) VANTREL_NO_QTEST_CHECK(QTRY_COMPARE_EQ)
#define QTRY_COMPARE_EQ_WITH_TIMEOUT(...) VANTREL_NO_QTEST_CHECK(QTRY_COMPARE_EQ_WITH_TIMEOUT)
#define QTRY_COMPARE_NE(...) VANTREL_NO_QTEST_CHECK(QTRY_COMPARE_NE)
#define QTRY_COMPARE_NE_WITH_TIMEOUT(...) VANTREL_NO_QTEST_CHECK(QTRY_COMPARE_NE_WITH_TIMEOUT)
#define QTRY_COMPARE_LT(...) VANTREL_NO_QTEST_CHECK(QTRY_COMPARE_LT)
#define QTRY_COMPARE_LT_WITH_TIMEOUT(...) VANTREL_NO_QTEST_CHECK(QTRY_COMPARE_LT_WITH_TIMEOUT)
#define QTRY_COMPARE_LE(...) VANTREL_NO_QTEST_CHECK(QTRY_COMPARE_LE)
#define QTRY_COMPARE_LE_WITH_TIMEOUT(...) VANTREL_NO_QTEST_CHECK(QTRY_COMPARE_LE_WITH_TIMEOUT)
#define QTRY_COMPARE_GT(...) VANTREL_NO_QTEST_CHECK(QTRY_COMPARE_GT)
#define QTRY_COMPARE_GT_WITH_TIMEOUT(...) VANTREL_NO_QTEST_CHECK(QTRY_COMPARE_GT_WITH_TIMEOUT)
#define QTRY_COMPARE_GE(...) VANTREL_NO_QTEST_CHECK(QTRY_COMPARE_GE)
#define QTRY_COMPARE_GE_WITH_TIMEOUT(...) VANTREL_NO_QTEST_CHECK(QTRY_COMPARE_GE_WITH_TIMEOUT)
