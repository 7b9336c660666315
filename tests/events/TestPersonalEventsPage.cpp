/*
 * Drives the personal events page through its buttons, keys and mouse, as a user would, and checks
 * the result in the list rows, the toasts, the editor and detail windows, and the files that
 * EventStore and ReminderList write. The fixture pins the clock and builds a main window holding a
 * fresh PersonalEventList for each test. Dialogs are answered in advance through PresetDialogs,
 * and the test then reads back the parameters each dialog was asked with. The small helpers read
 * rows and find the visible editor window. A derived fixture serves a domestic feed from a local
 * HTTP server to test copying a competition into the personal list. The export test has a forked
 * python3 with the icalendar library parse the written calendar.
 */
#include "common/Clock.h"
#include "common/CodePage.h"
#include "common/DataFiles.h"
#include "common/ProfileFile.h"
#include "core/competition/DetailCopyText.h"
#include "core/personal/EventStore.h"
#include "core/personal/ReminderList.h"
#include "events/EventEditorWindow.h"
#include "events/PersonalEventList.h"
#include "feeds/DomesticListPage.h"
#include "tests/feeds/FeedPagesTestSupport.h"
#include "tests/support/PresetDialogs.h"
#include "ui/MessageWindow.h"
#include "widgets/CompetitionList.h"
#include "widgets/DomesticDetailWindow.h"
#include "widgets/ValueLabel.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <cerrno>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Now is fixed at 2026-03-10 12:00 local time in these tests.
const QDateTime fixedNow(QDate(2026, 3, 10), QTime(12, 0));

// Returns the text of every column of one top-level row. A row past the end has a null item, which
// stops the loop at once and gives an empty list.
QStringList rowTexts(const QTreeWidget* list, int row)
{
    QStringList texts;
    const QTreeWidgetItem* item = list->topLevelItem(row);
    for (int column = 0; item && column < list->columnCount(); ++column)
        texts << item->text(column);
    return texts;
}

// Returns the column-0 text of each top-level row, in list order. The tests use it to compare row
// order with the order the events were stored in.
QStringList names(const QTreeWidget* list)
{
    QStringList result;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        result << list->topLevelItem(row)->text(0);
    return result;
}

// Returns the first visible EventEditorWindow among the top-level widgets, or nullptr. A closed
// editor that is waiting for deferred deletion is hidden and so is skipped.
EventEditorWindow* openEditor()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* editor = qobject_cast<EventEditorWindow*>(widget); editor && editor->isVisible())
            return editor;
    }
    return nullptr;
}

// Counts the visible editor windows. The tests use it to show that a save closes the editor and
// that a modify reuses the open editor instead of adding a second one.
int openEditorCount()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += qobject_cast<EventEditorWindow*>(widget) && widget->isVisible() ? 1 : 0;
    return count;
}

// Each test gets a main window with the page inside it, a pinned clock and reset dialog presets.
// TearDown undoes all three so that nothing leaks into the next test.
class PersonalEventsPageTest : public ::testing::Test
{
protected:
    // The order matters: an earlier toast must be gone before a new one is read, and the clock is
    // pinned before the page is built and first computes its phases.
    void SetUp() override
    {
        // A toast of the test before may still be lifting.
        ASSERT_TRUE(waitFor([] { return Toast::currentWindow() == nullptr; }, 2000));
        // With now at 03-10 12:00, a registration from 03-01 09:00 to 03-20 18:00 is in progress.
        // The phase checks throughout depend on this.
        Clock::setFixedNowForTesting(fixedNow);
        // Puts both dialog kinds back to their default handling and drops recorded message calls,
        // so earlier answers and records cannot satisfy this test's checks.
        PresetDialogs::show(DialogKind::MessageWindow);
        PresetDialogs::forget(DialogKind::MessageWindow);
        PresetDialogs::show(DialogKind::SaveFileDialog);
        mainWindow.setObjectName(u"MainWindow"_s);
        mainWindow.setGeometry(100, 80, 1163, 692);
        mainWindow.show();
        // The page is a child of mainWindow and is declared after it, so the unique_ptr deletes it
        // first and it leaves its parent before the parent is destroyed.
        page = std::make_unique<PersonalEventList>(&mainWindow);
        page->show();
    }
    void TearDown() override
    {
        PresetDialogs::show(DialogKind::MessageWindow);
        PresetDialogs::show(DialogKind::SaveFileDialog);
        // An empty QDateTime releases the pinned clock.
        Clock::setFixedNowForTesting({});
        // Leftover detail and editor windows are deleted here; otherwise openEditor or findOpen in
        // the next test could find them.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<CompetitionDetailWindow*>(widget) || qobject_cast<EventEditorWindow*>(widget))
                delete widget;
        }
    }

    // An event as the editor saves it, then a refresh of the list.
    void addSaved(const QString& name, const QString& registrationStart = u"2026年03月01日 09:00"_s,
                  const QString& registrationEnd = u"2026年03月20日 18:00"_s)
    {
        // Stores the event the way the editor's save does, with fixed type, link, notes and
        // competition times. A failed ASSERT inside this void helper returns only from the helper.
        ASSERT_TRUE(EventActions::saveEditedEvent({name, u"线上赛"_s, u"https://ctf.example/"_s, u"说明"_s,
                                                   registrationStart, registrationEnd,
                                                   u"2026年04月01日 09:00"_s, u"2026年04月02日 21:00"_s})
                        .ok);
        // The page does not refill by itself after a store change, as the domestic copy test
        // shows, so the helper refreshes it.
        page->refresh();
    }

    void select(const QString& name)
    {
        // Requires exactly one row whose column 0 matches the name exactly. It then makes that row
        // current and checks that the page reports it as the selected event.
        const QList<QTreeWidgetItem*> found = page->list()->findItems(name, Qt::MatchExactly, 0);
        ASSERT_EQ(found.size(), 1);
        page->list()->setCurrentItem(found.first());
        ASSERT_EQ(page->selectedEventName(), name);
    }

    // Each test starts without any stored profile file, which the checks for the file's absence
    // rely on.
    TempProgramDirectory programDirectory;
    FramelessWindow mainWindow;
    std::unique_ptr<PersonalEventList> page;
};

