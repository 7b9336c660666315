/*
 * Drives the home page and HomeStatistics against feeds served by a local test HTTP server and
 * against events written through EventStore. The fixture builds a page, a FeedClient pointed at
 * the server, and a HomeStatistics that counts both feeds and the personal events on a worker. It
 * then writes the eight count labels on the test thread. Tests load the feeds first and then start
 * a run: Complete writes nothing while a feed is missing, and Available writes what it can. Later
 * feedRefreshed calls fill only counts that were never written.
 */
#include "common/Clock.h"
#include "core/personal/EventStore.h"
#include "feeds/HomePage.h"
#include "feeds/HomeStatistics.h"
#include "tests/feeds/FeedPagesTestSupport.h"

#include <QAccessible>
#include <QFrame>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The eight count labels in a fixed order: domestic 报名进行, 报名结束, 比赛进行; international 即将开始,
// 比赛进行; personal 报名进行, 报名结束, 比赛进行.
const char* const countLabelNames[] = {"标签EX_国内_报名进行", "标签EX_国内_报名结束", "标签EX_国内_比赛进行",
                                       "标签EX_国外_即将开始", "标签EX_国外_比赛进行", "标签EX_个人_报名进行",
                                       "标签EX_个人_报名结束", "标签EX_个人_比赛进行"};

// On a missing label this records a non-fatal failure and returns null.
QLabel* labelOf(const QWidget& page, const char* name)
{
    auto* label = page.findChild<QLabel*>(QString::fromUtf8(name));
    EXPECT_NE(label, nullptr) << name;
    return label;
}

// Collects the texts in countLabelNames order, so a whole panel state is compared in one
// expectation.
QStringList countTexts(const HomePage& page)
{
    QStringList result;
    for (const char* name : countLabelNames)
        result << labelOf(page, name)->text();
    return result;
}

// Each count is followed by 个; for example texts({2, 1}) gives 2个 and 1个.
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
    // HomeStatistics is given the shared client, the page it writes into, and the function that
    // counts personal event statuses.
    void SetUp() override
    {
        feeds->setBaseUrl(server.baseUrl() + u"/feeds/"_s);
        page = std::make_unique<HomePage>();
        statistics = std::make_unique<HomeStatistics>(feeds, page.get(), &EventStore::countEventStatuses);
    }
    // Clears the fixed clock for the next test and waits up to five seconds for any run to end
    // before the members are destroyed.
    void TearDown() override
    {
        Clock::setFixedNowForTesting({});
        EXPECT_TRUE(waitFor([&] { return !statistics->isRunning(); }, 5000));
    }

    // Starts a run and waits for its end on this thread; whether it wrote the labels.
    bool runToItsEnd(HomeStatistics::Run run)
    {
        // The spy is created before start so a fast run's signal is not missed. The signal's first
        // argument tells whether the labels were written.
        QSignalSpy finished(statistics.get(), &HomeStatistics::runFinished);
        EXPECT_TRUE(statistics->start(run));
        EXPECT_TRUE(waitFor([&] { return !finished.isEmpty(); }, 5000));
        return !finished.isEmpty() && finished.first().value(0).toBool();
    }

    // The examples: domestic statuses 0, 1, 1, 2, 3, 4, 3; five international entries, two "oncoming" and
    // one "nowrunning"; personal events 报名已结束, 报名已结束, 比赛已结束.
    void serveExampleFeeds()
    {
        // Seven statuses give five counted entries (2 + 1 + 2), so two of them fall outside the
        // three phases shown.
        server.serveBody(u"/feeds/CN.b64"_s, encodeFeed(domesticJsonWithStatuses({0, 1, 1, 2, 3, 4, 3})));
        serveExampleGlobal();
    }
    void serveExampleGlobal()
    {
        // Oncoming with a capital letter is not counted, which is why three case-insensitive
        // matches give a count of two.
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

    // Members are built in declaration order and destroyed in reverse, so programDirectory
    // outlives all the others.
    TempProgramDirectory programDirectory;
    TestHttpServer server;
    // Shared, because the tests load and refresh the same client that HomeStatistics is given.
    std::shared_ptr<FeedClient> feeds = std::make_shared<FeedClient>();
    std::unique_ptr<HomePage> page;
    // Declared after page, so it is destroyed before the page it writes to.
    std::unique_ptr<HomeStatistics> statistics;
};

