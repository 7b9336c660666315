// The search row, the order and the marks of the three lists, and the "when" of their rows and detail
// windows, on the real pages.
#include "common/Clock.h"
#include "core/personal/EventActions.h"
#include "core/personal/EventStore.h"
#include "events/PersonalEventList.h"
#include "feeds/DomesticListPage.h"
#include "feeds/InternationalDetailWindow.h"
#include "feeds/InternationalListPage.h"
#include "tests/feeds/FeedPagesTestSupport.h"
#include "tests/support/PresetDialogs.h"
#include "tests/support/ScopedTimeZone.h"
#include "widgets/CompetitionList.h"
#include "widgets/CompetitionListItem.h"
#include "widgets/CompetitionListSearch.h"
#include "widgets/DomesticDetailWindow.h"
#include "widgets/ValueLabel.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <ctime>
#include <ostream>

using namespace Qt::StringLiterals;

// Failures show texts as text.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

struct DomesticEntry
{
    QString name, type, link, registrationStart, registrationEnd, competitionStart, competitionEnd;
    int status;
};

// Five competitions and, past them, one row without a record (data.size is 6). Their 比赛开始 come in
// the calendars' mixed forms, "未填写" and a text no rule reads.
const DomesticEntry domesticEntries[] = {
    {u"星河杯 CTF"_s, u"线上赛"_s, u"https://xinghe.example.com/"_s, u"2026年11月20日 09:00"_s,
     u"2026年12月20日 18:00"_s, u"2026年12月05日 09:00"_s, u"2026年12月06日 09:00"_s, 1},
    {u"青岚ＣＴＦ联赛"_s,
     u"线下赛"_s,
     u"https://qinglan.example.org/"_s,
     u"2026-11-01 10:00"_s,
     {},
     u"2026-12-01 10:00"_s,
     u"2026-12-02 10:00"_s,
     0},
    {u"云栖邀请赛"_s, u"线上赛"_s, u"https://yunqi-ctf.example.net/"_s, {}, {}, u"未填写"_s, {}, 3},
    {u"磐石杯"_s, u"线上赛"_s, u"https://panshi.example.com/"_s, {}, {}, u"2026/12/03 08:00"_s, {}, 1},
    {u"海棠杯"_s, u"线上赛"_s, {}, {}, {}, u"待定"_s, {}, 4},
};
constexpr int domesticSize = 6;

QString domesticJson()
{
    QJsonArray result;
    for (const DomesticEntry& e : domesticEntries) {
        result.append(QJsonObject{{u"name"_s, e.name},
                                  {u"type"_s, e.type},
                                  {u"link"_s, e.link},
                                  {u"bmks"_s, e.registrationStart},
                                  {u"bmjz"_s, e.registrationEnd},
                                  {u"bsks"_s, e.competitionStart},
                                  {u"bsjs"_s, e.competitionEnd},
                                  {u"status"_s, e.status}});
    }
    const QJsonObject data{{u"size"_s, domesticSize}, {u"result"_s, result}};
    return QString::fromUtf8(QJsonDocument(QJsonObject{{u"data"_s, data}}).toJson());
}

struct GlobalEntry
{
    QString name, period, format, organiser, link, status;
};

const GlobalEntry globalEntries[] = {
    {u"Aurora CTF"_s, u"2026年12月14日 02:00 - 2026年12月16日 02:00"_s, u"Jeopardy"_s, u"Team Northlight"_s,
     u"https://aurora.example.org/"_s, u"oncoming"_s},
    {u"Kestrel Finals"_s, u"2026年12月12日 16:00 - 2026年12月14日 16:00"_s, u"Attack-Defense"_s,
     u"Kestrel Security Club"_s, u"https://kestrel.example.org/"_s, u"nowrunning"_s},
    {u"Saltmarsh"_s, u"TBA"_s, u"Jeopardy"_s, u"Saltmarsh Hackers"_s, u"https://salt.example.org/"_s,
     u"postponed"_s},
};