// Checks each of the seven buttons by object name, caption, accessible name and position inside
// the page, and the list's six column titles and widths.
TEST_F(PersonalEventsPageTest, PageHasItsButtonsAndTheListItsColumns)
{
    EXPECT_EQ(page->objectName(), u"页面_我的赛事"_s);
    const std::pair<const char*, const char*> buttons[] = {
        {"按钮EX_添加赛事", "添加赛事"}, {"按钮EX_修改赛事", "修改赛事"},
        {"按钮EX7", "删除赛事"},         {"按钮EX8", "刷新"},
        {"按钮EX6", "查看详情"},         {"按钮EX_微信提醒", "微信提醒"},
        {"按钮EX_导出日历", "导出日历"}};
    for (const auto& [name, caption] : buttons) {
        const auto* button = page->findChild<QPushButton*>(QString::fromUtf8(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->text(), QString::fromUtf8(caption));
        EXPECT_EQ(button->accessibleName(), QString::fromUtf8(caption));
        // A button placed outside the page's rectangle would be clipped, so each button's geometry
        // must fit inside it.
        EXPECT_TRUE(page->rect().contains(button->geometry())) << name;
    }
    const QTreeWidget* list = page->findChild<QTreeWidget*>(u"超级列表框EX3"_s);
    ASSERT_EQ(list, page->list());
    ASSERT_EQ(list->columnCount(), 6);
    const QStringList titles{u"比赛名称"_s, u"报名开始"_s, u"报名截止"_s,
                             u"比赛开始"_s, u"比赛结束"_s, u"比赛状态"_s};
    const int widths[] = {240, 150, 150, 150, 150, 90};
    for (int column = 0; column < 6; ++column) {
        EXPECT_EQ(list->headerItem()->text(column), titles[column]);
        EXPECT_EQ(list->columnWidth(column), widths[column]);
    }
}

// Rows follow the order of writing. Worked phases at the pinned now: the registration from 03-01
// to 03-20 gives 报名进行中, replacing the stale stored 比赛已结束.
TEST_F(PersonalEventsPageTest, RefreshShowsTheStoredTimesAndThePhaseComputedNow)
{
    // A stale stored phase is never shown; the phase computed now is, and is written back.
    EventStore::writeEventFields(u"报名中"_s, {{u"报名开始"_s, u"2026年03月01日 09:00"_s},
                                               {u"报名截止"_s, u"2026年03月20日 18:00"_s},
                                               {u"比赛状态"_s, u"比赛已结束"_s}});
    // 未填写 is no date, so the row shows 信息暂缺. The stored 报名未开始 is kept, as the check below shows.
    EventStore::writeEventFields(u"无时间"_s,
                                 {{u"报名开始"_s, u"未填写"_s}, {u"比赛状态"_s, u"报名未开始"_s}});
    // The only time, a competition end on 2026-01-01, is before 03-10, so the computed phase is
    // 比赛已结束. Its unset columns show empty.
    EventStore::writeEventFields(u"部分键"_s, {{u"比赛结束"_s, u"2026年01月01日"_s}});
    page->refresh();

    const QTreeWidget* list = page->list();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(rowTexts(list, 0),
              (QStringList{u"报名中"_s, u"2026年03月01日 09:00"_s, u"2026年03月20日 18:00"_s, QString(),
                           QString(), u"报名进行中"_s}));
    EXPECT_EQ(rowTexts(list, 1),
              (QStringList{u"无时间"_s, u"未填写"_s, QString(), QString(), QString(), u"信息暂缺"_s}));
    EXPECT_EQ(rowTexts(list, 2), (QStringList{u"部分键"_s, QString(), QString(), QString(),
                                              u"2026年01月01日"_s, u"比赛已结束"_s}));
    // Only computed phases are written back. The 信息暂缺 shown for the event without times leaves its
    // stored status alone.
    EXPECT_EQ(EventStore::readEventField(u"报名中"_s, u"比赛状态"_s), u"报名进行中"_s);
    EXPECT_EQ(EventStore::readEventField(u"无时间"_s, u"比赛状态"_s), u"报名未开始"_s);
    EXPECT_EQ(EventStore::readEventField(u"部分键"_s, u"比赛状态"_s), u"比赛已结束"_s);

    // The refresh button refills, keeps the selection on its event and reports.
    select(u"部分键"_s);
    // Written straight to the store, this event appears only after the button's refill, and it is
    // appended as the last row.
    EventStore::writeEventField(u"新来的"_s, u"报名开始"_s, u"2026年05月01日"_s);
    page->refreshButton()->click();
    EXPECT_EQ(currentToastText(), u"个人赛事刷新成功！"_s);
    EXPECT_TRUE(toastIsOn(&mainWindow));
    // The refill keeps the selection on 部分键 by name, not by row.
    EXPECT_EQ(names(list), (QStringList{u"报名中"_s, u"无时间"_s, u"部分键"_s, u"新来的"_s}));
    EXPECT_EQ(page->selectedEventName(), u"部分键"_s);
}

// Opens the editor with the add button and checks its window role, tab order, hint texts and
// required-field marks.
TEST_F(PersonalEventsPageTest, EditorIsANonModalWindowOfTheMainWindowWithItsFormAndHints)
{
    page->addButton()->click();
    EventEditorWindow* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor, page->editor());
    EXPECT_EQ(editor->windowTitle(), u"Vantrel_比赛信息"_s);
    // The editor belongs to the main window but blocks nothing: it is non-modal and the main
    // window stays enabled.
    EXPECT_EQ(editor->parentWidget(), &mainWindow);
    EXPECT_EQ(editor->windowModality(), Qt::NonModal);
    EXPECT_TRUE(mainWindow.isEnabled());
    // Assistive tools read the editor as a dialog named by its caption.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(editor);
    ASSERT_NE(window, nullptr);
    // A dialog of the main window, read as such with its caption as its name.
    EXPECT_EQ(window->role(), QAccessible::Dialog);
    EXPECT_EQ(window->text(QAccessible::Name), u"Vantrel_比赛信息"_s);

    const QStringList fields{u"比赛名称"_s, u"比赛类型"_s, u"比赛链接"_s, u"其他说明"_s,
                             u"报名开始"_s, u"报名截止"_s, u"比赛开始"_s, u"比赛结束"_s};
    QList<QWidget*> expectedTabOrder;
    // Each field's line edit is found by a name prefix plus its label, starts empty, and has the
    // label as its accessible name. The save button follows the eight edits in the expected tab
    // order.
    for (const QString& field : fields) {
        auto* edit = editor->findChild<QLineEdit*>(u"编辑框EX_"_s + field);
        ASSERT_NE(edit, nullptr) << field.toStdString();
        EXPECT_TRUE(edit->text().isEmpty());
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(edit);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(QAccessible::Name), field);
        expectedTabOrder << edit;
    }
    auto* save = editor->findChild<QPushButton*>(u"按钮EX_添加赛事"_s);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), u"保存赛事"_s);
    expectedTabOrder << save;

    // Tab goes through the form in its order, then to the save button.
    QList<QWidget*> tabOrder{editor->nameEdit()};
    // Walks the focus chain from the name edit and keeps only widgets that take Tab focus and are
    // visible and enabled. The cap of 20 ends the walk if the chain never returns to the name
    // edit.
    for (QWidget* widget = editor->nameEdit()->nextInFocusChain();
         widget != editor->nameEdit() && tabOrder.size() < 20; widget = widget->nextInFocusChain()) {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(editor) && widget->isEnabled())
            tabOrder << widget;
    }
    EXPECT_EQ(tabOrder, expectedTabOrder);

    QStringList labels;
    for (const QLabel* label : editor->findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.contains(u"时间填写规范：2024年08月01日 18:45"_s));
    EXPECT_TRUE(labels.contains(u"标记 * 为必填项，未知填“未知”即可"_s));
    // The asterisks sit beside the two required fields only.
    for (const QString& field : fields) {
        // Only 比赛名称 and 比赛类型 have a mark. Each mark shows "*" at the same height as its edit.
        const QLabel* mark = editor->findChild<QLabel*>(u"必填标记_"_s + field);
        const bool required = field == u"比赛名称" || field == u"比赛类型";
        EXPECT_EQ(mark != nullptr, required) << field.toStdString();
        if (mark) {
            EXPECT_EQ(mark->text(), u"*"_s);
            EXPECT_EQ(mark->y(), editor->findChild<QLineEdit*>(u"编辑框EX_"_s + field)->y());
        }
    }
}

