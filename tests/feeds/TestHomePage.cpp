#include "Clock.h"
#include "EventStore.h"
#include "FeedPagesTestSupport.h"
#include "HomePage.h"
#include "HomeStatistics.h"

#include <QAccessible>
#include <QFrame>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The eight count labels in a fixed order: domestic 报名进行, 报名结束, 比赛进行; international 即将开始,
// 比赛进行; personal 报名进行, 报名结束, 比赛进行.
QStringList countTexts(const HomePage& page)
{
    return {page.domesticRegistrationOpenLabel->text(),
            page.domesticRegistrationClosedLabel->text(),
            page.domesticRunningLabel->text(),
            page.internationalOncomingLabel->text(),
            page.internationalRunningLabel->text(),
            page.personalRegistrationOpenLabel->text(),
            page.personalRegistrationClosedLabel->text(),
            page.personalRunningLabel->text()};
}

QStringList texts(std::initializer_list<int> counts)
{
    QStringList result;
    for (int count : counts)
        result << QString::number(count) + u"个"_s;
    return result;
}

class HomePageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        feeds.setBaseUrl(server.baseUrl() + u"/feeds/"_s);
        page = std::make_unique<HomePage>();
        statistics = std::make_unique<HomeStatistics>(feeds, page.get(), &EventStore::countEventStatuses);
    }
    void TearDown() override
    {
        Clock::setFixedNowForTesting({});
        // A run's worker still unlocks and clears its flag after the counts are shown: the statistics
        // must outlive it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !statistics->runInFlight(); }, 5000));
    }

    // The examples: domestic statuses 0, 1, 1, 2, 3, 4, 3; five international entries, two "oncoming" and
    // one "nowrunning"; personal events 报名已结束, 报名已结束, 比赛已结束.
    void serveExampleFeeds()
    {
        server.serveBody(u"/feeds/CN.b64"_s, encodeFeed(domesticJsonWithStatuses({0, 1, 1, 2, 3, 4, 3})));
        serveExampleGlobal();
    }
    void serveExampleGlobal()
    {
        server.serveBody(u"/feeds/Global.b64"_s,
                         encodeFeed(globalJsonWithStatuses(
                             {u"oncoming"_s, u"finished"_s, u"nowrunning"_s, u"oncoming"_s, u"Oncoming"_s})));
    }
    static void writeExampleEvents()
    {
        const std::pair<const char*, const char*> events[] = {
            {"甲赛", "报名已结束"}, {"乙赛", "报名已结束"}, {"丙赛", "比赛已结束"}};
        for (const auto& [name, status] : events)
            ASSERT_TRUE(EventStore::writeEventField(QString::fromUtf8(name), u"比赛状态"_s,
                                                    QString::fromUtf8(status)));
        // An event without a status is not counted.
        ASSERT_TRUE(EventStore::writeEventField(u"丁赛"_s, u"比赛类型"_s, u"线上赛"_s));
    }

    TempProgramDirectory programDirectory;
    TestHttpServer server;
    FeedClient feeds;
    std::unique_ptr<HomePage> page;
    std::unique_ptr<HomeStatistics> statistics;
};