QString globalJson()
{
    QJsonArray entries;
    for (const GlobalEntry& e : globalEntries) {
        entries.append(QJsonObject{{u"比赛名称"_s, e.name},
                                   {u"比赛时间"_s, e.period},
                                   {u"比赛形式"_s, e.format},
                                   {u"赛事主办"_s, e.organiser},
                                   {u"比赛链接"_s, e.link},
                                   {u"比赛状态"_s, e.status}});
    }
    return QString::fromUtf8(QJsonDocument(entries).toJson());
}

// The names of the rows the user sees, top to bottom ("" for a row without a record).
QStringList shownNames(const QTreeWidget* list)
{
    QStringList names;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        if (!list->topLevelItem(row)->isHidden())
            names << list->topLevelItem(row)->text(0);
    }
    return names;
}

QStringList choices(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

QTreeWidgetItem* firstShownRow(const QTreeWidget* list)
{
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        if (!list->topLevelItem(row)->isHidden())
            return list->topLevelItem(row);
    }
    return nullptr;
}

QTreeWidgetItem* rowNamed(const QTreeWidget* list, const QString& name)
{
    const QList<QTreeWidgetItem*> found = list->findItems(name, Qt::MatchExactly, 0);
    return found.size() == 1 ? found.first() : nullptr;
}

// A click on a column's header, as the user makes it.
void clickHeader(QTreeWidget* list, int column)
{
    QHeaderView* header = list->header();
    const QPoint point(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                       header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, point);
}

// Types text as key events, one character at a time (QTest's own typing knows only ASCII keys).
void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, c == u' ' ? Qt::Key_Space : Qt::Key_unknown, Qt::NoModifier,
                        QString(c));
        QKeyEvent release(QEvent::KeyRelease, c == u' ' ? Qt::Key_Space : Qt::Key_unknown, Qt::NoModifier,
                          QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

QString accessibleDescriptionOf(const QTreeWidgetItem* item)
{
    return item->data(0, Qt::AccessibleDescriptionRole).toString();
}

class ListPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(waitFor([] { return Toast::currentWindow() == nullptr; }, 2000));
        server.serveBody(u"/feeds/CN.b64"_s, encodeFeed(domesticJson()));
        server.serveBody(u"/feeds/Global.b64"_s, encodeFeed(globalJson()));
        feeds->setBaseUrl(server.baseUrl() + u"/feeds/"_s);
        mainWindow.setObjectName(u"MainWindow"_s);
        mainWindow.setGeometry(100, 80, 1163, 692);
        mainWindow.show();
        domesticPage = std::make_unique<DomesticListPage>(feeds, &mainWindow);
        internationalPage = std::make_unique<InternationalListPage>(feeds, &mainWindow);
        setUpCompetitionColumns(domesticPage->list(), internationalPage->list(), nullptr);
    }
    void TearDown() override
    {
        Clock::setFixedNowForTesting({});
        PresetDialogs::show(DialogKind::MessageWindow);
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<CompetitionDetailWindow*>(widget))
                delete widget;
        }
    }
    void loadDomestic()
    {
        runOnWorker([this] { feeds->loadDomesticFeed(); });
    }
    void loadGlobal()
    {
        runOnWorker([this] { feeds->loadGlobalFeed(); });
    }
    // Shows a page by itself, as the main window's page control shows one page at a time.
    static void showAlone(QWidget* page)
    {
        page->resize(1000, 640);
        page->show();
        page->activateWindow();
        ASSERT_TRUE(waitFor([page] { return page->isActiveWindow(); }, 2000));
    }
    template <class T> static T* control(const QWidget* page, const QString& name)
    {
        T* found = page->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    TempProgramDirectory programDirectory;
    TestHttpServer server;
    std::shared_ptr<FeedClient> feeds = std::make_shared<FeedClient>();
    FramelessWindow mainWindow;
    std::unique_ptr<DomesticListPage> domesticPage;
    std::unique_ptr<InternationalListPage> internationalPage;
};

