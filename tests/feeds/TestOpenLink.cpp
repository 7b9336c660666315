/*
 * Checks that competition links reach the browser only through LinkOpener, which accepts only
 * well-formed http and https addresses and shows a toast with the reason for every refusal. The
 * fixture serves two encoded feeds from a local test server and saves three personal events. It
 * then shows the domestic, international and personal lists, where row i of each carries links[i].
 * BrowserStandIn replaces the real opener, recording each address and returning a chosen answer.
 * The tests reach LinkOpener by direct call, through the detail windows' button and its accessible
 * press action, and through each list's row menu by right click or keyboard. Refusals are checked
 * by the toast's text and the window it sits on.
 */
#include "common/Clock.h"
#include "core/personal/EventActions.h"
#include "events/PersonalEventList.h"
#include "feeds/DomesticListPage.h"
#include "feeds/InternationalDetailWindow.h"
#include "feeds/InternationalListPage.h"
#include "tests/feeds/FeedPagesTestSupport.h"
#include "tests/support/PresetDialogs.h"
#include "ui/LinkOpener.h"
#include "widgets/CompetitionList.h"
#include "widgets/DomesticDetailWindow.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the browser: records every address handed over and answers as told.
struct BrowserStandIn
{
    // Every address handed to the opener, in call order; tests clear it so counts cover only their
    // own steps.
    QList<QUrl> opened;
    // Returned to LinkOpener as the opener's result; false stands for a browser that could not be
    // started.
    bool answer = true;

    // The installed lambda captures this, so it refers to this object only while it lives; the
    // destructor installs an empty function in its place.
    BrowserStandIn()
    {
        LinkOpener::setOpenerForTesting([this](const QUrl& url) {
            opened.append(url);
            return answer;
        });
    }
    ~BrowserStandIn() { LinkOpener::setOpenerForTesting({}); }
};

// The links of the fixture's rows, the same in all three lists: row 0 opens, row 1 is refused, row 2
// opens.
const QString links[] = {u"https://first.example/"_s, u"javascript:alert(1)"_s,
                         u"https://third.example/路径?q=1"_s};

// The result holder "data" gives a size of 3 and one entry per link. jsonString quotes each link,
// so links[1] and the non-ASCII path of links[2] land in the JSON as text.
QString domesticFeed()
{
    QStringList entries;
    for (int i = 0; i < 3; ++i)
        entries << u"{\"name\":\"国内赛%1\",\"link\":%2,\"type\":\"线上\",\"status\":1}"_s.arg(i).arg(
            jsonString(links[i]));
    return u"{\"data\":{\"size\":3,\"result\":["_s + entries.join(u',') + u"]}}"_s;
}

// A bare array keyed by the international feed's own field names; the rows are named "World CTF 0"
// to "World CTF 2".
QString internationalFeed()
{
    QStringList entries;
    for (int i = 0; i < 3; ++i)
        entries << u"{\"比赛名称\":\"World CTF %1\",\"比赛链接\":%2}"_s.arg(i).arg(jsonString(links[i]));
    return u'[' + entries.join(u',') + u']';
}

class OpenLinkTest : public ::testing::Test
{
protected:
    // The order matters. Both feeds are served before the base URL is set and loaded, and the
    // personal events are saved before the list is refreshed. Otherwise the rows 0 to 2 that every
    // test indexes would be missing.
    void SetUp() override
    {
        // A toast of the test before may still be lifting.
        ASSERT_TRUE(waitFor([] { return Toast::currentWindow() == nullptr; }, 2000));
        // Pins the time the pages read through Clock; TearDown clears it.
        Clock::setFixedNowForTesting(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
        mainWindow.setObjectName(u"MainWindow"_s);
        mainWindow.setGeometry(100, 80, 1163, 692);
        mainWindow.show();

        server.serveBody(u"/feeds/CN.b64"_s, encodeFeed(domesticFeed()));
        server.serveBody(u"/feeds/Global.b64"_s, encodeFeed(internationalFeed()));
        feeds->setBaseUrl(server.baseUrl() + u"/feeds/"_s);
        domestic = std::make_unique<DomesticListPage>(feeds, &mainWindow);
        international = std::make_unique<InternationalListPage>(feeds, &mainWindow);
        // Sets up the columns of the domestic and international lists.
        setUpCompetitionColumns(domestic->list(), international->list(), nullptr);
        ASSERT_TRUE(feeds->loadDomesticFeed());
        ASSERT_TRUE(feeds->loadGlobalFeed());

        // Three personal events with the same links in the same order, so the personal list's row
        // i also opens links[i].
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(EventActions::saveEditedEvent(
                            {u"我的赛%1"_s.arg(i), u"线上赛"_s, links[i], {}, {u""_s, u""_s, u""_s, u""_s}})
                            .ok);
        }
        personal = std::make_unique<PersonalEventList>(&mainWindow);
        personal->refresh();
        // Each page is shown and must be exposed before any test runs, because rightClick and
        // pressKey send events through the window handle.
        for (QWidget* page :
             {static_cast<QWidget*>(domestic.get()), static_cast<QWidget*>(international.get()),
              static_cast<QWidget*>(personal.get())}) {
            page->move(120, 100);
            page->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
        }
    }
    // Detail windows are separate top-level widgets that the fixture does not own. Any still open
    // are deleted so the next test's findOpen starts with none.
    void TearDown() override
    {
        Clock::setFixedNowForTesting({});
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<CompetitionDetailWindow*>(widget))
                delete widget;
        }
    }

    TempProgramDirectory programDirectory;
    TestHttpServer server;
    // Shared by both list pages, which read the loaded feeds from it.
    std::shared_ptr<FeedClient> feeds = std::make_shared<FeedClient>();
    FramelessWindow mainWindow;
    std::unique_ptr<DomesticListPage> domestic;
    std::unique_ptr<InternationalListPage> international;
    std::unique_ptr<PersonalEventList> personal;
    BrowserStandIn browser;
};