// A save with the type empty reports the missing field, and a save with "/" in the name reports
// it. Both toasts sit on the editor, which stays open.
TEST_F(PersonalEventsPageTest, SaveReportsMissingFieldsAndBadNamesOnTheEditorAndKeepsItOpen)
{
    page->addButton()->click();
    EventEditorWindow* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->nameEdit()->setText(u"强网杯"_s);
    editor->saveButton()->click();
    EXPECT_EQ(currentToastText(), u"未填写必填项！"_s);
    EXPECT_TRUE(toastIsOn(editor));

    // Once the required fields are filled, the slash check is reached. A slash cannot appear in a
    // file name, and the name is used as a file name.
    editor->typeEdit()->setText(u"线上赛"_s);
    editor->nameEdit()->setText(u"强网杯/决赛"_s);
    editor->saveButton()->click();
    EXPECT_EQ(currentToastText(), u"名称不能包含“/”！"_s);
    EXPECT_TRUE(toastIsOn(editor));

    EXPECT_EQ(openEditor(), editor);
    EXPECT_EQ(editor->nameEdit()->text(), u"强网杯/决赛"_s);
    // Neither failed save wrote anything: the profile file does not exist and the list has no
    // rows.
    EXPECT_FALSE(QFile::exists(EventStore::profilePath()));
    EXPECT_EQ(page->list()->topLevelItemCount(), 0);
}

// A successful save deletes the editor, reports on the main window, and adds and selects the row.
TEST_F(PersonalEventsPageTest, SaveStoresTheEventClosesTheEditorAndReportsOnTheMainWindow)
{
    page->addButton()->click();
    EventEditorWindow* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // The editor is deleted later, not during the click, so a QPointer plus waitFor observes it
    // turning null.
    const QPointer<EventEditorWindow> watched(editor);
    editor->nameEdit()->setText(u"🚩 强网杯 +100%"_s);
    editor->typeEdit()->setText(u"线上赛"_s);
    // The full-width colon in 18：45 is accepted. The list shows it as 18:45, and the sheet stores
    // 2026年03月01日18时45分.
    editor->registrationStartEdit()->setText(u"2026年03月01日 18：45"_s);
    editor->registrationEndEdit()->setText(u"2026年03月20日 18:00"_s);
    editor->saveButton()->click();

    EXPECT_EQ(currentToastText(), u"赛事保存成功！"_s);
    EXPECT_TRUE(toastIsOn(&mainWindow));
    ASSERT_TRUE(waitFor([&] { return watched.isNull(); }, 2000));
    EXPECT_EQ(openEditorCount(), 0);
    // The competition times left empty show as 未填写. The registration from 03-01 18:45 to 03-20
    // 18:00 gives 报名进行中 at 03-10.
    EXPECT_EQ(rowTexts(page->list(), 0),
              (QStringList{u"🚩 强网杯 +100%"_s, u"2026年03月01日 18:45"_s, u"2026年03月20日 18:00"_s,
                           u"未填写"_s, u"未填写"_s, u"报名进行中"_s}));
    EXPECT_EQ(page->selectedEventName(), u"🚩 强网杯 +100%"_s);
    EXPECT_EQ(
        EventActions::sheetValues(EventStore::readEventSheet(u"🚩 强网杯 +100%"_s)).times.registrationStart,
        u"2026年03月01日18时45分"_s);
}

// Refreshing, the refresh button and a cancelled delete all leave the open editor and its unsaved
// name untouched.
TEST_F(PersonalEventsPageTest, OtherRefreshesLeaveAnOpenEditorAndItsTypingAlone)
{
    addSaved(u"甲"_s);
    page->addButton()->click();
    EventEditorWindow* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->nameEdit()->setText(u"还没保存"_s);

    page->refresh();
    page->refreshButton()->click();
    // Answer 0 cancels the delete question, as the delete test shows, so 甲 stays listed.
    PresetDialogs::answer(DialogKind::MessageWindow, 0);
    select(u"甲"_s);
    page->deleteButton()->click();

    EXPECT_EQ(openEditor(), editor);
    EXPECT_EQ(editor->nameEdit()->text(), u"还没保存"_s);
    EXPECT_NE(currentToastText(), u"赛事保存成功！"_s);
    EXPECT_EQ(names(page->list()), QStringList{u"甲"_s});
}

