/*
 * Copying a competition from the domestic or international calendar page into the user's own
 * events is checked end to end here. SetUp fixes the clock, serves one small encoded feed per
 * calendar from a local test server, builds both list pages on one shared FeedClient and loads
 * both feeds. Each test then picks a row and clicks a page's add button. It checks the toast, the
 * profile and sheet files that EventStore writes, and the message windows that PresetDialogs
 * records and answers. The overwrite case relies on the two feeds sharing one event name.
 */
#include "common/Clock.h"
#include "common/CodePage.h"
#include "core/personal/EventActions.h"
#include "core/personal/EventStore.h"
#include "feeds/DomesticListPage.h"
#include "feeds/InternationalListPage.h"
#include "tests/feeds/FeedPagesTestSupport.h"
#include "tests/support/PresetDialogs.h"
#include "ui/MessageWindow.h"
#include "widgets/CompetitionList.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each stored event also has a sheet named after it, with ".txt", in EventStore's sheet directory.
QString sheetPath(const QString& name)
{
    return EventStore::sheetDirectory() + u'/' + name + u".txt"_s;
}

// One row with data.size 1. Its name matches international row 0, so the overwrite test can reach
// the same stored event from either page.
const QString domesticFeed =
    u"{\"data\":{\"size\":1,\"result\":[{\"name\":\"Kestrel Finals 2026\",\"link\":\"https://cn.example/\","
    u"\"type\":\"线下赛\",\"bmks\":\"2026年11月01日 09:00\",\"bmjz\":\"2026年11月30日 18:00\","
    u"\"bsks\":\"2026年12月12日 09:00\",\"bsjs\":\"2026年12月12日 21:00\",\"readmore\":\"国内说明\","
    u"\"status\":3}]}}"_s;

// Row 0 has the same name as the domestic row; row 1 a start that no rule reads; row 2 a name that
// cannot name an event.
const QString internationalFeed =
    u"[{\"比赛名称\":\"Kestrel Finals 2026\",\"比赛时间\":\"2026年12月12日 16:00 - 2026年12月14日 16:00\","
    u"\"比赛形式\":\"Attack-Defense\",\"比赛链接\":\"https://kestrel.ctf.example.org/\","
    u"\"比赛标志\":\"https://logos.example.net/2864.png\",\"比赛权重\":55.37,"
    u"\"赛事主办\":\"Kestrel Security Club\",\"比赛ID\":2864,\"比赛状态\":\"nowrunning\"},"
    u"{\"比赛名称\":\"Harbor Lights AD\",\"比赛时间\":\"TBA - 2026年12月19日 "
    u"22:00\",\"比赛形式\":\"Jeopardy\","
    u"\"比赛状态\":\"oncoming\"},"
    u"{\"比赛名称\":\"A/B CTF\",\"比赛时间\":\"2026年12月19日 14:00 - 2026年12月19日 22:00\"}]"_s;

class CopyFromCalendarsTest : public ::testing::Test
{
protected:
    // The order matters: the earlier toast must be gone first, or currentToastText could read it.
    // The fixed time, 2026-12-13 12:00, falls between row 0's start (12-12 16:00) and end (12-14
    // 16:00), so the stored phase is the running one.
    void SetUp() override
    {
        // A toast of the test before may still be lifting.
        ASSERT_TRUE(waitFor([] { return Toast::currentWindow() == nullptr; }, 2000));
        // During the international row 0's competition.
        Clock::setFixedNowForTesting(QDateTime(QDate(2026, 12, 13), QTime(12, 0)));
        // Clears answers and recorded requests left by another test, so the dialog counts below
        // start at zero.
        PresetDialogs::reset();
        mainWindow.setObjectName(u"MainWindow"_s);
        mainWindow.setGeometry(100, 80, 1163, 692);
        mainWindow.show();
        server.serveBody(u"/feeds/CN.b64"_s, encodeFeed(domesticFeed));
        server.serveBody(u"/feeds/Global.b64"_s, encodeFeed(internationalFeed));
        // The base ends in "/feeds/", so the client's requests for CN.b64 and Global.b64 reach the
        // two bodies served above.
        feeds->setBaseUrl(server.baseUrl() + u"/feeds/"_s);
        // Both pages share the one FeedClient and are built before the loads below.
        domestic = std::make_unique<DomesticListPage>(feeds, &mainWindow);
        international = std::make_unique<InternationalListPage>(feeds, &mainWindow);
        setUpCompetitionColumns(domestic->list(), international->list(), nullptr);
        // An ASSERT in SetUp stops the test if either feed fails to load, so no test runs against
        // empty lists.
        ASSERT_TRUE(feeds->loadDomesticFeed());
        ASSERT_TRUE(feeds->loadGlobalFeed());
    }
    void TearDown() override
    {
        // The fixed clock is cleared, so later tests in the run see real time again.
        PresetDialogs::reset();
        Clock::setFixedNowForTesting({});
    }