// For every link, openLink and refusal must agree. An empty refusal means exactly one address
// reached the browser and it equals openedAs; any other refusal means nothing reached it and the
// toast shows that text.
TEST_F(OpenLinkTest, OnlyWebLinksOpenAndEveryRefusalSaysWhy)
{
    struct Case
    {
        const char* label;
        QString link;
        QString refusal; // empty: opens
        QString openedAs;
    };
    // Surrounding blanks, including tabs, are trimmed, while a blank, line break, zero-width
    // character, unescaped "<" or bare "%" inside the link is refused. Empty and all-blank links
    // get their own message. A text with no scheme or no host is not taken as an address.
    const Case cases[] = {
        {"https", u"https://ctf.example.org/2026"_s, {}, u"https://ctf.example.org/2026"_s},
        {"http, blanks around it",
         u"  http://ctf.example.org/a?b=1#c \t"_s,
         {},
         u"http://ctf.example.org/a?b=1#c"_s},
        {"upper-case scheme", u"HTTPS://CTF.EXAMPLE.ORG/"_s, {}, u"https://ctf.example.org/"_s},
        {"a Chinese host and path", u"https://例子.中国/报名"_s, {}, u"https://例子.中国/报名"_s},
        {"an escape", u"https://ctf.example.org/a%20b"_s, {}, u"https://ctf.example.org/a%20b"_s},
        {"javascript:", u"javascript:alert(document.cookie)"_s, u"只能打开http/https链接！"_s, {}},
        {"file:", u"file:///etc/passwd"_s, u"只能打开http/https链接！"_s, {}},
        {"another scheme", u"ftp://files.example.org/"_s, u"只能打开http/https链接！"_s, {}},
        {"empty", u""_s, u"赛事没有链接！"_s, {}},
        {"blanks only", u" \u3000 "_s, u"赛事没有链接！"_s, {}},
        {"a blank inside", u"https://ctf.example.org/sign up"_s, u"链接含空格或非法字符！"_s, {}},
        {"an ideographic blank inside",
         u"https://ctf.example.org/\u3000x"_s,
         u"链接含空格或非法字符！"_s,
         {}},
        {"a line break inside", u"https://ctf.example.org/\nx"_s, u"链接含空格或非法字符！"_s, {}},
        {"an invisible character", u"https://ctf.exa\u200Bmple.org/"_s, u"链接含空格或非法字符！"_s, {}},
        {"a character to escape", u"https://ctf.example.org/<script>"_s, u"链接含空格或非法字符！"_s, {}},
        {"a broken escape", u"https://ctf.example.org/100%"_s, u"链接含空格或非法字符！"_s, {}},
        {"no scheme", u"ctf.example.org/register"_s, u"链接不是网址，无法打开！"_s, {}},
        {"no host", u"https:///register"_s, u"链接不是网址，无法打开！"_s, {}},
        {"a scheme alone", u"https://"_s, u"链接不是网址，无法打开！"_s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Cleared per case so the size checks count only this link.
        browser.opened.clear();
        const bool opened = LinkOpener::openLink(&mainWindow, c.link);
        // refusal is checked on its own, since it must give the same text openLink showed.
        EXPECT_EQ(LinkOpener::refusal(c.link), c.refusal);
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(opened);
            ASSERT_EQ(browser.opened.size(), 1);
            EXPECT_EQ(browser.opened.first(), QUrl(c.openedAs));
        } else {
            EXPECT_FALSE(opened);
            EXPECT_TRUE(browser.opened.isEmpty());
            EXPECT_EQ(currentToastText(), c.refusal);
            // The toast sits on the window passed to openLink.
            EXPECT_TRUE(toastIsOn(&mainWindow));
        }
    }

    // A browser that cannot be started is reported, not taken for done.
    browser.answer = false;
    EXPECT_FALSE(LinkOpener::openLink(&mainWindow, u"https://ctf.example.org/"_s));
    EXPECT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(currentToastText(), u"无法打开浏览器！"_s);
}