TEST_F(ListPagesTest, TypingFiltersTheRowsAndTheCountFollowsEveryKeystroke)
{
    loadDomestic();
    showAlone(domesticPage.get());
    QTreeWidget* list = domesticPage->list();
    auto* search = control<QLineEdit>(domesticPage.get(), u"编辑框EX_搜索1"_s);
    auto* count = control<QLabel>(domesticPage.get(), u"标签EX_计数1"_s);
    ASSERT_TRUE(search && count);
    EXPECT_EQ(search->accessibleName(), u"搜索"_s);
    EXPECT_FALSE(search->placeholderText().isEmpty());
    // Unfiltered: every row, the one without a record at the end, which is not counted.
    EXPECT_EQ(shownNames(list), (QStringList{u"星河杯 CTF"_s, u"青岚ＣＴＦ联赛"_s, u"云栖邀请赛"_s,
                                             u"磐石杯"_s, u"海棠杯"_s, QString()}));
    EXPECT_EQ(count->text(), u"5 / 5"_s);

    // "c" is in three names or links (one of them full-width), "ct" and "ctf" in a name, a full-width
    // name and a link.
    struct Keystroke
    {
        Qt::Key key;
        QString count;
        QStringList shown;
    };
    const QStringList withCtf = {u"星河杯 CTF"_s, u"青岚ＣＴＦ联赛"_s, u"云栖邀请赛"_s};
    const Keystroke keystrokes[] = {
        {Qt::Key_C, u"4 / 5"_s, {u"星河杯 CTF"_s, u"青岚ＣＴＦ联赛"_s, u"云栖邀请赛"_s, u"磐石杯"_s}},
        {Qt::Key_T, u"3 / 5"_s, withCtf},
        {Qt::Key_F, u"3 / 5"_s, withCtf},
    };
    search->setFocus();
    for (const Keystroke& keystroke : keystrokes) {
        QTest::keyClick(search, keystroke.key);
        EXPECT_EQ(count->text(), keystroke.count) << search->text().toStdString();
        EXPECT_EQ(shownNames(list), keystroke.shown) << search->text().toStdString();
    }
    // A second word must be found too; the count is read as itself.
    typeText(search, u" 线下"_s);
    EXPECT_EQ(shownNames(list), QStringList{u"青岚ＣＴＦ联赛"_s});
    EXPECT_EQ(count->text(), u"1 / 5"_s);
    QAccessibleInterface* countReader = QAccessible::queryAccessibleInterface(count);
    ASSERT_NE(countReader, nullptr);
    EXPECT_EQ(countReader->text(QAccessible::Name), u"1 / 5"_s);

    // Esc clears the search; the row without a record is back at the end.
    QTest::keyClick(search, Qt::Key_Escape);
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(count->text(), u"5 / 5"_s);
    EXPECT_EQ(shownNames(list).size(), domesticSize);

    // Ctrl+F, from the list, puts the cursor in the search box with its text selected.
    search->setText(u"磐石"_s);
    list->setFocus();
    ASSERT_TRUE(waitFor([list] { return list->hasFocus(); }, 2000));
    QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(search->hasFocus());
    EXPECT_EQ(search->selectedText(), u"磐石"_s);
    // Down moves on to the list's first row shown.
    QTest::keyClick(search, Qt::Key_Down);
    EXPECT_TRUE(list->hasFocus());
    EXPECT_EQ(selectedFeedIndex(list), 3);
}