    // A negative row clears the selection, which stands for "nothing chosen". Any other row is
    // made current before the button is clicked. The results are read right after the click
    // returns.
    void copyInternational(int row)
    {
        QTreeWidget* list = international->list();
        if (row >= 0)
            list->setCurrentItem(list->topLevelItem(row));
        else
            list->clearSelection();
        international->addToPersonalButton()->click();
    }

    // Members are destroyed in reverse order: the pages go before mainWindow and the client, and
    // the temporary program directory goes last.
    TempProgramDirectory programDirectory;
    TestHttpServer server;
    std::shared_ptr<FeedClient> feeds = std::make_shared<FeedClient>();
    FramelessWindow mainWindow;
    std::unique_ptr<DomesticListPage> domestic;
    std::unique_ptr<InternationalListPage> international;
};

TEST_F(CopyFromCalendarsTest, InternationalButtonSitsLikeTheDomesticOneAndIsReadAsAButton)
{
    // The button is looked up by object name, and that name must give the same pointer the page
    // hands out.
    QPushButton* button = international->findChild<QPushButton*>(u"按钮EX_国外添加"_s);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button, international->addToPersonalButton());
    EXPECT_EQ(button->text(), u"添加到我的赛事"_s);
    // Both action buttons of the international page must sit exactly where the domestic page's do.
    EXPECT_EQ(button->geometry(), domestic->addToPersonalButton()->geometry());
    EXPECT_EQ(international->detailsButton()->geometry(), domestic->detailsButton()->geometry());
    // Screen readers go through QAccessible, so the role and the name it reports are checked, not
    // only the visible text.
    QAccessibleInterface* readOut = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(readOut, nullptr);
    EXPECT_EQ(readOut->role(), QAccessible::Button);
    EXPECT_EQ(readOut->text(QAccessible::Name), u"添加到我的赛事"_s);
}