TEST_F(HomePageTest, StartsWithZeroCountsAndItsPanels)
{
    EXPECT_EQ(countTexts(*page), texts({0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(page->workTimeLabel->size(), QSize(248, 32));
    EXPECT_TRUE(page->workTimeLabel->text().isEmpty());
    EXPECT_GE(page->workTimeLabel->x(), page->greetingPanel->geometry().right());
    EXPECT_EQ(page->greetingLabel->parentWidget(), page->greetingPanel);
    EXPECT_EQ(page->announcementHeading->text(), u"软件公告"_s);
    EXPECT_EQ(page->announcementLabel->text(), u"软件公告"_s);
    EXPECT_EQ(page->announcementLabel->parentWidget(), page->announcementPanel);
    const QToolButton* jumps[] = {page->domesticJumpButton, page->internationalJumpButton,
                                  page->personalJumpButton};
    const QString names[] = {u"图片按钮EX_挑转"_s, u"图片按钮EX_挑转1"_s, u"图片按钮EX_挑转2"_s};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(jumps[i], nullptr);
        EXPECT_EQ(jumps[i]->objectName(), names[i]);
        EXPECT_FALSE(jumps[i]->accessibleName().isEmpty());
    }
}

TEST_F(HomePageTest, GreetsByTheHourOfTheClock)
{
    // The texts by hour are tested in TestHomeSummary; the page reads the hour from the clock.
    for (const int hour : {6, 7, 23}) {
        Clock::setFixedNowForTesting(QDateTime(QDate(2026, 12, 1), QTime(hour, 30)));
        page->showGreeting();
        EXPECT_EQ(page->greetingLabel->text(), greetingForHour(hour)) << hour;
    }
}

TEST_F(HomePageTest, CountsTheThreeSourcesOnce)
{
    serveExampleFeeds();
    writeExampleEvents();
    feeds.loadDomesticFeed();
    feeds.loadGlobalFeed();

    statistics->computeHomeStatistics();
    EXPECT_TRUE(statistics->statisticsDone);
    EXPECT_EQ(countTexts(*page), texts({2, 1, 2, 2, 1, 0, 2, 0}));

    // A later refresh of a feed that was there does not change the counts.
    server.serveBody(u"/feeds/CN.b64"_s, encodeFeed(domesticJsonWithStatuses({1, 1, 1, 1})));
    feeds.loadDomesticFeed();
    statistics->feedRefreshed(FeedKind::Domestic);
    EXPECT_EQ(countTexts(*page), texts({2, 1, 2, 2, 1, 0, 2, 0}));
}

TEST_F(HomePageTest, RunsFromAWorkerAndThisThreadAtOnceWithoutDeadlock)
{
    serveExampleFeeds();
    writeExampleEvents();
    feeds.loadDomesticFeed();
    feeds.loadGlobalFeed();

    // A worker and this thread count at once; neither waits for the other while holding the run lock.
    for (int round = 0; round < 20; ++round) {
        statistics->statisticsDone = false;
        page->domesticRegistrationOpenLabel->setText(u"0个"_s);
        QThread* worker = QThread::create([this] { statistics->computeHomeStatistics(); });
        worker->start();
        statistics->computeHomeStatistics();
        while (!worker->wait(5))
            QCoreApplication::processEvents();
        delete worker;
        EXPECT_TRUE(statistics->statisticsDone);
        EXPECT_EQ(countTexts(*page), texts({2, 1, 2, 2, 1, 0, 2, 0})) << "round " << round;
    }
}

TEST_F(HomePageTest, AMissingFeedHoldsTheCountsUntilTheAvailableOnesAreAsked)
{
    serveExampleFeeds();
    writeExampleEvents();
    feeds.loadDomesticFeed();
    server.serveBody(u"/feeds/Global.b64"_s, "not found", 404);
    feeds.loadGlobalFeed();
    ASSERT_TRUE(feeds.globalFeedText().isEmpty());

    statistics->computeHomeStatistics();
    EXPECT_FALSE(statistics->statisticsDone);
    EXPECT_EQ(countTexts(*page), texts({0, 0, 0, 0, 0, 0, 0, 0}));

    // Start-up stops waiting: what can be counted is shown, the international counts stay at zero.
    statistics->computeAvailableStatistics();
    EXPECT_TRUE(statistics->statisticsDone);
    EXPECT_EQ(countTexts(*page), texts({2, 1, 2, 0, 0, 0, 2, 0}));

    // A refresh that fails again changes nothing; one that loads fills the missing counts, once.
    feeds.loadGlobalFeed();
    statistics->feedRefreshed(FeedKind::International);
    EXPECT_EQ(countTexts(*page), texts({2, 1, 2, 0, 0, 0, 2, 0}));
    serveExampleGlobal();
    feeds.loadGlobalFeed();
    statistics->feedRefreshed(FeedKind::International);
    EXPECT_EQ(countTexts(*page), texts({2, 1, 2, 2, 1, 0, 2, 0}));
    server.serveBody(u"/feeds/Global.b64"_s, encodeFeed(globalJsonWithStatuses({u"nowrunning"_s})));
    feeds.loadGlobalFeed();
    statistics->feedRefreshed(FeedKind::International);
    EXPECT_EQ(countTexts(*page), texts({2, 1, 2, 2, 1, 0, 2, 0}));
    // The domestic feed was there from the start: its counts stay.
    statistics->feedRefreshed(FeedKind::Domestic);
    EXPECT_EQ(countTexts(*page), texts({2, 1, 2, 2, 1, 0, 2, 0}));
}

TEST_F(HomePageTest, WithoutPersonalEventsTheyCountZero)
{
    serveExampleFeeds();
    feeds.loadDomesticFeed();
    feeds.loadGlobalFeed();
    statistics->computeHomeStatistics();
    EXPECT_TRUE(statistics->statisticsDone);
    EXPECT_EQ(countTexts(*page), texts({2, 1, 2, 2, 1, 0, 0, 0}));
    EXPECT_EQ(countPersonalStatuses(EventStore::countEventStatuses()), PersonalCounts{});
}

} // namespace

TEST_F(HomePageTest, AStartedRunWaitsForItsInputsOffThisThreadThenCounts)
{
    serveExampleFeeds();
    writeExampleEvents();
    feeds.loadDomesticFeed();
    feeds.loadGlobalFeed();
    std::atomic<bool> loadersReported{false};

    ASSERT_TRUE(statistics->startRun(false, [&] { return loadersReported.load(); }));
    // startRun returns at once: the run is on a worker, which writes its labels through this thread.
    EXPECT_FALSE(statistics->statisticsDone);
    EXPECT_EQ(countTexts(*page), texts({0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(statistics->runInFlight());
    // A second request while the first is under way starts nothing.
    EXPECT_FALSE(statistics->startRun(false));
    QTest::qWait(100);
    EXPECT_FALSE(statistics->statisticsDone);

    loadersReported = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return statistics->statisticsDone.load(); }, 2000));
    EXPECT_EQ(countTexts(*page), texts({2, 1, 2, 2, 1, 0, 2, 0}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !statistics->runInFlight(); }, 2000));
}