TEST_F(HomePageTest, StartsWithZeroCountsAndItsPanels)
{
    EXPECT_EQ(countTexts(*page), texts({0, 0, 0, 0, 0, 0, 0, 0}));
    QLabel* workTime = page->workTimeLabel();
    EXPECT_EQ(workTime->objectName(), u"标签EX17"_s);
    EXPECT_EQ(workTime->size(), QSize(248, 32));
    EXPECT_TRUE(workTime->text().isEmpty());
    const auto* greetingPanel = page->findChild<QFrame*>(u"图片框EX12"_s);
    ASSERT_NE(greetingPanel, nullptr);
    // The work-time label sits to the right of the greeting panel, while the greeting text label
    // is inside it.
    EXPECT_GE(workTime->x(), greetingPanel->geometry().right());
    EXPECT_EQ(labelOf(*page, "标签EX15")->parentWidget(), greetingPanel);
    EXPECT_EQ(labelOf(*page, "标签EX8")->text(), u"软件公告"_s);
    EXPECT_EQ(labelOf(*page, "标签EX18")->text(), u"软件公告"_s);
    EXPECT_EQ(labelOf(*page, "标签EX18")->parentWidget(), page->findChild<QFrame*>(u"图片框EX11"_s));

    // Each panel's jump button asks for its page.
    QSignalSpy domestic(page.get(), &HomePage::domesticListRequested);
    QSignalSpy international(page.get(), &HomePage::internationalListRequested);
    QSignalSpy personal(page.get(), &HomePage::personalEventsRequested);
    const std::pair<const char*, QSignalSpy*> jumps[] = {{"图片按钮EX_挑转", &domestic},
                                                         {"图片按钮EX_挑转1", &international},
                                                         {"图片按钮EX_挑转2", &personal}};
    for (const auto& [name, spy] : jumps) {
        auto* jump = page->findChild<QToolButton*>(QString::fromUtf8(name));
        ASSERT_NE(jump, nullptr) << name;
        // Each jump button must carry a non-empty accessible name.
        EXPECT_FALSE(jump->accessibleName().isEmpty());
        jump->click();
        EXPECT_EQ(spy->size(), 1) << name;
    }
    EXPECT_EQ(domestic.size() + international.size() + personal.size(), 3);
}

TEST_F(HomePageTest, TheAnnouncementIsShownAsPlainTextWithItsLineBreaks)
{
    page->showAnnouncement(u"<b>新版</b>\r\n第二行"_s);
    QLabel* announcement = labelOf(*page, "标签EX18");
    // CR LF becomes LF, and because the format is plain text the markup shows literally.
    EXPECT_EQ(announcement->text(), u"<b>新版</b>\n第二行"_s);
    EXPECT_EQ(announcement->textFormat(), Qt::PlainText);
}

TEST_F(HomePageTest, GreetsByTheHourOfTheClock)
{
    // The texts by hour are tested in TestHomeSummary; the page reads the hour from the clock.
    for (const int hour : {6, 7, 23}) {
        // The fixed time replaces the real clock until TearDown clears it; only the hour matters
        // here.
        Clock::setFixedNowForTesting(QDateTime(QDate(2026, 12, 1), QTime(hour, 30)));
        page->showGreeting();
        EXPECT_EQ(labelOf(*page, "标签EX15")->text(), greetingForHour(hour)) << hour;
    }
}

TEST_F(HomePageTest, CountsTheThreeSourcesOnce)
{
    serveExampleFeeds();
    writeExampleEvents();
    feeds->loadDomesticFeed();
    feeds->loadGlobalFeed();

    EXPECT_TRUE(runToItsEnd(HomeStatistics::Run::Complete));
    EXPECT_TRUE(statistics->isDone());
    // Personal counts are 0, 2, 0: the two 报名已结束 events count, while 比赛已结束 and the event without a
    // status do not.
    EXPECT_EQ(countTexts(*page), texts({2, 1, 2, 2, 1, 0, 2, 0}));

    // A later refresh of a feed that was there does not change the counts.
    server.serveBody(u"/feeds/CN.b64"_s, encodeFeed(domesticJsonWithStatuses({1, 1, 1, 1})));
    feeds->loadDomesticFeed();
    // The new feed is loaded, but counts already written from this feed are left as they were.
    statistics->feedRefreshed(FeedKind::Domestic);
    EXPECT_EQ(countTexts(*page), texts({2, 1, 2, 2, 1, 0, 2, 0}));
}

TEST_F(HomePageTest, OneRunAtATime)
{
    serveExampleFeeds();
    feeds->loadDomesticFeed();
    feeds->loadGlobalFeed();
    QSignalSpy finished(statistics.get(), &HomeStatistics::runFinished);
    ASSERT_TRUE(statistics->start(HomeStatistics::Run::Complete));
    // The run is on a worker; the labels are written on this thread when it hands them over.
    EXPECT_TRUE(statistics->isRunning());
    EXPECT_EQ(countTexts(*page), texts({0, 0, 0, 0, 0, 0, 0, 0}));
    // A second start while a run is going is refused and adds no second runFinished.
    EXPECT_FALSE(statistics->start(HomeStatistics::Run::Complete));
    ASSERT_TRUE(waitFor([&] { return !finished.isEmpty(); }, 5000));
    EXPECT_EQ(finished.size(), 1);
    EXPECT_FALSE(statistics->isRunning());
    // The personal counts are zero because this test writes no events.
    EXPECT_EQ(countTexts(*page), texts({2, 1, 2, 2, 1, 0, 0, 0}));
}