// Modify loads all eight stored fields into the editor. A save under a new name replaces the old
// event instead of adding a second one.
TEST_F(PersonalEventsPageTest, ModifyFillsTheEditorAndARenamedEventMoves)
{
    addSaved(u"甲"_s);
    select(u"甲"_s);
    page->modifyButton()->click();
    EventEditorWindow* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->fields(), (EditorFields{u"甲"_s, u"线上赛"_s, u"https://ctf.example/"_s, u"说明"_s,
                                              u"2026年03月01日 09:00"_s, u"2026年03月20日 18:00"_s,
                                              u"2026年04月01日 09:00"_s, u"2026年04月02日 21:00"_s}));
    // Values loaded by modify do not count as typing, so closing right away would not ask.
    EXPECT_FALSE(editor->hasUnsavedInput());

    editor->nameEdit()->setText(u"乙"_s);
    editor->saveButton()->click();
    EXPECT_EQ(currentToastText(), u"赛事保存成功！"_s);
    // One event under its new name, selected; the old name's section and sheet are gone.
    EXPECT_EQ(names(page->list()), QStringList{u"乙"_s});
    EXPECT_EQ(page->selectedEventName(), u"乙"_s);
    // The renamed event's sheet begins with its name line and ends that line with CRLF.
    EXPECT_TRUE(EventStore::readEventSheet(u"甲"_s).isEmpty());
    EXPECT_TRUE(EventStore::readEventSheet(u"乙"_s).startsWith(u"比赛名称：乙\r\n"_s));
}

// A rename whose last write (grss.ini) fails: the error toast on the editor, which stays open with what
// was typed, and the old event as it was.
TEST_F(PersonalEventsPageTest, AFailedRenameIsReportedOnTheEditorAndKeepsTheOldEvent)
{
    // The hook runs once per atomic write with the temporary file's path. Removing that file makes
    // the write fail. Traced: write 1 is the sheet of 乙 and succeeds; write 2 fails.
    addSaved(u"甲"_s);
    select(u"甲"_s);
    // Compared as code-page bytes, so a change of encoding or line endings in the old sheet would
    // also fail the check.
    const QByteArray sheetBefore = CodePage::fromUnicode(EventStore::readEventSheet(u"甲"_s));
    page->modifyButton()->click();
    EventEditorWindow* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->nameEdit()->setText(u"乙"_s);
    int writes = 0;
    setAtomicWriteHookForTesting([&writes](const QString& temporaryPath) {
        if (++writes == 2) // the sheet of 乙 first, then grss.ini
            QFile::remove(temporaryPath);
    });
    editor->saveButton()->click();
    // The hook is cleared right after the click so that no later write, TearDown's included, is
    // made to fail.
    setAtomicWriteHookForTesting(nullptr);

    EXPECT_EQ(currentToastText(), u"赛事保存失败！"_s);
    EXPECT_TRUE(toastIsOn(editor));
    EXPECT_EQ(openEditor(), editor);
    EXPECT_EQ(editor->nameEdit()->text(), u"乙"_s);
    EXPECT_EQ(EventStore::listEvents(), QStringList{u"甲"_s});
    // The old sheet is byte for byte as before, and the sheet of 乙 that was written first is gone
    // again.
    EXPECT_EQ(CodePage::fromUnicode(EventStore::readEventSheet(u"甲"_s)), sheetBefore);
    EXPECT_TRUE(EventStore::readEventSheet(u"乙"_s).isEmpty());
}

// Every action that needs a selection refuses without one and reports on the main window.
TEST_F(PersonalEventsPageTest, ModifyAndDeleteWithoutASelectionReportAndChangeNothing)
{
    addSaved(u"甲"_s);
    page->list()->clearSelection();
    page->modifyButton()->click();
    EXPECT_EQ(currentToastText(), u"请选择有效赛事！"_s);
    EXPECT_TRUE(toastIsOn(&mainWindow));
    EXPECT_EQ(openEditorCount(), 0);

    // Even a preset confirming answer deletes nothing, because the question is never asked.
    PresetDialogs::answer(DialogKind::MessageWindow, 1);
    page->deleteButton()->click();
    EXPECT_EQ(currentToastText(), u"请选择有效赛事！"_s);
    // SetUp forgot earlier message records, so this holds when no message was recorded or when the
    // last one was a different question.
    EXPECT_FALSE(PresetDialogs::last<MessageWindowParameters>(DialogKind::MessageWindow).has_value() &&
                 PresetDialogs::last<MessageWindowParameters>(DialogKind::MessageWindow)->message ==
                     u"是否删除当前选中赛事信息？");
    EXPECT_EQ(names(page->list()), QStringList{u"甲"_s});

    // The details and reminder buttons refuse in the same way. No detail window opens and no
    // reminder profile is created.
    for (QPushButton* button : {page->detailsButton(), page->reminderButton()}) {
        button->click();
        EXPECT_EQ(currentToastText(), u"请选择有效赛事！"_s) << button->objectName().toStdString();
    }
    EXPECT_EQ(DomesticDetailWindow::findOpen(), nullptr);
    EXPECT_FALSE(QFile::exists(ReminderList::profilePath()));
}

// Answer 0 cancels: the recorded question is checked for its texts and styles, both rows stay, and
// no toast appears. Answer 1 deletes only the selected event.
TEST_F(PersonalEventsPageTest, DeleteAsksAndRemovesOnlyWhenConfirmed)
{
    addSaved(u"甲"_s);
    addSaved(u"乙"_s);
    select(u"甲"_s);
    PresetDialogs::answer(DialogKind::MessageWindow, 0);
    page->deleteButton()->click();
    const std::optional<MessageWindowParameters> asked =
        PresetDialogs::last<MessageWindowParameters>(DialogKind::MessageWindow);
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->title, u"提示"_s);
    EXPECT_EQ(asked->icon, MessageIcon::Question);
    EXPECT_EQ(asked->message, u"是否删除当前选中赛事信息？"_s);
    EXPECT_EQ(asked->buttons, MessageButtons::ConfirmCancel);
    EXPECT_EQ(asked->theme, MessageTheme::Light);
    EXPECT_EQ(asked->confirmStyle, ConfirmButtonStyle::Accent);
    EXPECT_EQ(asked->maskMode, MaskMode::BlurFilter);
    EXPECT_EQ(asked->maskRect, QRect());
    EXPECT_EQ(asked->maskColour, 0x32000000u);
    EXPECT_EQ(asked->blur, 0);
    EXPECT_EQ(names(page->list()), (QStringList{u"甲"_s, u"乙"_s}));
    EXPECT_EQ(Toast::currentWindow(), nullptr);

    // Confirming removes 甲 from the list, from the store's event list and its sheet.
    PresetDialogs::answer(DialogKind::MessageWindow, 1);
    page->deleteButton()->click();
    EXPECT_EQ(currentToastText(), u"赛事删除成功！"_s);
    EXPECT_TRUE(toastIsOn(&mainWindow));
    EXPECT_EQ(names(page->list()), QStringList{u"乙"_s});
    EXPECT_EQ(EventStore::listEvents(), QStringList{u"乙"_s});
    EXPECT_EQ(EventStore::readEventSheet(u"甲"_s), QString());
}