TEST_F(ListPagesTest, ThePhaseChoiceOffersThePhasesPresentAndRowsWithoutARecordStayOut)
{
    loadDomestic();
    loadGlobal();
    struct Case
    {
        CompetitionListPage* page;
        QString choiceName;
        QStringList offered;
        QString chosen;
        QStringList shown;
        QString count;
    };
    const Case cases[] = {
        {domesticPage.get(),
         u"组合框EX_阶段1"_s,
         {u"全部"_s, u"报名未开始"_s, u"报名进行中"_s, u"比赛进行中"_s, u"比赛已结束"_s},
         u"报名进行中"_s,
         {u"星河杯 CTF"_s, u"磐石杯"_s},
         u"2 / 5"_s},
        // Three records in 100 rows: the 97 rows without one never show while a phase is chosen.
        {internationalPage.get(),
         u"组合框EX_阶段2"_s,
         {u"全部"_s, u"oncoming"_s, u"nowrunning"_s, u"postponed"_s},
         u"nowrunning"_s,
         {u"Kestrel Finals"_s},
         u"1 / 3"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choiceName.toStdString());
        auto* choice = control<QComboBox>(c.page, c.choiceName);
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choices(choice), c.offered);
        EXPECT_EQ(choice->currentText(), u"全部"_s);
        choice->setCurrentIndex(choice->findText(c.chosen));
        EXPECT_EQ(shownNames(c.page->list()), c.shown);
        EXPECT_EQ(c.page->search()->countLabel()->text(), c.count);
        choice->setCurrentIndex(0);
        EXPECT_EQ(shownNames(c.page->list()).size(), c.page->list()->topLevelItemCount());
    }
    // A search hides the international rows without a record as well.
    internationalPage->search()->searchBox()->setText(u"northlight"_s);
    EXPECT_EQ(shownNames(internationalPage->list()), QStringList{u"Aurora CTF"_s});
    EXPECT_EQ(internationalPage->search()->countLabel()->text(), u"1 / 3"_s);
    // The phase chosen and the search stay through a refill.
    domesticPage->search()->phaseChoice()->setCurrentIndex(
        domesticPage->search()->phaseChoice()->findText(u"比赛已结束"_s));
    loadDomestic();
    EXPECT_EQ(domesticPage->search()->chosenPhase(), u"比赛已结束"_s);
    EXPECT_EQ(shownNames(domesticPage->list()), QStringList{u"海棠杯"_s});
}

