/*
 * GUI tests of the domestic and international competition list pages and their detail windows. The
 * fixture shows a main window and creates both pages on it. Both pages share one FeedClient, whose
 * base URL points at a local TestHttpServer. Most tests load the served feeds as start-up does,
 * with `runOnWorker`, then check rows, detail windows, toasts, the clipboard, refresh notices and
 * accessibility. Other tests drive a page's CompetitionRowSink directly from plain threads to pin
 * down which rows survive overlapping or orphaned loads. One test measures how long the event loop
 * stalls while ten thousand rows arrive.
 */
#include "core/competition/DetailCopyText.h"
#include "feeds/CompetitionListSink.h"
#include "feeds/DomesticListPage.h"
#include "feeds/InternationalDetailWindow.h"
#include "feeds/InternationalListPage.h"
#include "tests/feeds/FeedPagesTestSupport.h"
#include "tests/support/TestThread.h"
#include "ui/NoticeWindow.h"
#include "widgets/CompetitionList.h"
#include "widgets/DomesticDetailWindow.h"
#include "widgets/ValueLabel.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <condition_variable>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The loop stops at once when the row does not exist, so a missing row gives an empty list.
// Callers use `.value(n)`, which then yields an empty string rather than failing.
QStringList rowTexts(const QTreeWidget* list, int row)
{
    QStringList texts;
    const QTreeWidgetItem* item = list->topLevelItem(row);
    for (int column = 0; item && column < list->columnCount(); ++column)
        texts << item->text(column);
    return texts;
}

// Sets the current item and checks that the page's `selectedFeedIndex` maps it back to the same
// row number.
void selectRow(QTreeWidget* list, int row)
{
    list->setCurrentItem(list->topLevelItem(row));
    ASSERT_EQ(selectedFeedIndex(list), row);
}

// Only visible top-level widgets are counted, so a closed or hidden detail window does not count.
int openWindowsNamed(const QString& name)
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += widget->objectName() == name && widget->isVisible() ? 1 : 0;
    return count;
}

// The fixture shows a main window, builds both list pages on it, and points their shared feed
// client at the local test server.
class CompetitionPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture files are served under /feeds/, so the client's base URL carries that path.
        feeds->setBaseUrl(server.baseUrl() + u"/feeds/"_s);
        mainWindow.setObjectName(u"MainWindow"_s);
        mainWindow.setGeometry(100, 80, 1163, 692);
        // The main window is shown before the pages are built. Toasts, notices and detail windows
        // are later checked against it as anchor and parent.
        mainWindow.show();
        domesticPage = std::make_unique<DomesticListPage>(feeds, &mainWindow);
        internationalPage = std::make_unique<InternationalListPage>(feeds, &mainWindow);
        // No personal list is passed here; only the column test builds one.
        setUpCompetitionColumns(domesticPage->list(), internationalPage->list(), nullptr);
    }
    // Detail windows and notices can still be open when a test ends. They are deleted before the
    // pages and the main window are torn down, so none is left for a later test's `findOpen` or
    // `findChild` to find.
    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<CompetitionDetailWindow*>(widget) || qobject_cast<NoticeWindow*>(widget))
                delete widget;
        }
    }
    // The paths match the base URL set in SetUp. Tests that need other content serve their own
    // bodies on the same paths instead.
    void serveFixtures()
    {
        server.serveFile(u"/feeds/CN.b64"_s, fixturePath(u"feeds/CN.b64"_s));
        server.serveFile(u"/feeds/Global.b64"_s, fixturePath(u"feeds/Global.b64"_s));
    }
    // Loads both feeds the way start-up does: on worker threads, rows handed to the lists.
    void loadBoth()
    {
        // `runOnWorker` returns only after the thread has ended and the queued rows are handled.
        // Both lists are therefore full when `loadBoth` returns.
        runOnWorker([this] { feeds->loadDomesticFeed(); });
        runOnWorker([this] { feeds->loadGlobalFeed(); });
    }

    // Members are destroyed in reverse order. The pages go before the main window they sit on, and
    // the feed client goes before the server it talks to.
    TempProgramDirectory programDirectory;
    TestHttpServer server;
    // Held by a shared pointer because both pages keep it as well.
    std::shared_ptr<FeedClient> feeds = std::make_shared<FeedClient>();
    FramelessWindow mainWindow;
    std::unique_ptr<DomesticListPage> domesticPage;
    std::unique_ptr<InternationalListPage> internationalPage;
};