// The sheet is written by hand with CRLF line ends and one bare LF inside a value.
TEST_F(PersonalEventsPageTest, ViewShowsTheSheetAndCopiesItWhole)
{
    addSaved(u"甲"_s);
    // A sheet edited by hand: notes holding their own label, a line break inside a value.
    const QString sheet = u"比赛名称：甲\r\n比赛链接：https://x\r\n比赛类型：线上\r\n报名开始：一\n二\r\n"
                          u"报名截止：\r\n比赛开始：2026年04月01日09时00分\r\n比赛结束：\r\n"
                          u"其他说明：旧的 其他说明：新的"_s;
    // The detail window shows the parsed fields, while copying returns the sheet unchanged.
    ASSERT_TRUE(EventStore::writeEventSheet(u"甲"_s, sheet));
    select(u"甲"_s);
    page->detailsButton()->click();
    DomesticDetailWindow* window = DomesticDetailWindow::findOpen();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->nameLabel()->text(), u"甲"_s);
    EXPECT_EQ(window->linkLabel()->text(), u"https://x"_s);
    EXPECT_EQ(window->typeLabel()->text(), u"线上"_s);
    // Lines split only at CRLF, so the bare LF stays inside the 报名开始 value.
    EXPECT_EQ(window->registrationStartLabel()->text(), u"一\n二"_s);
    EXPECT_EQ(window->competitionStartLabel()->text(), u"2026年04月01日09时00分"_s);
    // With 其他说明： twice on one line, the text after the last label is shown.
    EXPECT_EQ(window->notesLabel()->text(), u"新的"_s);
    // The copy text is the raw sheet, not the fields rebuilt from what the window shows.
    EXPECT_EQ(detailCopyText(), sheet);
    window->copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), sheet);
    EXPECT_EQ(currentToastText(), u"已复制到剪辑版！"_s);
    // Esc on a control of the window, which leaves the key to the window, closes it.
    const QPointer<DomesticDetailWindow> closing(window);
    // Esc is sent to the copy button, which does not consume it, so it reaches the window and
    // closes it.
    QTest::keyClick(window->copyButton(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    // Runs the pending deleteLater so that the QPointer can show the window was destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull());

    // Enter on a row and a double-click on it open the details as well.
    struct Open
    {
        const char* how;
        std::function<void()> act;
    };
    const QTreeWidget* list = page->list();
    // Taken once, before the loop. 甲 is the only row, so its rectangle does not move between the
    // two ways.
    const QRect rowRect = list->visualItemRect(list->topLevelItem(0));
    const Open ways[] = {
        {"Enter", [&] { QTest::keyClick(page->list(), Qt::Key_Return); }},
        {"double-click", [&] {
             // The click first gives the viewport the row and the focus, and the double-click then
             // opens the details.
             QTest::mouseClick(page->list()->viewport(), Qt::LeftButton, {}, rowRect.center());
             QTest::mouseDClick(page->list()->viewport(), Qt::LeftButton, {}, rowRect.center());
         }}};
    for (const Open& way : ways) {
        select(u"甲"_s);
        page->list()->setFocus();
        way.act();
        DomesticDetailWindow* opened = DomesticDetailWindow::findOpen();
        ASSERT_NE(opened, nullptr) << way.how;
        EXPECT_EQ(opened->nameLabel()->text(), u"甲"_s) << way.how;
        opened->close();
        // Flushing the deletion keeps a closed window from being found by the next way's findOpen.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Covers how Enter and Esc behave in the editor, and how closing it asks before discarding typed
// text.
TEST_F(PersonalEventsPageTest, EscapeAsksOnlyWhenSomethingWasTypedAndEnterNeverSaves)
{
    page->addButton()->click();
    EventEditorWindow* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    const QPointer<EventEditorWindow> watched(editor);

    // Enter moves on through the form; in the last box it goes to the save button and saves nothing.
    editor->nameEdit()->setText(u"甲"_s);
    editor->typeEdit()->setText(u"线上赛"_s);
    // Enter moves focus to the next edit. In the last edit it moves to the save button without
    // pressing it, so no profile file is written.
    QTest::keyClick(editor->nameEdit(), Qt::Key_Return);
    EXPECT_EQ(editor->focusWidget(), editor->typeEdit());
    QTest::keyClick(editor->competitionEndEdit(), Qt::Key_Return);
    EXPECT_EQ(editor->focusWidget(), editor->saveButton());
    EXPECT_FALSE(QFile::exists(EventStore::profilePath()));
    EXPECT_EQ(openEditor(), editor);

    // Esc with typing asks; cancelling keeps the window and the typing.
    PresetDialogs::answer(DialogKind::MessageWindow, 0);
    QTest::keyClick(editor->linkEdit(), Qt::Key_Escape);
    ASSERT_TRUE(PresetDialogs::last<MessageWindowParameters>(DialogKind::MessageWindow).has_value());
    EXPECT_EQ(PresetDialogs::last<MessageWindowParameters>(DialogKind::MessageWindow)->message,
              u"是否放弃已填写的赛事信息？"_s);
    ASSERT_FALSE(watched.isNull());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->nameEdit()->text(), u"甲"_s);

    // Confirming closes it without saving.
    PresetDialogs::answer(DialogKind::MessageWindow, 1);
    // Answer 1 confirms the discard: the editor is deleted later, and nothing is saved.
    QTest::keyClick(editor->linkEdit(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return watched.isNull(); }, 2000));
    EXPECT_FALSE(QFile::exists(EventStore::profilePath()));

    // A close by the system (Alt+F4, the taskbar) with typing asks too, once the close has returned.
    page->addButton()->click();
    const QPointer<EventEditorWindow> typedIn(openEditor());
    ASSERT_FALSE(typedIn.isNull());
    typedIn->notesEdit()->setText(u"写了点东西"_s);
    PresetDialogs::answer(DialogKind::MessageWindow, 0);
    // The earlier Esc question is forgotten so that only a new question can end the wait below.
    PresetDialogs::forget(DialogKind::MessageWindow);
    // false means the close was refused. The discard question is asked after this call returns.
    EXPECT_FALSE(typedIn->close());
    ASSERT_TRUE(waitFor(
        [] {
            const auto asked = PresetDialogs::last<MessageWindowParameters>(DialogKind::MessageWindow);
            return asked && asked->message == u"是否放弃已填写的赛事信息？";
        },
        2000));
    EXPECT_TRUE(typedIn->isVisible());
    PresetDialogs::answer(DialogKind::MessageWindow, 1);
    // Even with a confirming preset, close() still returns false. The window is deleted
    // afterwards, which the QPointer turning null shows.
    EXPECT_FALSE(typedIn->close());
    ASSERT_TRUE(waitFor([&] { return typedIn.isNull(); }, 2000));

    // Without typing, Esc closes at once and asks nothing.
    page->addButton()->click();
    const QPointer<EventEditorWindow> untouched(openEditor());
    ASSERT_FALSE(untouched.isNull());
    // The message count starts at zero, so a count of zero after Esc proves that no question was
    // asked.
    PresetDialogs::show(DialogKind::MessageWindow);
    PresetDialogs::forget(DialogKind::MessageWindow);
    QTest::keyClick(untouched->nameEdit(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return untouched.isNull(); }, 2000));
    EXPECT_EQ(PresetDialogs::count(DialogKind::MessageWindow), 0);
}

