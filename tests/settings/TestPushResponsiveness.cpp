// Pushes from the user-interface thread never freeze the window: the test push to a slow, a dead and a
// hung endpoint, and a reminder tick with many due times, each measured as the longest time the event
// loop went without running a 5 ms timer.
#include "common/Clock.h"
#include "core/config/SettingsStore.h"
#include "core/personal/ReminderList.h"
#include "notify/ReminderScheduler.h"
#include "settings/SettingsPage.h"
#include "tests/notify/PushTestSupport.h"
#include "tests/settings/PushPanelTestSupport.h"
#include "tests/support/TestSupport.h"
#include "ui/Toast.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The promise: no stall of the window longer than this while a push is on its way.
constexpr qint64 allowedStallMs = 50;

class PushResponsiveness : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(program.dataPath()));
        window.setGeometry(100, 80, 1163, 692);
        page = new SettingsPage(&window, &window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        delete Toast::currentWindow();
        Clock::setFixedNowForTesting({});
    }

    QPushButton* testButton() const { return page->findChild<QPushButton*>(u"按钮EX_微信推送_测试接口"_s); }

    // Clicks "测试接口" and returns the toasts. The stall meter runs from the click until the push has been
    // answered; the toast that follows is the toast's own business.
    QStringList testEndpoint(const QString& endpoint, StallMeter& meter, qint64& elapsedMs)
    {
        page->findChild<QLineEdit*>(u"编辑框EX_接口"_s)->setText(endpoint);
        ToastWatcher watcher;
        QElapsedTimer clock;
        meter.start([this] { return !page->isTestingEndpoint(); });
        clock.start();
        QTest::mouseClick(testButton(), Qt::LeftButton);
        // The click returns at once; the push is answered later, with the window working meanwhile.
        EXPECT_TRUE(waitFor([this] { return !page->isTestingEndpoint(); }, 70000));
        elapsedMs = clock.elapsed();
        meter.stop();
        return watcher.toasts();
    }

    TempProgramDirectory program;
    TestHttpServer server;
    QWidget window;
    SettingsPage* page = nullptr;
};

// The machine's other work can hold any thread up now and then; a push that blocked the window would
// stall it for seconds in every attempt. So the best of a few attempts has to keep the promise.
constexpr int attempts = 3;

TEST_F(PushResponsiveness, ATestPushToAnEndpointThatAnswersAfterThreeSecondsKeepsTheWindowWorking)
{
    PushEndpoint endpoint(server, u"/slow/SCT1"_s, QByteArrayLiteral("推送成功"), 3000);
    qint64 bestStallMs = std::numeric_limits<qint64>::max();
    for (int attempt = 1; attempt <= attempts && bestStallMs > allowedStallMs; ++attempt) {
        // A second click during the push does nothing.
        int clicksDuringPush = 0;
        QTimer::singleShot(1000, [&] {
            if (page->isTestingEndpoint()) {
                ++clicksDuringPush;
                QTest::mouseClick(testButton(), Qt::LeftButton);
            }
        });
        StallMeter meter;
        qint64 elapsedMs = 0;
        const qsizetype requestsBefore = server.requests().size();

        const QStringList toasts = testEndpoint(endpoint.url(), meter, elapsedMs);

        std::printf(
            "test push answered after 3 s, attempt %d: handler %lld ms, longest stall %lld ms (ended at "
            "%lld ms) over %d beats\n",
            attempt, static_cast<long long>(elapsedMs), static_cast<long long>(meter.longestMs()),
            static_cast<long long>(meter.longestEndedAtMs()), meter.beats());
        EXPECT_EQ(toasts, QStringList{u"成功 微信推送测试成功！"_s});
        EXPECT_EQ(clicksDuringPush, 1);
        EXPECT_EQ(server.requests().size(), requestsBefore + 1);
        EXPECT_GE(elapsedMs, 3000);
        bestStallMs = qMin(bestStallMs, meter.longestMs());
        delete Toast::currentWindow();
    }
    EXPECT_LE(bestStallMs, allowedStallMs);
}