TEST_F(CompetitionPagesTest, ColumnsHaveTheirTitlesAndWidths)
{
    // The personal list does not belong to a page. It is owned here and given to the column setup
    // as the third list.
    auto personal =
        std::unique_ptr<QTreeWidget>(createCompetitionList(u"超级列表框EX3"_s, u"我的赛事"_s, nullptr));
    setUpCompetitionColumns(domesticPage->list(), internationalPage->list(), personal.get());

    struct Expected
    {
        QTreeWidget* list;
        QStringList titles;
        QList<int> widths;
    };
    const QStringList eventTitles = {u"比赛名称"_s, u"报名开始"_s, u"报名截止"_s,
                                     u"比赛开始"_s, u"比赛结束"_s, u"比赛状态"_s};
    // The domestic and personal lists share the same six titles and widths; the international list
    // has four columns of its own.
    const Expected table[] = {
        {domesticPage->list(), eventTitles, {240, 150, 150, 150, 150, 90}},
        {internationalPage->list(),
         {u"比赛名称"_s, u"比赛时间"_s, u"比赛形式"_s, u"比赛状态"_s},
         {340, 350, 150, 90}},
        {personal.get(), eventTitles, {240, 150, 150, 150, 150, 90}},
    };
    for (const Expected& expected : table) {
        SCOPED_TRACE(expected.list->objectName().toStdString());
        ASSERT_EQ(expected.list->columnCount(), expected.titles.size());
        for (int column = 0; column < expected.list->columnCount(); ++column) {
            EXPECT_EQ(expected.list->headerItem()->text(column), expected.titles[column]);
            EXPECT_EQ(expected.list->columnWidth(column), expected.widths[column]);
        }
    }
    EXPECT_EQ(domesticPage->refreshButton()->text(), u"刷新"_s);
    EXPECT_EQ(domesticPage->detailsButton()->text(), u"查看详情"_s);
    EXPECT_EQ(internationalPage->refreshButton()->text(), u"刷新"_s);
    EXPECT_EQ(internationalPage->detailsButton()->text(), u"查看详情"_s);
}

TEST_F(CompetitionPagesTest, ListsShowTheRowsOfBothFeeds)
{
    // The domestic fixture yields 23 rows. The international list holds 100 rows, of which only
    // the first 32 carry data.
    serveFixtures();
    // The domestic load runs on a worker (start-up), the international one on this thread.
    runOnWorker([this] { feeds->loadDomesticFeed(); });
    feeds->loadGlobalFeed();

    const QTreeWidget* domestic = domesticPage->list();
    ASSERT_EQ(domestic->topLevelItemCount(), 23);
    EXPECT_EQ(rowTexts(domestic, 0), (QStringList{u"第三届星河杯网络安全挑战赛"_s, u"2026年12月01日 09:00"_s,
                                                  u"2026年12月25日 18:00"_s, u"2026年12月27日 09:00"_s,
                                                  u"2026年12月27日 21:00"_s, u"报名进行中"_s}));
    struct StatusCell
    {
        int row;
        QString status;
    };
    // Status codes map to fixed words. Rows whose status code is 7, null or missing show an empty
    // status cell instead.
    const StatusCell statuses[] = {
        {3, u"比赛进行中"_s},         {4, u"比赛已结束"_s},       {5, u"报名未开始"_s}, {7, u"报名已结束"_s},
        {10, QString()} /* code 7 */, {12, QString()} /* null */, {13, QString()} /* missing */};
    for (const StatusCell& cell : statuses)
        EXPECT_EQ(rowTexts(domestic, cell.row).value(5), cell.status) << "row " << cell.row;
    EXPECT_EQ(rowTexts(domestic, 10).value(0), u"晨曦杯区块链安全挑战赛"_s);

    const QTreeWidget* global = internationalPage->list();
    ASSERT_EQ(global->topLevelItemCount(), 100);
    EXPECT_EQ(rowTexts(global, 0),
              (QStringList{u"Aurora Borealis CTF 2026"_s, u"2026年12月14日 02:00 - 2026年12月16日 02:00"_s,
                           u"Jeopardy"_s, u"oncoming"_s}));
    EXPECT_EQ(rowTexts(global, 1).value(3), u"nowrunning"_s);
    EXPECT_EQ(rowTexts(global, 31).value(0), u"Basalt 100% Pwn + Crypto"_s);
    // Rows past the last international entry exist but are blank in all four columns.
    for (int row = 32; row < 100; ++row)
        EXPECT_EQ(rowTexts(global, row), QStringList(4, QString())) << "row " << row;

    // A second load replaces the rows instead of adding to them.
    runOnWorker([this] { feeds->loadDomesticFeed(); });
    // The count stays at 23 after the reload, so the reload cleared the old rows first.
    EXPECT_EQ(domestic->topLevelItemCount(), 23);
}