// Replacing unsaved typing via modify or add asks first. Answer 0 keeps the typing; answer 1 loads
// 甲 into the same window.
TEST_F(PersonalEventsPageTest, AddOrModifyOverUnsavedTypingAsksBeforeReplacingIt)
{
    addSaved(u"甲"_s);
    page->addButton()->click();
    EventEditorWindow* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->nameEdit()->setText(u"打了一半"_s);

    select(u"甲"_s);
    PresetDialogs::answer(DialogKind::MessageWindow, 0);
    page->modifyButton()->click();
    EXPECT_EQ(openEditor(), editor);
    EXPECT_EQ(editor->nameEdit()->text(), u"打了一半"_s);

    // The same editor is reused with the stored fields, and exactly one editor is open.
    PresetDialogs::answer(DialogKind::MessageWindow, 1);
    page->modifyButton()->click();
    EXPECT_EQ(openEditor(), editor);
    EXPECT_EQ(openEditorCount(), 1);
    EXPECT_EQ(editor->nameEdit()->text(), u"甲"_s);
    EXPECT_FALSE(editor->hasUnsavedInput());

    // Without typing the open editor is reused without a question.
    PresetDialogs::answer(DialogKind::MessageWindow, 0);
    // The editor has no typing, so the preset cancel is never consumed. An empty name proves the
    // add cleared the window without asking.
    page->addButton()->click();
    EXPECT_EQ(openEditor(), editor);
    EXPECT_EQ(editor->nameEdit()->text(), QString());
}

// The reminder button toggles an event in and out of the reminder profile. The row mark follows
// membership, and saving or deleting the event keeps the profile in step.
TEST_F(PersonalEventsPageTest, ReminderButtonPutsTheEventInAndTakesItOut)
{
    addSaved(u"甲"_s);
    // Worked normalisation: 2026-05-01 10:00 is stored in the profile as 2026年05月01日10时00分, and
    // 未填写 is stored as an empty value.
    addSaved(u"乙"_s, u"2026-05-01 10:00"_s, u"未填写"_s);
    select(u"乙"_s);
    page->reminderButton()->click();
    EXPECT_EQ(currentToastText(), u"已加入微信提醒！"_s);
    EXPECT_TRUE(toastIsOn(&mainWindow));
    // The row carries the mark of the reminder list, also after a refill; the other row does not.
    const auto marked = [&](int row) {
        return page->list()->topLevelItem(row)->data(0, Qt::AccessibleDescriptionRole).toString() ==
               u"已加入微信提醒";
    };
    // The mark is the accessible description of column 0. It is rebuilt from the reminder profile
    // on refill, and only the selected event's row has it.
    EXPECT_TRUE(marked(1));
    page->refresh();
    EXPECT_TRUE(marked(1));
    EXPECT_FALSE(marked(0));
    // The same object is read again after later changes, so these checks rely on its reads
    // reflecting the file at the time.
    ProfileFile reminders(ReminderList::profilePath());
    EXPECT_EQ(reminders.sectionNames(), QStringList{u"乙"_s});
    EXPECT_EQ(reminders.readValue(u"乙"_s, u"报名开始"_s), u"2026年05月01日10时00分"_s);
    EXPECT_EQ(reminders.readValue(u"乙"_s, u"报名截止"_s), QString());
    EXPECT_EQ(reminders.readValue(u"乙"_s, u"比赛结束"_s), u"2026年04月02日21时00分"_s);
    // The exact bytes: a section named after the event with four keys in a fixed order, CRLF line
    // ends, and the code page's encoding.
    const QByteArray bytes = readFileBytes(ReminderList::profilePath());
    EXPECT_EQ(bytes, CodePage::fromUnicode(
                         u"[乙]\r\n报名开始=2026年05月01日10时00分\r\n报名截止=\r\n"
                         u"比赛开始=2026年04月01日09时00分\r\n比赛结束=2026年04月02日21时00分\r\n"_s));

    // Saving it through the editor updates its times there.
    page->modifyButton()->click();
    // Saving through the editor rewrites that event's times in the reminder profile. The new
    // registration end is stored as 2026年05月03日20时00分.
    EventEditorWindow* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->registrationEndEdit()->setText(u"2026年05月03日 20:00"_s);
    editor->saveButton()->click();
    EXPECT_EQ(reminders.readValue(u"乙"_s, u"报名截止"_s), u"2026年05月03日20时00分"_s);

    select(u"乙"_s);
    // A second click on the same event removes its section and clears the row's mark.
    page->reminderButton()->click();
    EXPECT_EQ(currentToastText(), u"已移出微信提醒！"_s);
    EXPECT_EQ(reminders.sectionNames(), QStringList());
    EXPECT_FALSE(marked(1));

    // Deleting an event in the list removes its section.
    select(u"甲"_s);
    page->reminderButton()->click();
    EXPECT_EQ(reminders.sectionNames(), QStringList{u"甲"_s});
    // Confirming a delete also removes the deleted event's section from the reminder profile.
    PresetDialogs::answer(DialogKind::MessageWindow, 1);
    page->deleteButton()->click();
    EXPECT_EQ(reminders.sectionNames(), QStringList());
}