TEST_F(CopyFromCalendarsTest, InternationalCopyStoresTheSplitTimesAndTheNotesInTheCopysKeyOrder)
{
    copyInternational(0);
    EXPECT_EQ(currentToastText(), u"赛事添加成功！"_s);
    EXPECT_TRUE(toastIsOn(&mainWindow));

    // The keys in the domestic copy's order; the phase is the one the times give now.
    const QString section = CodePage::toUnicode(readBytes(EventStore::profilePath()));
    // The profile file is decoded from the code page. Sections use CRLF line ends. The "start -
    // end" text is split into two times, the registration times read as not filled, and the host
    // and weight are joined into the notes.
    EXPECT_EQ(section, u"[Kestrel Finals 2026]\r\n报名开始=未填写\r\n报名截止=未填写\r\n"
                       u"比赛开始=2026年12月12日 16:00\r\n比赛结束=2026年12月14日 16:00\r\n"
                       u"比赛链接=https://kestrel.ctf.example.org/\r\n比赛类型=Attack-Defense\r\n"
                       u"其他说明=主办：Kestrel Security Club；权重：55.37\r\n比赛状态=比赛进行中\r\n"_s);
    // The sheet is compared as raw bytes, so its code page encoding and its field order are
    // checked too.
    EXPECT_EQ(readBytes(sheetPath(u"Kestrel Finals 2026"_s)),
              CodePage::fromUnicode(
                  u"比赛名称：Kestrel Finals 2026\r\n比赛链接：https://kestrel.ctf.example.org/\r\n"
                  u"比赛类型：Attack-Defense\r\n报名开始：未填写\r\n报名截止：未填写\r\n"
                  u"比赛开始：2026年12月12日 16:00\r\n比赛结束：2026年12月14日 16:00\r\n"
                  u"其他说明：主办：Kestrel Security Club；权重：55.37"_s));

    // A part no rule reads is stored as not filled.
    ASSERT_TRUE(waitFor([] { return Toast::currentWindow() == nullptr; }, 3000));
    // Row 1's time reads "TBA - …". The start is stored as not filled and the end is kept. With no
    // host or weight, the notes are empty.
    copyInternational(1);
    EXPECT_EQ(currentToastText(), u"赛事添加成功！"_s);
    const PersonalEvent harbor = EventStore::readEvent(u"Harbor Lights AD"_s);
    EXPECT_EQ(harbor.times.competitionStart, u"未填写"_s);
    EXPECT_EQ(harbor.times.competitionEnd, u"2026年12月19日 22:00"_s);
    EXPECT_EQ(harbor.比赛类型, u"Jeopardy"_s);
    EXPECT_EQ(harbor.其他说明, QString());
}