TEST_F(CompetitionPagesTest, OverlappingLoadsKeepTheRowsOfTheLastOneOnly)
{
    // Two loaders on two threads take turns: A clears, B clears, A delivers, B delivers.
    const std::shared_ptr<CompetitionRowSink> sinkOwner = domesticPage->rowSink();
    // The test holds its own shared pointer, so the sink stays alive even if the page drops its
    // copy.
    CompetitionRowSink& sink = *sinkOwner;
    std::mutex mutex;
    std::condition_variable turnChanged;
    int turn = 0;
    // Each loader takes two turns, `firstTurn` and `firstTurn + 2`. With A at 0 and B at 1 the
    // order is: A clears, B clears, A appends, B appends.
    auto loader = [&](int firstTurn, const QString& name) {
        // Blocks until the shared counter reaches `myTurn`, runs the step under the lock, then
        // advances the counter and wakes every waiter so the next turn can start.
        auto takeTurn = [&](int myTurn, const std::function<void()>& step) {
            std::unique_lock lock(mutex);
            turnChanged.wait(lock, [&] { return turn == myTurn; });
            step();
            ++turn;
            turnChanged.notify_all();
        };
        takeTurn(firstTurn, [&] { sink.clearRows(); });
        takeTurn(firstTurn + 2, [&] { sink.appendRows({{name + u"1"_s}, {name + u"2"_s}}); });
    };
    std::thread a(loader, 0, u"A"_s);
    std::thread b(loader, 1, u"B"_s);
    a.join();
    b.join();
    // Rows appended from other threads reach the list only when this thread processes events.
    // Checking before this call would see no rows.
    QCoreApplication::processEvents();

    const QTreeWidget* list = domesticPage->list();
    // A's rows were appended after B's clear, yet they must not appear. Only rows from the load
    // that cleared last are kept.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), u"B1"_s);
    EXPECT_EQ(list->topLevelItem(1)->text(0), u"B2"_s);
}

TEST_F(CompetitionPagesTest, RowsOfALoadThatOutlivesItsPageGoNowhere)
{
    // A loader keeps its sink; the page, and with it the list, goes while rows are still queued.
    const std::shared_ptr<CompetitionRowSink> sink = domesticPage->rowSink();
    // The first load runs while the page still exists. Its rows may still be queued, undelivered,
    // when the page is reset below.
    std::thread([&] {
        sink->clearRows();
        sink->appendRows({{u"A1"_s}});
    }).join();
    // Destroying the page also destroys its list. Events processed afterwards must not deliver any
    // queued rows into it.
    domesticPage.reset();
    std::thread([&] {
        sink->clearRows();
        sink->appendRows({{u"B1"_s}});
    }).join();
    // Delivers whatever the two loads queued. The test expects this to touch no destroyed list.
    QCoreApplication::processEvents();
    // Neither the page nor the feed client holds the sink any more: it goes with the last loader.
    EXPECT_EQ(sink.use_count(), 1);
}

// One invalid selection: which page, and which row to select before asking for details.
struct InvalidSelectionCase
{
    const char* label;
    FeedKind kind;
    // Row 50 of the international list exists but is blank, because the fixture fills only the
    // first 32 rows.
    int row; // -1: nothing selected
};

// Lets gtest print the case label instead of raw bytes in test names and failures.
void PrintTo(const InvalidSelectionCase& c, std::ostream* os)
{
    *os << c.label;
}

class InvalidSelection : public CompetitionPagesTest,
                         public ::testing::WithParamInterface<InvalidSelectionCase>
{
};