// The personal events as another parser sees them: Debian's python3-icalendar.
QJsonArray parsedByIcalendar(const QString& path)
{
    // The script reads the file named by argv[1] and prints one JSON object per event: uid,
    // summary, description, start as isoformat, and end or an empty string.
    const QString script = QStringLiteral(R"(
import json, sys
from icalendar import Calendar
cal = Calendar.from_ical(open(sys.argv[1], 'rb').read())
print(json.dumps([{'uid': str(e.get('UID')), 'summary': str(e.get('SUMMARY')),
                   'description': str(e.get('DESCRIPTION', '')),
                   'start': e.decoded('DTSTART').isoformat(),
                   'end': e.decoded('DTEND').isoformat() if e.get('DTEND') else ''}
                  for e in cal.walk('VEVENT')]))
)");
    // A plain fork, not QProcess: Qt starts children in the parent's memory (vfork semantics), which
    // ThreadSanitizer cannot follow; its view of this process's later locks then goes wrong.
    const std::string scriptText = script.toStdString();
    // The path is encoded for the file system before it is passed on the command line.
    const QByteArray file = QFile::encodeName(path);
    int out[2];
    // Without a pipe the test fails and parses nothing.
    if (pipe(out) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    // If fork fails, child is -1: the parent then closes the write end, reads end-of-file at once,
    // and fails the check of child below.
    const pid_t child = fork();
    if (child == 0) {
        // The child sends its stdout into the pipe and closes both original descriptors, so only
        // the duplicate stays open.
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        // argv[1] of the script is the calendar file's path.
        execl("/usr/bin/python3", "python3", "-c", scriptText.c_str(), file.constData(), nullptr);
        // Reached only when execl fails. 127 is a nonzero status, so the parent reports the
        // failure.
        _exit(127);
    }
    // The parent closes its write end; otherwise read would never see end-of-file when the child
    // exits.
    close(out[1]);
    QByteArray output;
    char buffer[4096];
    // Reads until end-of-file (0). A read cut short by a signal (EINTR) is retried; any other
    // error stops reading.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            output.append(buffer, n);
        else if (errno != EINTR)
            break;
    }
    close(out[0]);
    int status = 0;
    // Fails when the fork failed, when the child ran a different pid, ended on a signal, or exited
    // nonzero. Python's own error went to the shared stderr.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "python3-icalendar could not read the file (see its error above)";
        return {};
    }
    // Output that is not a JSON array gives an empty array, which fails the size checks of the
    // callers.
    return QJsonDocument::fromJson(output).array();
}