// Row 2 of each list opens links[2], and row 1 holds the refused javascript link. The personal
// list reuses the domestic window.
TEST_F(OpenLinkTest, EachDetailWindowOpensTheLinkItShowsByClickOrScreenReader)
{
    struct Case
    {
        const char* label;
        QTreeWidget* list;
        QPushButton* detailsButton;
        std::function<CompetitionDetailWindow*()> window;
    };
    // findOpen gives the open window of that kind or null.
    const auto domesticWindow = [] { return DomesticDetailWindow::findOpen(); };
    const Case cases[] = {
        {"domestic", domestic->list(), domestic->detailsButton(), domesticWindow},
        {"international", international->list(), international->detailsButton(),
         [] { return InternationalDetailWindow::findOpen(); }},
        // The user's own events are shown in the domestic window.
        {"personal", personal->list(), personal->detailsButton(), domesticWindow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        browser.opened.clear();
        // Selects the row and clicks the list's details button, the same path a user takes.
        const auto showDetails = [&c](int row) {
            c.list->setCurrentItem(c.list->topLevelItem(row));
            c.detailsButton->click();
        };
        // Opens the detail window for row 2, whose link is accepted.
        showDetails(2);
        CompetitionDetailWindow* window = c.window();
        ASSERT_NE(window, nullptr);
        // Found by object name, and expected to be the same button openLinkButton returns.
        QPushButton* button = window->findChild<QPushButton*>(u"按钮EX_打开链接"_s);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button, window->openLinkButton());
        EXPECT_EQ(button->text(), u"打开链接"_s);
        EXPECT_TRUE(button->isVisibleTo(window));
        // Beside the copy button, inside the window.
        EXPECT_EQ(button->y(), window->copyButton()->y());
        EXPECT_LT(button->geometry().right(), window->copyButton()->x());
        EXPECT_TRUE(window->rect().contains(button->geometry()));

        // A screen reader reads a button named by its caption, and pressing it there opens the link too.
        QAccessibleInterface* readOut = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(readOut, nullptr);
        EXPECT_EQ(readOut->role(), QAccessible::Button);
        EXPECT_EQ(readOut->text(QAccessible::Name), u"打开链接"_s);
        // One open comes from the click and one from the accessible press action. The press
        // arrives later, so the test waits up to 2000 ms for both to be recorded.
        button->click();
        ASSERT_NE(readOut->actionInterface(), nullptr);
        readOut->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The press action clicks the button as if by hand, after its short pressed look.
        EXPECT_TRUE(waitFor([&] { return browser.opened.size() == 2; }, 2000));
        EXPECT_EQ(browser.opened, (QList<QUrl>{QUrl(links[2]), QUrl(links[2])}));

        // The same window shown for a row whose link is refused says why, on itself.
        showDetails(1);
        // Showing another row reuses the window already open instead of opening a second one.
        ASSERT_EQ(c.window(), window);
        button->click();
        // Still two: the refused link never reaches the browser.
        EXPECT_EQ(browser.opened.size(), 2);
        EXPECT_EQ(currentToastText(), u"只能打开http/https链接！"_s);
        // The toast is on the detail window, not on the main window.
        EXPECT_TRUE(toastIsOn(window));
        window->close();
        // The next case checks toasts again, so this one must be gone first.
        ASSERT_TRUE(waitFor([] { return Toast::currentWindow() == nullptr; }, 3000));
    }
}

// The visible menu named "列表菜单" among the list's children, or null. Hidden menus are skipped, so a
// menu closed by trigger no longer counts.
QMenu* rowMenu(const QTreeWidget* list)
{
    for (QMenu* menu : list->findChildren<QMenu*>(u"列表菜单"_s)) {
        if (menu->isVisible())
            return menu;
    }
    return nullptr;
}

// A right click as the platform delivers it: through the window, which turns the press into a
// context-menu request for the widget under the pointer.
void rightClick(QWidget* widget, const QPoint& pos)
{
    // ASSERT_NE can only end this void function early, so the calling test carries on after a
    // failure here.
    QWindow* window = widget->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    // The point is mapped from the widget to its top-level window, because the click is sent to
    // that window.
    QTest::mouseClick(window, Qt::RightButton, {}, widget->mapTo(widget->window(), pos));
}

// A key press as the platform delivers it: through the window to its focused widget.
void pressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Focus comes first, so the window sends the key to this widget.
    widget->setFocus();
    QTest::keyClick(widget->window()->windowHandle(), key, modifiers);
}