TEST_P(InvalidSelection, ReportsOnTheMainWindowAndOpensNothing)
{
    const InvalidSelectionCase& c = GetParam();
    serveFixtures();
    loadBoth();
    CompetitionListPage* page = c.kind == FeedKind::Domestic
                                    ? static_cast<CompetitionListPage*>(domesticPage.get())
                                    : static_cast<CompetitionListPage*>(internationalPage.get());
    // With row -1 the selection is left untouched, so nothing is current when the button is
    // clicked.
    if (c.row >= 0)
        selectRow(page->list(), c.row);

    page->detailsButton()->click();

    // The warning toast is placed on the main window, not on the page or the list.
    EXPECT_EQ(currentToastText(), u"请选择有效赛事！"_s);
    EXPECT_TRUE(toastIsOn(&mainWindow));
    EXPECT_EQ(openWindowsNamed(u"DomesticDetailWindow"_s), 0);
    EXPECT_EQ(openWindowsNamed(u"InternationalDetailWindow"_s), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Details, InvalidSelection,
    ::testing::Values(InvalidSelectionCase{"domestic, nothing selected", FeedKind::Domestic, -1},
                      InvalidSelectionCase{"international, nothing selected", FeedKind::International, -1},
                      InvalidSelectionCase{"international, empty row past the feed's end",
                                           FeedKind::International, 50}));

TEST_F(CompetitionPagesTest, DetailWindowsShowTheRecordAndShareOneCopyText)
{
    serveFixtures();
    loadBoth();
    const QString domesticText = u"比赛名称：磐石杯工业互联网安全大赛（初赛）\r\n"
                                 u"比赛链接：https://panshi-cup.example.com/qualifier?year=2026&stage=1\r\n"
                                 u"比赛类型：线上赛\r\n"
                                 u"报名开始：2026年11月20日 09:00\r\n"
                                 u"报名截止：2026年12月08日 18:00\r\n"
                                 u"比赛开始：2026年12月12日 09:00\r\n"
                                 u"比赛结束：2026年12月14日 09:00\r\n"
                                 u"其他说明：48 小时解题赛，含工控协议与固件分析题目。"_s;
    const QString globalText = u"比赛名称：Kestrel Finals 2026\r\n"
                               u"比赛时间：2026年12月12日 16:00 - 2026年12月14日 16:00\r\n"
                               u"比赛形式：Attack-Defense\r\n"
                               u"比赛链接：https://kestrel.ctf.example.org/\r\n"
                               u"比赛标志：https://logos.example.net/ctf/2864.png\r\n"
                               u"比赛权重：55.37\r\n"
                               u"赛事主办：Kestrel Security Club\r\n"
                               u"比赛ID：2864\r\n"
                               u"比赛状态：nowrunning"_s;

    // Row 3 of the domestic fixture is the record whose expected copy text is `domesticText`
    // above.
    selectRow(domesticPage->list(), 3);
    domesticPage->detailsButton()->click();
    DomesticDetailWindow* domestic = DomesticDetailWindow::findOpen();
    ASSERT_NE(domestic, nullptr);
    EXPECT_TRUE(domestic->isVisible());
    EXPECT_EQ(domestic->windowTitle(), u"Vantrel_比赛信息"_s);
    EXPECT_EQ(domestic->titleLabel()->text(), u"比赛信息"_s);
    EXPECT_EQ(domestic->copyButton()->text(), u"复制比赛信息"_s);
    const std::pair<const char*, QString> domesticLabels[] = {
        {"标签EX_比赛名称", u"磐石杯工业互联网安全大赛（初赛）"_s},
        {"标签EX_比赛链接", u"https://panshi-cup.example.com/qualifier?year=2026&stage=1"_s},
        {"标签EX_比赛类型", u"线上赛"_s},
        {"标签EX_其他说明", u"48 小时解题赛，含工控协议与固件分析题目。"_s},
        {"标签EX_报名开始", u"2026年11月20日 09:00"_s},
        {"标签EX_报名截止", u"2026年12月08日 18:00"_s},
        {"标签EX_比赛开始", u"2026年12月12日 09:00"_s},
        {"标签EX_比赛结束", u"2026年12月14日 09:00"_s},
    };
    // Exactly eight value labels. Each is found by its "标签EX_" object name and must show the
    // record's field unchanged.
    ASSERT_EQ(domestic->valueLabels().size(), 8);
    for (const auto& [name, text] : domesticLabels) {
        const auto* label = domestic->findChild<ValueLabel*>(QString::fromUtf8(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text(), text) << name;
    }
    EXPECT_EQ(domestic->timesGroup()->title(), u"赛事时间"_s);
    // The registration start label sits inside the times group box rather than directly in the
    // window.
    EXPECT_EQ(domestic->registrationStartLabel()->parentWidget(),
              static_cast<QWidget*>(domestic->timesGroup()));
    // `detailCopyText` is a single shared text that is set when a detail window shows a record.
    EXPECT_EQ(detailCopyText(), domesticText);

    // The copy button puts the text on the clipboard: CR LF between lines, no break at the end.
    domestic->copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), domesticText);
    EXPECT_EQ(currentToastText(), u"已复制到剪辑版！"_s);
    EXPECT_TRUE(toastIsOn(domestic));

    selectRow(internationalPage->list(), 1);
    internationalPage->detailsButton()->click();
    InternationalDetailWindow* international = InternationalDetailWindow::findOpen();
    ASSERT_NE(international, nullptr);
    EXPECT_TRUE(international->isVisible());
    EXPECT_EQ(international->windowTitle(), u"Vantrel_比赛信息"_s);
    const std::pair<const char*, QString> internationalLabels[] = {
        {"标签EX_比赛名称", u"Kestrel Finals 2026"_s},
        {"标签EX_比赛时间", u"2026年12月12日 16:00 - 2026年12月14日 16:00"_s},
        {"标签EX_比赛形式", u"Attack-Defense"_s},
        {"标签EX_比赛链接", u"https://kestrel.ctf.example.org/"_s},
        {"标签EX_比赛标志", u"https://logos.example.net/ctf/2864.png"_s},
        {"标签EX_比赛权重", u"55.37"_s},
        {"标签EX_赛事主办", u"Kestrel Security Club"_s},
        {"标签EX_比赛ID", u"2864"_s},
        {"标签EX_比赛状态", u"nowrunning"_s},
    };
    ASSERT_EQ(international->valueLabels().size(), 9);
    for (const auto& [name, text] : internationalLabels) {
        const auto* label = international->findChild<ValueLabel*>(QString::fromUtf8(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text(), text) << name;
    }

    // The copy text is shared: the domestic window now copies the international competition.
    domestic->copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), globalText);
    EXPECT_EQ(currentToastText(), u"已复制到剪辑版！"_s);
    EXPECT_TRUE(toastIsOn(domestic));

    // Same text, but the international window's copy button shows a different toast message.
    international->copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), globalText);
    EXPECT_EQ(currentToastText(), u"复制成功！"_s);
    EXPECT_TRUE(toastIsOn(international));

    // Another competition reuses the open window.
    selectRow(domesticPage->list(), 0);
    domesticPage->detailsButton()->click();
    EXPECT_EQ(DomesticDetailWindow::findOpen(), domestic);
    EXPECT_EQ(openWindowsNamed(u"DomesticDetailWindow"_s), 1);
    EXPECT_EQ(domestic->nameLabel()->text(), u"第三届星河杯网络安全挑战赛"_s);

    // A closed window is not found again; the next details open a fresh one.
    domestic->close();
    EXPECT_EQ(DomesticDetailWindow::findOpen(), nullptr);
    domesticPage->detailsButton()->click();
    DomesticDetailWindow* reopened = DomesticDetailWindow::findOpen();
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->isVisible());
    EXPECT_EQ(reopened->nameLabel()->text(), u"第三届星河杯网络安全挑战赛"_s);
}