TEST_F(CopyFromCalendarsTest, InternationalCopyRefusesWhatTheDomesticCopyRefuses)
{
    struct Case
    {
        const char* label;
        int row;
        QString error;
    };
    // Row 50 lies inside the international list but past the feed's three entries, so it is an
    // empty row. Row 2's name holds a '/', which a sheet file name cannot hold.
    const Case cases[] = {
        {"no selection", -1, u"请选择有效赛事！"_s},
        {"an empty row past the feed's end", 50, u"请选择有效赛事！"_s},
        {"a name that cannot be a file name", 2, u"名称不能包含“/”！"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        copyInternational(c.row);
        EXPECT_EQ(currentToastText(), c.error);
        EXPECT_TRUE(toastIsOn(&mainWindow));
    }
    // Three refusals store nothing: no event, no profile file at all, and no question asked.
    EXPECT_EQ(EventStore::listEvents(), QStringList());
    EXPECT_FALSE(QFile::exists(EventStore::profilePath()));
    EXPECT_EQ(PresetDialogs::count(DialogKind::MessageWindow), 0);
}

TEST_F(CopyFromCalendarsTest, CopyingAnEventAlreadyThereAsksAndCancelChangesNothing)
{
    struct Case
    {
        const char* label;
        std::function<void()> copy;
        // The event as the user has it before the copy (saved in the editor).
        QString storedName;
        QString calendarNotes;
    };
    // The third case saves a differently cased name, which the store must treat as the same event.
    const Case cases[] = {
        {"domestic",
         [this] {
             domestic->list()->setCurrentItem(domestic->list()->topLevelItem(0));
             domestic->addToPersonalButton()->click();
         },
         u"Kestrel Finals 2026"_s, u"国内说明"_s},
        {"international", [this] { copyInternational(0); }, u"Kestrel Finals 2026"_s,
         u"主办：Kestrel Security Club；权重：55.37"_s},
        // One event by the store's naming rule: other case, blanks around it.
        {"international, a name that differs in case", [this] { copyInternational(0); },
         u"kestrel FINALS 2026"_s, u"主办：Kestrel Security Club；权重：55.37"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from an empty store, so the case before leaves no event behind.
        QFile::remove(EventStore::profilePath());
        QDir(EventStore::sheetDirectory()).removeRecursively();
        // The name is saved with blanks around it and empty times. The sheet read below uses the
        // name without the blanks, which shows that the saved name is stored trimmed.
        ASSERT_TRUE(EventActions::saveEditedEvent({u"  "_s + c.storedName + u" "_s,
                                                   u"我的类型"_s,
                                                   u"https://mine/"_s,
                                                   u"我的笔记"_s,
                                                   {u""_s, u""_s, u""_s, u""_s}})
                        .ok);
        // The toast from the save must lift before the snapshot, or the check that a cancel shows
        // no toast would see it.
        ASSERT_TRUE(waitFor([] { return Toast::currentWindow() == nullptr; }, 3000));
        const QByteArray profileBefore = readBytes(EventStore::profilePath());
        const QByteArray sheetBefore = readBytes(sheetPath(c.storedName));
        // A sheet must exist before the copy, so the later check that the copy changed it has
        // something to compare against.
        ASSERT_FALSE(sheetBefore.isEmpty());

        // Earlier requests are forgotten, so the count below is this copy's alone. Answer 0 is the
        // cancel button.
        PresetDialogs::forget(DialogKind::MessageWindow);
        PresetDialogs::answer(DialogKind::MessageWindow, 0);
        c.copy();
        ASSERT_EQ(PresetDialogs::count(DialogKind::MessageWindow), 1);
        const std::optional<DialogRequest> asked = PresetDialogs::lastRequest(DialogKind::MessageWindow);
        EXPECT_EQ(asked->title, u"提示"_s);
        EXPECT_EQ(asked->text, u"该赛事已在我的赛事中，是否用日历中的信息覆盖？"_s);
        const auto parameters = PresetDialogs::last<MessageWindowParameters>(DialogKind::MessageWindow);
        ASSERT_TRUE(parameters.has_value());
        EXPECT_EQ(parameters->buttons, MessageButtons::ConfirmCancel);
        EXPECT_EQ(parameters->icon, MessageIcon::Question);
        // 取消: the files are byte for byte as they were, and nothing is reported.
        EXPECT_EQ(readBytes(EventStore::profilePath()), profileBefore);
        EXPECT_EQ(readBytes(sheetPath(c.storedName)), sheetBefore);
        EXPECT_EQ(Toast::currentWindow(), nullptr);

        // 确定: the calendar's texts replace the user's, under the stored name, still one event.
        PresetDialogs::answer(DialogKind::MessageWindow, 1);
        c.copy();
        EXPECT_EQ(PresetDialogs::count(DialogKind::MessageWindow), 2);
        EXPECT_EQ(currentToastText(), u"赛事添加成功！"_s);
        // The event stays under the user's stored name, not the calendar's spelling, and there is
        // still only one.
        EXPECT_EQ(EventStore::listEvents(), QStringList{c.storedName});
        EXPECT_EQ(EventStore::readEventField(c.storedName, u"其他说明"_s), c.calendarNotes);
        EXPECT_NE(readBytes(sheetPath(c.storedName)), sheetBefore);
        // Waiting here keeps this case's toast from leaking into the next case's checks.
        ASSERT_TRUE(waitFor([] { return Toast::currentWindow() == nullptr; }, 3000));
    }
}

TEST_F(CopyFromCalendarsTest, ACopyOfAnEventNotYetThereAsksNothing)
{
    domestic->list()->setCurrentItem(domestic->list()->topLevelItem(0));
    domestic->addToPersonalButton()->click();
    EXPECT_EQ(currentToastText(), u"赛事添加成功！"_s);
    // Another event of another name is no reason to ask either.
    ASSERT_TRUE(waitFor([] { return Toast::currentWindow() == nullptr; }, 3000));
    // Row 1's name differs from the event the domestic copy just stored, so no question is
    // expected.
    copyInternational(1);
    EXPECT_EQ(currentToastText(), u"赛事添加成功！"_s);
    EXPECT_EQ(PresetDialogs::count(DialogKind::MessageWindow), 0);
    EXPECT_EQ(EventStore::listEvents(), (QStringList{u"Kestrel Finals 2026"_s, u"Harbor Lights AD"_s}));
}

} // namespace