TEST_F(PushResponsiveness, ADeadEndpointIsAFailureWithoutAStall)
{
    StallMeter meter;
    qint64 elapsedMs = 0;
    const QStringList toasts =
        testEndpoint(u"http://127.0.0.1:%1/push/SCT1"_s.arg(closedLocalPort()), meter, elapsedMs);
    std::printf("test push to a closed port: handler %lld ms, longest stall %lld ms\n",
                static_cast<long long>(elapsedMs), static_cast<long long>(meter.longestMs()));
    EXPECT_EQ(toasts, QStringList{u"错误 微信推送测试失败！"_s});
    EXPECT_LE(meter.longestMs(), allowedStallMs);
}

// An endpoint that takes the request and never answers: the transfer gives up when nothing arrives for
// 30 seconds, and the window works all the while.
TEST_F(PushResponsiveness, AHungEndpointIsAFailureWithoutFreezingTheWindow)
{
    server.serveHung(u"/hung/SCT1"_s);
    qint64 bestStallMs = std::numeric_limits<qint64>::max();
    // Half a minute each: two attempts at most.
    for (int attempt = 1; attempt <= 2 && bestStallMs > allowedStallMs; ++attempt) {
        StallMeter meter;
        qint64 elapsedMs = 0;
        const QStringList toasts = testEndpoint(server.baseUrl() + u"/hung/SCT1"_s, meter, elapsedMs);
        std::printf(
            "test push to a hung endpoint, attempt %d: handler %lld ms, longest stall %lld ms (ended at "
            "%lld ms) over %d beats\n",
            attempt, static_cast<long long>(elapsedMs), static_cast<long long>(meter.longestMs()),
            static_cast<long long>(meter.longestEndedAtMs()), meter.beats());
        EXPECT_EQ(toasts, QStringList{u"错误 微信推送测试失败！"_s});
        EXPECT_LT(elapsedMs, 65000);
        bestStallMs = qMin(bestStallMs, meter.longestMs());
        delete Toast::currentWindow();
    }
    EXPECT_LE(bestStallMs, allowedStallMs);
}

TEST_F(PushResponsiveness, AReminderTickWithManyDueTimesKeepsTheWindowWorking)
{
    Clock::setFixedNowForTesting(QDateTime(QDate(2024, 8, 1), QTime(12, 0)));
    QString list;
    for (int i = 1; i <= 20; ++i)
        list += u"[第%1届]\n报名开始=2024年09月01日10时00分\n报名截止=2024年09月10日18时00分\n"_s.arg(i);
    ASSERT_TRUE(writeReminderListFile(ReminderList::profilePath(), list));
    PushEndpoint endpoint(server, u"/push/SCT1"_s, QByteArrayLiteral("推送成功"), 50);
    SettingsStore::writeText(SettingsStore::Section::微信推送, SettingsStore::Key::接口, endpoint.url());
    QTimer registrationTimer;
    QTimer competitionTimer;
    ReminderScheduler scheduler(&registrationTimer, &competitionTimer);
    scheduler.setReminderOn(ReminderKind::Registration, true);

    qint64 bestStallMs = std::numeric_limits<qint64>::max();
    for (int attempt = 1; attempt <= attempts && bestStallMs > allowedStallMs; ++attempt) {
        const qsizetype requestsBefore = server.requests().size();
        StallMeter meter;
        QElapsedTimer clock;
        meter.start();
        clock.start();
        // The tick sends on a worker; the wait keeps the event loop turning, as the program's does.
        QSignalSpy finished(&scheduler, &ReminderScheduler::tickFinished);
        scheduler.tick(ReminderKind::Registration);
        ASSERT_TRUE(waitFor([&] { return finished.size() == 1; }, 20000));
        const qint64 elapsedMs = clock.elapsed();
        meter.stop();

        std::printf(
            "tick with 40 due times at 50 ms each, attempt %d: %lld ms, longest stall %lld ms (ended at "
            "%lld ms) over %d beats\n",
            attempt, static_cast<long long>(elapsedMs), static_cast<long long>(meter.longestMs()),
            static_cast<long long>(meter.longestEndedAtMs()), meter.beats());
        EXPECT_EQ(server.requests().size(), requestsBefore + 40);
        EXPECT_GE(elapsedMs, 40 * 50);
        bestStallMs = qMin(bestStallMs, meter.longestMs());
    }
    EXPECT_LE(bestStallMs, allowedStallMs);
}

} // namespace