TEST_F(CompetitionPagesTest, ValueLabelsCopyTheirWholeTextAndPlaceholdersFillInTemplateOrder)
{
    // 300 extra characters make the link too long for its label, so the label shows an elided
    // text.
    const QString longLink = u"https://example.com/register?"_s + QString(300, u'x');
    // The name holds "[比赛链接]", a field after the name line, so it gets filled. The notes hold
    // "[比赛名称]", an earlier field, so they keep the placeholder.
    const QString json =
        u"{\"data\":{\"size\":1,\"result\":[{\"name\":\"名称[比赛链接]尾\",\"link\":%1,"
        u"\"type\":\"线上赛\",\"readmore\":\"见[比赛名称]\",\"status\":1}]}}"_s.arg(jsonString(longLink));
    server.serveBody(u"/feeds/CN.b64"_s, encodeFeed(json));
    server.serveFile(u"/feeds/Global.b64"_s, fixturePath(u"feeds/Global.b64"_s));
    loadBoth();

    selectRow(domesticPage->list(), 0);
    domesticPage->detailsButton()->click();
    DomesticDetailWindow* domestic = DomesticDetailWindow::findOpen();
    ASSERT_NE(domestic, nullptr);
    // A name holding a later placeholder gets it filled; a note holding an earlier one keeps it.
    const QStringList lines = detailCopyText().split(u"\r\n"_s);
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], u"比赛名称：名称"_s + longLink + u"尾"_s);
    EXPECT_EQ(lines[1], u"比赛链接："_s + longLink);
    EXPECT_EQ(lines[7], u"其他说明：见[比赛名称]"_s);

    ValueLabel* link = domestic->linkLabel();
    // The link label is elided while the short type label is not. A click must still copy the full
    // link, not the shortened display text.
    EXPECT_TRUE(link->isElided());
    EXPECT_FALSE(domestic->typeLabel()->isElided());
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), longLink);
    EXPECT_EQ(currentToastText(), u"已复制到剪辑版！"_s);
    EXPECT_TRUE(toastIsOn(domestic));

    selectRow(internationalPage->list(), 0);
    internationalPage->detailsButton()->click();
    InternationalDetailWindow* international = InternationalDetailWindow::findOpen();
    ASSERT_NE(international, nullptr);
    // Row 0 of the international fixture has the weight 24.75; clicking its label copies that
    // value.
    QTest::mouseClick(international->weightLabel, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), u"24.75"_s);
    EXPECT_EQ(currentToastText(), u"已复制到剪辑版！"_s);
    EXPECT_TRUE(toastIsOn(international));
}