TEST_F(HomePageTest, AWaitingRunEndsWithoutCountingWhenItsThreadIsStopped)
{
    serveExampleFeeds();
    feeds.loadDomesticFeed();
    feeds.loadGlobalFeed();
    QThread* thread = nullptr;
    statistics->setLauncher([&](std::function<void()> work) {
        thread = QThread::create(std::move(work));
        thread->start();
    });
    ASSERT_TRUE(statistics->startRun(false, [] { return false; }));
    ASSERT_NE(thread, nullptr);
    QTest::qWait(50);
    EXPECT_TRUE(thread->isRunning());

    thread->requestInterruption();
    EXPECT_TRUE(thread->wait(1000));
    delete thread;
    EXPECT_FALSE(statistics->statisticsDone);
    EXPECT_FALSE(statistics->runInFlight());
    EXPECT_EQ(countTexts(*page), texts({0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(HomePageTest, AnAvailableRunStartedWithAMissingFeedCountsTheRest)
{
    serveExampleFeeds();
    feeds.loadDomesticFeed();
    ASSERT_TRUE(feeds.globalFeedText().isEmpty());

    ASSERT_TRUE(statistics->startRun(false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !statistics->runInFlight(); }, 2000));
    EXPECT_FALSE(statistics->statisticsDone);
    ASSERT_TRUE(statistics->startRun(true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return statistics->statisticsDone.load(); }, 2000));
    EXPECT_EQ(countTexts(*page), texts({2, 1, 2, 0, 0, 0, 0, 0}));
}

TEST_F(HomePageTest, CountLabelsAreReadAsTheirCountsWithTheCaptionAsDescription)
{
    serveExampleFeeds();
    writeExampleEvents();
    feeds.loadDomesticFeed();
    feeds.loadGlobalFeed();
    statistics->computeHomeStatistics();
    const std::pair<QLabel*, QString> labels[] = {
        {page->domesticRegistrationOpenLabel, u"国内赛事报名进行中"_s},
        {page->domesticRegistrationClosedLabel, u"国内赛事报名已结束"_s},
        {page->domesticRunningLabel, u"国内赛事比赛进行中"_s},
        {page->internationalOncomingLabel, u"国外赛事即将开始"_s},
        {page->internationalRunningLabel, u"国外赛事比赛进行中"_s},
        {page->personalRegistrationOpenLabel, u"我的赛事报名进行中"_s},
        {page->personalRegistrationClosedLabel, u"我的赛事报名已结束"_s},
        {page->personalRunningLabel, u"我的赛事比赛进行中"_s}};
    for (const auto& [label, caption] : labels) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), label->text()) << caption.toStdString();
        EXPECT_EQ(accessible->text(QAccessible::Description), caption);
    }
    EXPECT_EQ(page->domesticRegistrationOpenLabel->text(), u"2个"_s);
}