TEST_F(HomePageTest, AMissingFeedHoldsTheCountsUntilTheAvailableOnesAreAsked)
{
    serveExampleFeeds();
    writeExampleEvents();
    feeds->loadDomesticFeed();
    // A 404 leaves the global feed text empty, as the next assertion confirms before counting.
    server.serveBody(u"/feeds/Global.b64"_s, "not found", 404);
    feeds->loadGlobalFeed();
    ASSERT_TRUE(feeds->globalFeedText().isEmpty());

    // A Complete run with a feed missing reports that it wrote nothing, and isDone stays false.
    EXPECT_FALSE(runToItsEnd(HomeStatistics::Run::Complete));
    EXPECT_FALSE(statistics->isDone());
    EXPECT_EQ(countTexts(*page), texts({0, 0, 0, 0, 0, 0, 0, 0}));

    // Start-up stops waiting: what can be counted is shown, the international counts stay at zero.
    EXPECT_TRUE(runToItsEnd(HomeStatistics::Run::Available));
    EXPECT_TRUE(statistics->isDone());
    EXPECT_EQ(countTexts(*page), texts({2, 1, 2, 0, 0, 0, 2, 0}));

    // A refresh that fails again changes nothing; one that loads fills the missing counts, once.
    feeds->loadGlobalFeed();
    statistics->feedRefreshed(FeedKind::International);
    EXPECT_EQ(countTexts(*page), texts({2, 1, 2, 0, 0, 0, 2, 0}));
    serveExampleGlobal();
    feeds->loadGlobalFeed();
    statistics->feedRefreshed(FeedKind::International);
    EXPECT_EQ(countTexts(*page), texts({2, 1, 2, 2, 1, 0, 2, 0}));
    // This feed would give 0 and 1, but the international counts are already filled, so they stay.
    server.serveBody(u"/feeds/Global.b64"_s, encodeFeed(globalJsonWithStatuses({u"nowrunning"_s})));
    feeds->loadGlobalFeed();
    statistics->feedRefreshed(FeedKind::International);
    EXPECT_EQ(countTexts(*page), texts({2, 1, 2, 2, 1, 0, 2, 0}));
    // The domestic feed was there from the start: its counts stay.
    statistics->feedRefreshed(FeedKind::Domestic);
    EXPECT_EQ(countTexts(*page), texts({2, 1, 2, 2, 1, 0, 2, 0}));
}

TEST_F(HomePageTest, WithoutPersonalEventsTheyCountZero)
{
    serveExampleFeeds();
    feeds->loadDomesticFeed();
    feeds->loadGlobalFeed();
    EXPECT_TRUE(runToItsEnd(HomeStatistics::Run::Complete));
    EXPECT_EQ(countTexts(*page), texts({2, 1, 2, 2, 1, 0, 0, 0}));
    // With no events, the store's status counts convert to all zeros.
    EXPECT_EQ(countPersonalStatuses(EventStore::countEventStatuses()), PersonalCounts{});
}

} // namespace

// For each of the eight labels, the accessible name is the count text and the description says
// which count it is.
TEST_F(HomePageTest, CountLabelsAreReadAsTheirCountsWithTheCaptionAsDescription)
{
    serveExampleFeeds();
    writeExampleEvents();
    feeds->loadDomesticFeed();
    feeds->loadGlobalFeed();
    ASSERT_TRUE(runToItsEnd(HomeStatistics::Run::Complete));
    const QString captions[] = {u"国内赛事报名进行中"_s, u"国内赛事报名已结束"_s, u"国内赛事比赛进行中"_s,
                                u"国外赛事即将开始"_s,   u"国外赛事比赛进行中"_s, u"我的赛事报名进行中"_s,
                                u"我的赛事报名已结束"_s, u"我的赛事比赛进行中"_s};
    for (int i = 0; i < 8; ++i) {
        QLabel* label = labelOf(*page, countLabelNames[i]);
        const QString& caption = captions[i];
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), label->text()) << caption.toStdString();
        EXPECT_EQ(accessible->text(QAccessible::Description), caption);
    }
    EXPECT_EQ(labelOf(*page, countLabelNames[0])->text(), u"2个"_s);
}