// One refresh scenario: which page, whether the server answers, the toast expected, and the row
// count after the refresh.
struct RefreshCase
{
    const char* label;
    FeedKind kind;
    bool serverUp;
    QString toast;
    int rowsAfter;
};

void PrintTo(const RefreshCase& c, std::ostream* os)
{
    *os << c.label;
}

class Refresh : public CompetitionPagesTest, public ::testing::WithParamInterface<RefreshCase>
{
};

TEST_P(Refresh, ReloadsBehindANoticeAndReportsTheOutcome)
{
    const RefreshCase& c = GetParam();
    serveFixtures();
    loadBoth();
    if (c.serverUp) {
        // Answers slowly, so that the waiting state can be seen.
        server.serveSlow(u"/feeds/CN.b64"_s, encodeFeed(domesticJsonWithStatuses({1, 2})), 300);
        server.serveSlow(u"/feeds/Global.b64"_s, encodeFeed(globalJsonWithStatuses({u"oncoming"_s})), 300);
    } else {
        // A server created and destroyed in this block leaves a base URL with nothing listening,
        // so every request fails without reaching the fixture server.
        QString deadUrl;
        {
            TestHttpServer gone;
            deadUrl = gone.baseUrl();
        }
        feeds->setBaseUrl(deadUrl + u"/feeds/"_s);
    }
    CompetitionListPage* page = c.kind == FeedKind::Domestic
                                    ? static_cast<CompetitionListPage*>(domesticPage.get())
                                    : static_cast<CompetitionListPage*>(internationalPage.get());
    QList<FeedKind> refreshedCalls;
    // Records each `refreshed` emission. Exactly one is expected whether the refresh succeeds or
    // fails.
    QObject::connect(page, &CompetitionListPage::refreshed, page,
                     [&](FeedKind kind) { refreshedCalls << kind; });

    bool sawWaitingState = false;
    // Fires 100 ms in, mid-load when the server is slow. It records whether the button is disabled
    // and the main window's notice shows the waiting text.
    QTimer::singleShot(100, [&] {
        const auto* notice = mainWindow.findChild<NoticeWindow*>();
        sawWaitingState = !page->refreshButton()->isEnabled() && notice && notice->isVisible() &&
                          notice->findChild<QLabel*>(u"标签EX1"_s)->text() == u"数据刷新中，请稍后..."_s;
    });
    const qsizetype requestsBefore = server.requests().size();
    QElapsedTimer elapsed;
    elapsed.start();
    // Three refresh requests in a row. Only the first may start a load; the request count below
    // checks that at most one request reaches the server.
    page->refreshButton()->click();
    // A second click while the refresh runs does nothing.
    page->refreshButton()->click();
    page->refresh();

    // Polls until the page reports it is no longer refreshing, giving up after 10 s.
    ASSERT_TRUE(waitFor([&] { return !page->isRefreshing(); }, 10000));
    EXPECT_EQ(currentToastText(), c.toast);
    EXPECT_TRUE(toastIsOn(&mainWindow));
    // Half a second passes between the end of the load and the report.
    EXPECT_GE(elapsed.elapsed(), 500);
    // Either way the rows shown changed: to the new calendar or to the last good copy, under a banner.
    EXPECT_EQ(refreshedCalls, QList<FeedKind>{c.kind});
    const auto* banner = page->findChild<QLabel*>(c.kind == FeedKind::Domestic ? u"标签EX_离线数据1"_s
                                                                               : u"标签EX_离线数据2"_s);
    ASSERT_NE(banner, nullptr);
    // The offline banner appears only when the refresh failed. Its text then starts with the
    // offline prefix followed by the time of the last good copy.
    EXPECT_EQ(banner->isHidden(), c.serverUp);
    if (!c.serverUp) {
        EXPECT_TRUE(banner->text().startsWith(u"离线数据 · 更新于 "_s)) << banner->text().toStdString();
    }
    EXPECT_TRUE(page->refreshButton()->isEnabled());
    // A successful domestic refresh shows the two served rows. A failed one keeps the fixture's
    // 23. The international list shows 100 rows in every case, since its row count does not follow
    // the feed.
    EXPECT_EQ(page->list()->topLevelItemCount(), c.rowsAfter);
    // A dead URL reaches the test server zero times; a live one is asked exactly once despite the
    // three triggers.
    EXPECT_EQ(server.requests().size() - requestsBefore, c.serverUp ? 1 : 0);
    if (c.serverUp) {
        EXPECT_TRUE(sawWaitingState);
    }
    // A failed refresh leaves the rows of the last good copy.
    EXPECT_FALSE(page->list()->topLevelItem(0)->text(0).isEmpty());
    // The notice went when the load ended.
    for (const NoticeWindow* notice : mainWindow.findChildren<NoticeWindow*>())
        EXPECT_FALSE(notice->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Pages, Refresh,
    ::testing::Values(RefreshCase{"domestic", FeedKind::Domestic, true, u"刷新成功！"_s, 2},
                      RefreshCase{"domestic, server down", FeedKind::Domestic, false,
                                  u"国内赛事数据加载失败！"_s, 23},
                      RefreshCase{"international", FeedKind::International, true, u"刷新成功！"_s, 100},
                      RefreshCase{"international, server down", FeedKind::International, false,
                                  u"国外赛事数据加载失败！"_s, 100}));

// Loads a feed on a worker while this thread runs its event loop with a 10 ms timer; returns the
// longest time between two ticks, i.e. how long the window was unable to react.
qint64 longestStallWhileLoading(const std::function<void()>& load, const std::function<bool()>& done)
{
    // Restarted on every tick, so each `restart()` returns the gap since the previous tick. The
    // largest gap is the longest time the event loop was blocked.
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer ticker;
    // A precise timer keeps the 10 ms ticks from being coarsened, so gaps reflect blocking rather
    // than timer slack.
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });

    QThread* worker = nullptr;
    QEventLoop loop;
    QTimer check;
    check.setInterval(5);
    // The loop ends only once the worker has finished and `done()` holds. Rows can still be queued
    // after the thread ends.
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (worker && worker->isFinished() && done())
            loop.quit();
    });
    // A safety exit after two minutes, so a load that never completes cannot hang the test.
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    sinceTick.start();
    ticker.start();
    check.start();
    // The worker starts after both timers are running, so the first measured gap already covers
    // the start of the load.
    worker = startTestThread(load);
    loop.exec();
    EXPECT_TRUE(joinTestThread(worker, 60000));
    delete worker;
    return longest;
}