TEST_F(ListPagesTest, DateColumnsSortAsTimesWithUnreadableOnesLastInBothOrdersAndTheOrderHolds)
{
    loadDomestic();
    loadGlobal();
    showAlone(domesticPage.get());
    QTreeWidget* list = domesticPage->list();
    const int competitionStart = 3;
    // 比赛开始: 12-05 年月日, 12-01 dashed, 未填写, 12/03 slashed, 待定; then the row without a record.
    clickHeader(list, competitionStart);
    EXPECT_EQ(shownNames(list), (QStringList{u"青岚ＣＴＦ联赛"_s, u"磐石杯"_s, u"星河杯 CTF"_s,
                                             u"云栖邀请赛"_s, u"海棠杯"_s, QString()}));
    EXPECT_EQ(list->header()->sortIndicatorSection(), competitionStart);
    EXPECT_EQ(list->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    const QStringList descending = {u"星河杯 CTF"_s, u"磐石杯"_s, u"青岚ＣＴＦ联赛"_s,
                                    u"云栖邀请赛"_s, u"海棠杯"_s, QString()};
    clickHeader(list, competitionStart);
    EXPECT_EQ(shownNames(list), descending);
    EXPECT_EQ(list->header()->sortIndicatorOrder(), Qt::DescendingOrder);

    // A refill keeps the order chosen.
    loadDomestic();
    EXPECT_EQ(shownNames(list), descending);

    // The status column sorts in the order of a competition's life; 报名截止, with one time, puts the
    // four rows without one last, in their feed order.
    clickHeader(list, 5);
    EXPECT_EQ(shownNames(list), (QStringList{u"青岚ＣＴＦ联赛"_s, u"星河杯 CTF"_s, u"磐石杯"_s,
                                             u"云栖邀请赛"_s, u"海棠杯"_s, QString()}));
    clickHeader(list, 2);
    clickHeader(list, 2);
    EXPECT_EQ(shownNames(list), (QStringList{u"星河杯 CTF"_s, u"青岚ＣＴＦ联赛"_s, u"云栖邀请赛"_s,
                                             u"磐石杯"_s, u"海棠杯"_s, QString()}));

    // 比赛时间 sorts by the start of the period; TBA and the 97 rows without a record go last.
    internationalPage->search()->sortByColumn(1);
    const QStringList international = shownNames(internationalPage->list()).mid(0, 4);
    EXPECT_EQ(international, (QStringList{u"Kestrel Finals"_s, u"Aurora CTF"_s, u"Saltmarsh"_s, QString()}));
}

TEST_F(ListPagesTest, DetailsCopyAndEnterActOnTheRowShownAfterFilteringAndSorting)
{
    loadDomestic();
    loadGlobal();
    showAlone(domesticPage.get());
    QTreeWidget* list = domesticPage->list();
    // "杯" keeps 星河杯, 磐石杯, 海棠杯; sorted by 比赛开始 the first row shown is 磐石杯 (feed index 3),
    // which is the list's second row: neither its row nor its shown position is its feed index.
    domesticPage->search()->searchBox()->setText(u"杯"_s);
    clickHeader(list, 3);
    QTreeWidgetItem* shown = firstShownRow(list);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->text(0), u"磐石杯"_s);
    ASSERT_EQ(list->indexOfTopLevelItem(shown), 1);
    list->setCurrentItem(shown);
    EXPECT_EQ(selectedFeedIndex(list), 3);

    domesticPage->detailsButton()->click();
    DomesticDetailWindow* detail = DomesticDetailWindow::findOpen();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->nameLabel()->text(), u"磐石杯"_s);
    EXPECT_EQ(detail->linkLabel()->text(), u"https://panshi.example.com/"_s);
    detail->close();

    domesticPage->addToPersonalButton()->click();
    EXPECT_EQ(EventStore::listEvents(), QStringList{u"磐石杯"_s});
    EXPECT_EQ(EventStore::readEventField(u"磐石杯"_s, u"比赛链接"_s), u"https://panshi.example.com/"_s);

    // Enter on a row of the international list sorted by 比赛时间: Kestrel (feed index 1) starts first,
    // so the second row is Aurora, feed index 0.
    showAlone(internationalPage.get());
    QTreeWidget* global = internationalPage->list();
    clickHeader(global, 1);
    QTreeWidgetItem* second = global->topLevelItem(1);
    ASSERT_EQ(second->text(0), u"Aurora CTF"_s);
    global->setCurrentItem(second);
    global->setFocus();
    QTest::keyClick(global, Qt::Key_Return);
    InternationalDetailWindow* international = InternationalDetailWindow::findOpen();
    ASSERT_NE(international, nullptr);
    EXPECT_EQ(international->nameLabel->text(), u"Aurora CTF"_s);
    EXPECT_EQ(international->organiserLabel->text(), u"Team Northlight"_s);

    // A selected row that the search hides is no longer selected: details then report it.
    list->setCurrentItem(rowNamed(list, u"星河杯 CTF"_s));
    domesticPage->search()->searchBox()->setText(u"海棠"_s);
    EXPECT_EQ(selectedListItem(list), nullptr);
    domesticPage->detailsButton()->click();
    EXPECT_EQ(currentToastText(), u"请选择有效赛事！"_s);
}