// Export writes four entries: registration start, registration end and competition for the saved
// event, and the copied competition. The event without times adds none.
TEST_F(PersonalEventsPageTest, ExportWritesACalendarThatAnotherParserReads)
{
    // Names with commas, semicolons, emoji and characters outside GBK; a link with a backslash.
    ASSERT_TRUE(EventActions::saveEditedEvent({u"强网杯, 决赛; 线下 🚩 한국"_s, u"线下赛"_s,
                                               u"https://ctf.example/a,b;c\\d"_s, u"说明; 含逗号, 等"_s,
                                               u"2026年03月01日 09:00"_s, u"2026年03月20日 18:00"_s,
                                               u"2026年04月01日 09:00"_s, u"2026年04月02日 21:00"_s})
                    .ok);
    // Only the competition start and end of the copied sheet are set, in the dashed date form.
    const CompetitionSheet copied{
        u"日历赛"_s, {}, u"t"_s, {{}, {}, u"2026-05-01 10:00"_s, u"2026-05-01 18:00"_s}, {}};
    ASSERT_TRUE(EventActions::copyCalendarCompetition(copied, QString()).ok);
    // An event with only a type has no times to export.
    EventStore::writeEventField(u"没有时间"_s, u"比赛类型"_s, u"x"_s);
    page->refresh();

    QTemporaryDir folder;
    const QString path = folder.filePath(u"我的赛事.ics"_s);
    PresetDialogs::answer(DialogKind::SaveFileDialog, path);
    page->exportButton()->click();
    // The count in the toast is the number of calendar entries written, not the number of events.
    EXPECT_EQ(currentToastText(), u"已导出4个日程！"_s);
    EXPECT_TRUE(toastIsOn(&mainWindow));

    // The times in UTC, as the parser gives them, of the local times entered.
    const auto utc = [](const QDateTime& local) {
        // Converts the local times entered to the parser's UTC isoformat, so the expectations hold
        // in any time zone.
        return local.toUTC().toString(u"yyyy-MM-dd'T'HH:mm:ss'+00:00'"_s);
    };
    // Entries are compared by index, which assumes the parser returns them in file order.
    const QJsonArray parsed = parsedByIcalendar(path);
    ASSERT_EQ(parsed.size(), 4);
    const QJsonObject registration = parsed.at(0).toObject();
    EXPECT_EQ(registration.value(u"summary"_s).toString(), u"强网杯, 决赛; 线下 🚩 한국 报名开始"_s);
    EXPECT_EQ(registration.value(u"start"_s).toString(), utc(QDateTime(QDate(2026, 3, 1), QTime(9, 0))));
    // Commas, semicolons and the backslash come back unchanged, and the lines of the description
    // are joined with LF.
    EXPECT_EQ(registration.value(u"description"_s).toString(),
              u"比赛类型：线下赛\n比赛链接：https://ctf.example/a,b;c\\d\n其他说明：说明; 含逗号, 等"_s);
    EXPECT_EQ(parsed.at(1).toObject().value(u"summary"_s).toString(),
              u"强网杯, 决赛; 线下 🚩 한국 报名截止"_s);
    EXPECT_EQ(parsed.at(1).toObject().value(u"start"_s).toString(),
              utc(QDateTime(QDate(2026, 3, 20), QTime(18, 0))));
    EXPECT_EQ(parsed.at(2).toObject().value(u"start"_s).toString(),
              utc(QDateTime(QDate(2026, 4, 1), QTime(9, 0))));
    EXPECT_EQ(parsed.at(3).toObject().value(u"summary"_s).toString(), u"日历赛（比赛）"_s);
    EXPECT_EQ(parsed.at(3).toObject().value(u"end"_s).toString(),
              utc(QDateTime(QDate(2026, 5, 1), QTime(18, 0))));

    // A second export gives the same UIDs, so a calendar program updates instead of duplicating.
    const QByteArray first = readFileBytes(path);
    // The second export overwrites the same file, and each UID must match the first export's UID
    // at the same index.
    page->exportButton()->click();
    const QJsonArray again = parsedByIcalendar(path);
    ASSERT_EQ(again.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(again.at(i).toObject().value(u"uid"_s), parsed.at(i).toObject().value(u"uid"_s));
    // Checks the first export's bytes end the calendar with CRLF.
    EXPECT_TRUE(first.endsWith("END:VCALENDAR\r\n"));
}

// Covers a cancelled file dialog, an export with no times at all, and a target folder that cannot
// be written.
TEST_F(PersonalEventsPageTest, ExportCancelledOrWithoutTimesWritesNothing)
{
    EventStore::writeEventField(u"没有时间"_s, u"报名开始"_s, u"未填写"_s);
    page->refresh();
    QTemporaryDir folder;
    const QString path = folder.filePath(u"x.ics"_s);

    // An empty path means the dialog was cancelled: no file and no toast.
    PresetDialogs::answer(DialogKind::SaveFileDialog, QString());
    page->exportButton()->click();
    EXPECT_EQ(Toast::currentWindow(), nullptr);

    // The only event's single time is 未填写, so there is nothing to write and the file is not
    // created.
    PresetDialogs::answer(DialogKind::SaveFileDialog, path);
    page->exportButton()->click();
    EXPECT_EQ(currentToastText(), u"没有可导出的赛事时间！"_s);
    EXPECT_FALSE(QFile::exists(path));

    // A folder that cannot be written is reported, not called a success.
    addSaved(u"甲"_s);
    // With a time to export, writing into a missing folder fails and is reported as a failure.
    PresetDialogs::answer(DialogKind::SaveFileDialog, folder.filePath(u"no/such/folder/x.ics"_s));
    page->exportButton()->click();
    EXPECT_EQ(currentToastText(), u"日历导出失败！"_s);
}

// The domestic page's "添加到我的赛事".
class CopyFromDomesticTest : public PersonalEventsPageTest
{
protected:
    // Serves a three-competition feed and loads it into a domestic page on the same main window.
    // The rows have a full entry with status 1, a name with "/", and an unknown status 7.
    void SetUp() override
    {
        PersonalEventsPageTest::SetUp();
        // The third entry has only a registration start, 05-01, which comes after the pinned
        // 03-10.
        const QString json = u"{\"data\":{\"size\":3,\"result\":["
                             u"{\"name\":\"星河杯\",\"link\":\"https://"
                             u"x\",\"type\":\"线上\",\"bmks\":\"2026年03月01日 09:00\","
                             u"\"bmjz\":\"2026年03月20日 18:00\",\"bsks\":\"2026年04月01日 "
                             u"09:00\",\"bsjs\":\"2026年04月02日 21:00\","
                             u"\"readmore\":\"说明\",\"status\":1},"
                             u"{\"name\":\"A/B 联赛\",\"type\":\"线上\",\"status\":0},"
                             u"{\"name\":\"未知状态赛\",\"bmks\":\"2026年05月01日 09:00\",\"status\":7}]}}"_s;
        // The feed is served in encodeFeed's form at the path the client reads from its base URL.
        server.serveBody(u"/feeds/CN.b64"_s, encodeFeed(json));
        feeds->setBaseUrl(server.baseUrl() + u"/feeds/"_s);
        // Derived members are destroyed before the base's mainWindow, so this page leaves its
        // parent first.
        domestic = std::make_unique<DomesticListPage>(feeds, &mainWindow);
        // The list needs its columns before the load fills it.
        setUpCompetitionColumns(domestic->list(), nullptr, nullptr);
        ASSERT_TRUE(feeds->loadDomesticFeed());
        ASSERT_EQ(domestic->list()->topLevelItemCount(), 3);
    }

    // A negative row clears the selection, to test the no-selection path.
    void copyRow(int row)
    {
        if (row >= 0)
            domestic->list()->setCurrentItem(domestic->list()->topLevelItem(row));
        else
            domestic->list()->clearSelection();
        domestic->addToPersonalButton()->click();
    }

    TestHttpServer server;
    std::shared_ptr<FeedClient> feeds = std::make_shared<FeedClient>();
    std::unique_ptr<DomesticListPage> domestic;
};

// Copying stores the selected row as a personal event without touching the personal list until its
// next refresh.
TEST_F(CopyFromDomesticTest, CopiesTheSelectedCompetitionWithoutRefillingThePersonalList)
{
    auto* button = domestic->findChild<QPushButton*>(u"按钮EX5"_s);
    ASSERT_EQ(button, domestic->addToPersonalButton());
    EXPECT_EQ(button->text(), u"添加到我的赛事"_s);

    copyRow(0);
    EXPECT_EQ(currentToastText(), u"赛事添加成功！"_s);
    EXPECT_TRUE(toastIsOn(&mainWindow));
    // Status 1 is stored as 报名进行中, and the sheet starts with the name and link lines.
    const PersonalEvent stored = EventStore::readEvent(u"星河杯"_s);
    EXPECT_EQ(stored.times.registrationStart, u"2026年03月01日 09:00"_s);
    EXPECT_EQ(stored.比赛链接, u"https://x"_s);
    EXPECT_EQ(stored.比赛状态, u"报名进行中"_s);
    EXPECT_TRUE(
        EventStore::readEventSheet(u"星河杯"_s).startsWith(u"比赛名称：星河杯\r\n比赛链接：https://x\r\n"_s));
    // The personal list shows it only at its next refresh.
    EXPECT_EQ(page->list()->topLevelItemCount(), 0);
    page->refresh();
    EXPECT_EQ(names(page->list()), QStringList{u"星河杯"_s});

    // A status outside the table writes none; the list still shows the phase of its times.
    copyRow(2);
    // Status 7 writes no 比赛状态 field. After the refresh the row computes 报名未开始 from its 05-01
    // registration start.
    EXPECT_EQ(EventStore::readEventField(u"未知状态赛"_s, u"比赛状态"_s), QString());
    page->refresh();
    EXPECT_EQ(rowTexts(page->list(), 1).value(5), u"报名未开始"_s);
}

TEST_F(CopyFromDomesticTest, RefusesNoSelectionAndANameThatCannotBeAFileName)
{
    // Each refusal is reported on the main window, and nothing is stored: no events and no sheet
    // directory.
    copyRow(-1);
    EXPECT_EQ(currentToastText(), u"请选择有效赛事！"_s);
    copyRow(1);
    EXPECT_EQ(currentToastText(), u"名称不能包含“/”！"_s);
    EXPECT_TRUE(toastIsOn(&mainWindow));
    EXPECT_EQ(EventStore::listEvents(), QStringList());
    // Refusing before any write leaves the sheet directory uncreated.
    EXPECT_FALSE(QFile::exists(EventStore::sheetDirectory()));
}

} // namespace