TEST_F(CompetitionPagesTest, TenThousandRowsFillWithoutFreezingTheWindow)
{
    QList<int> statuses;
    // Status codes cycle through 0 to 4, so every status word is used across the rows.
    for (int i = 0; i < FeedClient::maxDomesticRows; ++i)
        statuses << i % 5;
    server.serveBody(u"/feeds/CN.b64"_s, encodeFeed(domesticJsonWithStatuses(statuses)));
    QTreeWidget* list = domesticPage->list();
    // The page is shown at a real size, so the list lays out and paints rows while they arrive.
    domesticPage->resize(1000, 640);
    domesticPage->show();

    auto filled = [&] { return list->topLevelItemCount() == FeedClient::maxDomesticRows; };
    QElapsedTimer elapsed;
    elapsed.start();
    const qint64 firstLoad = longestStallWhileLoading([this] { feeds->loadDomesticFeed(); }, filled);
    const qint64 firstMs = elapsed.restart();
    ASSERT_TRUE(filled());
    // The last row, index 9999, carries entry 9999's name, so every row arrived and in order.
    EXPECT_EQ(list->topLevelItem(9999)->text(0), u"赛事9999"_s);
    // A second load first clears the 10,000 rows it replaces.
    const qint64 secondLoad = longestStallWhileLoading([this] { feeds->loadDomesticFeed(); }, filled);
    const qint64 secondMs = elapsed.elapsed();
    ASSERT_TRUE(filled());

    std::cout << "10,000 rows: first load " << firstMs << " ms, longest UI stall " << firstLoad
              << " ms; reload " << secondMs << " ms, longest UI stall " << secondLoad << " ms\n";
    // Stored as test properties, so the measured stalls also appear in gtest's XML output.
    RecordProperty("longestStallFirstLoadMs", static_cast<int>(firstLoad));
    RecordProperty("longestStallReloadMs", static_cast<int>(secondLoad));
    // Rows arrive in batches so that the window keeps reacting while they fill; a stall of a second is
    // what a user takes for a hang. The measured stalls are printed above.
    EXPECT_LT(firstLoad, 1000);
    EXPECT_LT(secondLoad, 1000);
}

} // namespace