TEST_F(ListPagesTest, CalendarRowsOfTheUsersEventsAreMarkedByTheStoresNameRule)
{
    // Stored with another letter case and a trailing blank: the same event by the name rule.
    ASSERT_TRUE(EventStore::writeEventField(u"星河杯 ctf "_s, u"比赛类型"_s, u"线上赛"_s));
    ASSERT_TRUE(EventStore::writeEventField(u"kestrel FINALS"_s, u"比赛类型"_s, u"Attack-Defense"_s));
    loadDomestic();
    loadGlobal();
    QTreeWidget* list = domesticPage->list();
    QTreeWidget* global = internationalPage->list();
    const auto marked = [](const QTreeWidgetItem* item) {
        return accessibleDescriptionOf(item) == u"已在我的赛事"_s &&
               !item->data(0, Qt::DecorationRole).value<QIcon>().isNull();
    };
    ASSERT_TRUE(
        waitFor([&] { return marked(list->topLevelItem(0)) && marked(global->topLevelItem(1)); }, 5000));
    for (int row = 1; row < list->topLevelItemCount(); ++row)
        EXPECT_EQ(accessibleDescriptionOf(list->topLevelItem(row)), QString()) << row;
    EXPECT_EQ(accessibleDescriptionOf(global->topLevelItem(0)), QString());

    // A copy marks its row; a delete followed by a fresh read of the names takes the mark away.
    list->setCurrentItem(list->topLevelItem(3));
    domesticPage->addToPersonalButton()->click();
    EXPECT_TRUE(waitFor([&] { return marked(list->topLevelItem(3)); }, 5000));
    ASSERT_TRUE(EventActions::deleteEvent(u"星河杯 ctf"_s));
    domesticPage->refreshYourEventMarks();
    EXPECT_TRUE(waitFor([&] { return accessibleDescriptionOf(list->topLevelItem(0)).isEmpty(); }, 5000));
    EXPECT_TRUE(marked(list->topLevelItem(3)));
    // The mark stays with its competition when the list is sorted.
    domesticPage->search()->sortByColumn(0);
    EXPECT_TRUE(marked(rowNamed(list, u"磐石杯"_s)));
    EXPECT_FALSE(marked(rowNamed(list, u"星河杯 CTF"_s)));
}

TEST_F(ListPagesTest, TheOfflineBannerShowsWhenTheCalendarWasFetchedAndMovesTheListDown)
{
    const ScopedTimeZone zone("Europe/Berlin");
    const int listTop = domesticPage->list()->y();
    QLabel* banner = domesticPage->offlineBanner();
    EXPECT_TRUE(banner->isHidden());
    // Fetched at 11:05 UTC, which is 12:05 in Berlin in December.
    domesticPage->setOfflineSince(QDateTime(QDate(2026, 12, 14), QTime(11, 5), Qt::UTC));
    EXPECT_FALSE(banner->isHidden());
    EXPECT_EQ(banner->text(), u"离线数据 · 更新于 2026-12-14 12:05"_s);
    EXPECT_GT(banner->y(), domesticPage->search()->searchBox()->geometry().bottom());
    EXPECT_GE(domesticPage->list()->y(), listTop + 28);
    EXPECT_GT(domesticPage->list()->y(), banner->geometry().bottom());
    EXPECT_EQ(domesticPage->list()->geometry().bottom(), 640 - 20 - 1);
    domesticPage->setOfflineSince(std::nullopt);
    EXPECT_TRUE(banner->isHidden());
    EXPECT_EQ(domesticPage->list()->y(), listTop);
}