QStringList actionTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << action->text();
    return texts;
}

// Runs the first action with this text and closes the menu; an unknown text records a failure but
// does not stop the test.
void trigger(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            action->trigger();
            menu->close();
            return;
        }
    }
    ADD_FAILURE() << "no menu item " << text.toStdString();
}

TEST_F(OpenLinkTest, RowMenusActOnTheRowUnderThePointerOrTheCurrentRow)
{
    struct Case
    {
        const char* label;
        QTreeWidget* list;
        QStringList items;
    };
    const Case cases[] = {
        {"domestic", domestic->list(), {u"查看详情"_s, u"打开链接"_s, u"添加到我的赛事"_s}},
        {"international", international->list(), {u"查看详情"_s, u"打开链接"_s, u"添加到我的赛事"_s}},
        {"personal", personal->list(), {u"查看详情"_s, u"打开链接"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QTreeWidget* list = c.list;
        // Row 0 is made current first, so the right click on row 2 has to move the current row.
        list->setCurrentItem(list->topLevelItem(0));
        browser.opened.clear();

        // A right click on row 2 makes it the current row and opens the menu there.
        const QPoint onRow2 = list->visualItemRect(list->topLevelItem(2)).center();
        rightClick(list->viewport(), onRow2);
        ASSERT_TRUE(waitFor([&] { return rowMenu(list) != nullptr; }, 2000));
        EXPECT_EQ(selectedFeedIndex(list), 2);
        // The personal list has no item for adding to one's own events.
        EXPECT_EQ(actionTexts(rowMenu(list)), c.items);
        trigger(rowMenu(list), u"打开链接"_s);
        EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(links[2])});

        // The context-menu key and Shift+F10 open it for the current row; a refused link is reported.
        struct Key
        {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        };
        // Both keys run with row 0 current and each opens its link, giving links[2], links[0] and
        // links[0] in all.
        for (const Key key : {Key{Qt::Key_Menu, Qt::NoModifier}, Key{Qt::Key_F10, Qt::ShiftModifier}}) {
            list->setCurrentItem(list->topLevelItem(0));
            pressKey(list, key.key, key.modifiers);
            ASSERT_TRUE(waitFor([&] { return rowMenu(list) != nullptr; }, 2000));
            EXPECT_EQ(selectedFeedIndex(list), 0);
            trigger(rowMenu(list), u"打开链接"_s);
        }
        EXPECT_EQ(browser.opened, (QList<QUrl>{QUrl(links[2]), QUrl(links[0]), QUrl(links[0])}));

        // Row 1's link is refused, so the count stays at 3 and the toast goes on the main window.
        list->setCurrentItem(list->topLevelItem(1));
        pressKey(list, Qt::Key_Menu);
        ASSERT_TRUE(waitFor([&] { return rowMenu(list) != nullptr; }, 2000));
        trigger(rowMenu(list), u"打开链接"_s);
        EXPECT_EQ(browser.opened.size(), 3);
        EXPECT_EQ(currentToastText(), u"只能打开http/https链接！"_s);
        EXPECT_TRUE(toastIsOn(&mainWindow));

        // The details item runs the details button's handler on the row.
        rightClick(list->viewport(), onRow2);
        ASSERT_TRUE(waitFor([&] { return rowMenu(list) != nullptr; }, 2000));
        trigger(rowMenu(list), u"查看详情"_s);
        // International rows open the international window; domestic and personal rows open the
        // domestic one.
        QWidget* detail = c.list == international->list()
                              ? static_cast<QWidget*>(InternationalDetailWindow::findOpen())
                              : DomesticDetailWindow::findOpen();
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->findChild<QLabel*>(u"标签EX_比赛名称"_s)->text(), list->topLevelItem(2)->text(0));
        detail->close();
    }
}

TEST_F(OpenLinkTest, NoMenuOutsideTheRowsOrWithoutASelectedRow)
{
    QTreeWidget* list = domestic->list();
    const QRect lastRow = list->visualItemRect(list->topLevelItem(2));
    // The point 20 pixels below the last row must still be inside the viewport, or the click would
    // miss the empty area this test is about.
    ASSERT_LT(lastRow.bottom() + 20, list->viewport()->height());
    rightClick(list->viewport(), QPoint(lastRow.center().x(), lastRow.bottom() + 20));
    list->clearSelection();
    pressKey(list, Qt::Key_Menu);
    // A menu would open during the event that asked for it; the events still queued are run to be sure.
    QCoreApplication::processEvents();
    // Neither the right click on empty space nor the menu key with no row selected may open a menu
    // or a link.
    EXPECT_EQ(rowMenu(list), nullptr);
    EXPECT_TRUE(browser.opened.isEmpty());
}

} // namespace