namespace {

// One way to activate a row. `name` becomes the test name suffix, and `activate` performs the
// input on the given list and item.
struct RowActivation
{
    const char* name;
    std::function<void(QTreeWidget*, QTreeWidgetItem*)> activate;
};

class RowActivationTest : public CompetitionPagesTest, public ::testing::WithParamInterface<RowActivation>
{
};

} // namespace

TEST_P(RowActivationTest, OpensTheRowsDetailsAboveTheMainWindowAndEscClosesThem)
{
    serveFixtures();
    loadBoth();
    domesticPage->show();
    QTreeWidget* list = domesticPage->list();
    // The test opens row 3, so the list needs more than three rows, and no detail window may be
    // open yet.
    ASSERT_GT(list->topLevelItemCount(), 3);
    ASSERT_EQ(DomesticDetailWindow::findOpen(), nullptr);

    QTreeWidgetItem* item = list->topLevelItem(3);
    GetParam().activate(list, item);
    DomesticDetailWindow* detail = DomesticDetailWindow::findOpen();
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->isVisible());
    EXPECT_EQ(detail->nameLabel()->text(), item->text(0));
    // A dialog of the main window: the window manager keeps it above its owner.
    EXPECT_EQ(detail->windowType(), Qt::Dialog);
    EXPECT_EQ(detail->parentWidget(), static_cast<QWidget*>(&mainWindow));
    ASSERT_NE(detail->windowHandle(), nullptr);
    EXPECT_EQ(detail->windowHandle()->transientParent(), mainWindow.windowHandle());

    // The guarded pointer turns null once the window is deleted. Waiting for that shows that Esc
    // closes the window and destroys it.
    const QPointer<DomesticDetailWindow> closing(detail);
    QTest::keyClick(detail, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return closing.isNull(); }, 2000));
    EXPECT_EQ(DomesticDetailWindow::findOpen(), nullptr);
}

// The name generator turns "Enter" and "DoubleClick" into the instantiated test names.
INSTANTIATE_TEST_SUITE_P(
    EnterAndDoubleClick, RowActivationTest,
    ::testing::Values(RowActivation{"Enter",
                                    [](QTreeWidget* list, QTreeWidgetItem* item) {
                                        list->setCurrentItem(item);
                                        list->setFocus();
                                        QTest::keyClick(list, Qt::Key_Return);
                                    }},
                      RowActivation{"DoubleClick",
                                    [](QTreeWidget* list, QTreeWidgetItem* item) {
                                        // A single click first selects the row, as a real user's
                                        // first click would, before the double click at the same
                                        // centre point.
                                        const QPoint point = list->visualItemRect(item).center();
                                        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point);
                                        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, point);
                                    }}),
    [](const ::testing::TestParamInfo<RowActivation>& testInfo) { return std::string(testInfo.param.name); });

TEST_F(CompetitionPagesTest, DetailWindowsAreReadAsWindowsAndTheirValueLabelsAsTheirValues)
{
    serveFixtures();
    loadBoth();
    selectRow(domesticPage->list(), 3);
    domesticPage->detailsButton()->click();
    DomesticDetailWindow* detail = DomesticDetailWindow::findOpen();
    ASSERT_NE(detail, nullptr);

    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(detail);
    ASSERT_NE(window, nullptr);
    // The detail window is reported to assistive tools as a dialog named by its window title.
    EXPECT_EQ(window->role(), QAccessible::Dialog);
    EXPECT_EQ(window->text(QAccessible::Name), u"Vantrel_比赛信息"_s);

    for (ValueLabel* label : detail->valueLabels()) {
        QAccessibleInterface* value = QAccessible::queryAccessibleInterface(label);
        ASSERT_NE(value, nullptr);
        // The caption is the object name without its "标签EX_" prefix. Each value label must expose
        // its value as its accessible name and that caption as its description.
        const QString caption = label->objectName().mid(QStringLiteral("标签EX_").size());
        EXPECT_EQ(value->text(QAccessible::Name), label->text()) << caption.toStdString();
        EXPECT_EQ(value->text(QAccessible::Description), caption);
    }
    // The name label must not be empty, so the name check in the loop compares real text, not two
    // empty strings.
    EXPECT_FALSE(detail->nameLabel()->text().isEmpty());
}