TEST_F(ListPagesTest, RowsAndDetailWindowsSayHowFarTheCompetitionIsAndKeepItCurrent)
{
    const ScopedTimeZone zone("Europe/Berlin");
    // 2026-12-04 12:00 in Berlin is 19:00 in Beijing.
    Clock::setFixedNowForTesting(QDateTime(QDate(2026, 12, 4), QTime(12, 0)));
    loadDomestic();
    loadGlobal();
    struct Row
    {
        QTreeWidget* list;
        int row;
        QString when;
    };
    const Row rows[] = {
        // Registration open till 12-20 18:00, competition from 12-05 09:00 (local time).
        {domesticPage->list(), 0, u"报名16天6小时后截止，比赛21小时后开始"_s},
        {domesticPage->list(), 1, u"已结束"_s},
        {domesticPage->list(), 2, QString()}, // no time known
        // Beijing 12-12 16:00 is 7 days 21 hours after Beijing 12-04 19:00.
        {internationalPage->list(), 1, u"7天21小时后开始"_s},
        {internationalPage->list(), 50, QString()}, // no record
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.list->topLevelItem(r.row)->text(0).toStdString());
        for (int column = 0; column < r.list->columnCount(); ++column)
            EXPECT_EQ(r.list->topLevelItem(r.row)->data(column, Qt::ToolTipRole).toString(), r.when);
    }

    domesticPage->list()->setCurrentItem(domesticPage->list()->topLevelItem(0));
    domesticPage->detailsButton()->click();
    DomesticDetailWindow* detail = DomesticDetailWindow::findOpen();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->whenLabel()->objectName(), u"标签EX_时间提示"_s);
    EXPECT_EQ(detail->whenLabel()->text(), u"报名16天6小时后截止，比赛21小时后开始"_s);
    // The line is computed again at the next full minute.
    auto* minuteTimer = detail->findChild<QTimer*>(u"时间提示计时器"_s);
    ASSERT_NE(minuteTimer, nullptr);
    EXPECT_TRUE(minuteTimer->isActive());
    EXPECT_LE(minuteTimer->remainingTime(), 60 * 1000 + 5);
    Clock::setFixedNowForTesting(QDateTime(QDate(2026, 12, 5), QTime(10, 0)));
    minuteTimer->start(0);
    EXPECT_TRUE(waitFor([&] { return detail->whenLabel()->text() == u"进行中，剩余23小时"_s; }, 2000));
    EXPECT_TRUE(minuteTimer->isActive());

    internationalPage->list()->setCurrentItem(internationalPage->list()->topLevelItem(1));
    internationalPage->detailsButton()->click();
    InternationalDetailWindow* international = InternationalDetailWindow::findOpen();
    ASSERT_NE(international, nullptr);
    // Beijing 12-05 17:00: the competition starts at Beijing 12-12 16:00, 09:00 in Berlin.
    EXPECT_EQ(international->whenLabel()->text(), u"6天23小时后开始"_s);
    ASSERT_NE(international->localTimeLabel(), nullptr);
    EXPECT_EQ(international->localTimeLabel()->text(),
              u"2026年12月12日 09:00 - 2026年12月14日 09:00（UTC+01:00）"_s);
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(international->localTimeLabel());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->text(QAccessible::Description), u"本地时间"_s);
    // The copy text and the shown 比赛时间 stay the feed's.
    EXPECT_EQ(international->timeLabel->text(), u"2026年12月12日 16:00 - 2026年12月14日 16:00"_s);
}

TEST_F(ListPagesTest, WhereTheMachineKeepsBeijingTimeNoLocalTimeIsAdded)
{
    const ScopedTimeZone zone("Asia/Shanghai");
    loadGlobal();
    internationalPage->list()->setCurrentItem(internationalPage->list()->topLevelItem(0));
    internationalPage->detailsButton()->click();
    InternationalDetailWindow* international = InternationalDetailWindow::findOpen();
    ASSERT_NE(international, nullptr);
    EXPECT_EQ(international->localTimeLabel(), nullptr);
    EXPECT_EQ(international->findChild<QLabel*>(u"标签EX_本地时间"_s), nullptr);
    EXPECT_FALSE(international->whenLabel()->text().isEmpty());
}

class PersonalListSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(waitFor([] { return Toast::currentWindow() == nullptr; }, 2000));
        Clock::setFixedNowForTesting(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
        mainWindow.setGeometry(100, 80, 1163, 692);
        mainWindow.show();
        struct Saved
        {
            QString name, type, link;
            EventTimes times;
        };
        const Saved saved[] = {
            {u"甲 CTF"_s,
             u"线上赛"_s,
             u"https://a.example/"_s,
             {{}, {}, u"2026年03月01日 09:00"_s, u"2026年03月02日 09:00"_s}},
            {u"乙杯"_s, u"线下赛"_s, u"https://b.example/ctf"_s, {u"2026年04月01日 09:00"_s, {}, {}, {}}},
            {u"丙杯"_s, u"AWD"_s, u"https://c.example/"_s, {}},
            {u"丁杯"_s,
             u"线上赛"_s,
             u"https://d.example/"_s,
             {{}, {}, u"2026年03月10日 08:00"_s, u"2026年03月11日 18:00"_s}},
        };
        for (const Saved& s : saved)
            ASSERT_TRUE(EventActions::saveEditedEvent({s.name, s.type, s.link, {}, s.times}).ok)
                << s.name.toStdString();
        page = std::make_unique<PersonalEventList>(&mainWindow);
        page->resize(1000, 640);
        page->show();
        page->refresh();
    }
    void TearDown() override
    {
        Clock::setFixedNowForTesting({});
        PresetDialogs::show(DialogKind::MessageWindow);
    }

    TempProgramDirectory programDirectory;
    FramelessWindow mainWindow;
    std::unique_ptr<PersonalEventList> page;
};

TEST_F(PersonalListSearchTest, FindsEventsByNameTypeOrLinkAndByTheirComputedPhase)
{
    QTreeWidget* list = page->list();
    auto* search = page->findChild<QLineEdit*>(u"编辑框EX_搜索3"_s);
    auto* choice = page->findChild<QComboBox*>(u"组合框EX_阶段3"_s);
    ASSERT_TRUE(search && choice);
    // 丙杯 has no time: "信息暂缺" is not a phase to choose.
    EXPECT_EQ(choices(choice), (QStringList{u"全部"_s, u"报名未开始"_s, u"比赛进行中"_s, u"比赛已结束"_s}));
    const struct
    {
        QString typed;
        QStringList shown;
    } cases[] = {
        {u"ctf"_s, {u"甲 CTF"_s, u"乙杯"_s}}, // a name and a link
        {u"awd"_s, {u"丙杯"_s}},              // a type
        {u"线上 杯"_s, {u"丁杯"_s}},
    };
    for (const auto& c : cases) {
        search->setText(c.typed);
        EXPECT_EQ(shownNames(list), c.shown) << c.typed.toStdString();
    }
    search->clear();
    choice->setCurrentIndex(choice->findText(u"比赛进行中"_s));
    EXPECT_EQ(shownNames(list), QStringList{u"丁杯"_s});
    EXPECT_EQ(page->search()->countLabel()->text(), u"1 / 4"_s);
    // The row's tooltip says how long it still runs.
    EXPECT_EQ(rowNamed(list, u"丁杯"_s)->data(0, Qt::ToolTipRole).toString(), u"进行中，剩余1天6小时"_s);
}

TEST_F(PersonalListSearchTest, TheSelectedEventIsTheRowShownWhateverTheOrderAndTheSearchSurviveARefresh)
{
    QTreeWidget* list = page->list();
    // Sorted by 比赛开始, descending, and filtered to the cups: the first row shown is 丁杯, the file's
    // last event, while the file's first is 甲 CTF.
    page->search()->sortByColumn(3);
    page->search()->sortByColumn(3);
    page->search()->searchBox()->setText(u"杯"_s);
    const QStringList shown = shownNames(list);
    ASSERT_EQ(shown, (QStringList{u"丁杯"_s, u"乙杯"_s, u"丙杯"_s}));
    list->setCurrentItem(firstShownRow(list));
    const QString first = shown.first();
    EXPECT_EQ(page->selectedEventName(), first);

    // Delete asks, then removes the event shown, not the file's first.
    PresetDialogs::answer(DialogKind::MessageWindow, 1);
    page->deleteButton()->click();
    EXPECT_FALSE(EventStore::listEvents().contains(first));
    EXPECT_TRUE(EventStore::listEvents().contains(u"甲 CTF"_s));
    // The refill after the delete keeps the search and the order.
    EXPECT_EQ(shownNames(list), shown.mid(1));
    EXPECT_EQ(page->search()->sortColumn(), 3);
    EXPECT_EQ(page->search()->sortOrder(), Qt::DescendingOrder);
}

} // namespace
