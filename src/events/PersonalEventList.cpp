/*
 * Builds the 我的赛事 page: a heading, seven accent buttons, the search row and the event list, with
 * each button, row activation and context-menu entry wired to its handler. showRows fills the list
 * from EventActions::readEventRows, called either directly by refresh or through refreshJob on a
 * worker. The shared m_refreshes counter lets a later refresh win over rows a worker read earlier.
 * Handlers that act on one event take its name from the current row, fetch stored data from
 * EventStore or EventActions, and report with toasts on the main window. A single editor in
 * m_editor is reused, and after each modal wait a QPointer check ends the handler if the page is
 * gone.
 */
#include "events/PersonalEventList.h"

#include "common/Clock.h"
#include "common/DataFiles.h"
#include "common/DialogAnswers.h"
#include "common/ModalWait.h"
#include "common/ProfileFile.h"
#include "common/UiThread.h"
#include "core/competition/DetailCopyText.h"
#include "core/competition/ListSearch.h"
#include "core/personal/CalendarExport.h"
#include "core/personal/EventStore.h"
#include "events/EventEditorWindow.h"
#include "ui/LinkOpener.h"
#include "ui/MessageWindow.h"
#include "ui/Toast.h"
#include "ui/UiStyle.h"
#include "widgets/CompetitionList.h"
#include "widgets/CompetitionListItem.h"
#include "widgets/CompetitionListSearch.h"
#include "widgets/DomesticDetailWindow.h"
#include "widgets/RowContextMenu.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using UiStyle::pageHeight;
using UiStyle::pageWidth;
constexpr int margin = UiStyle::pageMargin;
constexpr int buttonTop = 14;
constexpr int buttonHeight = 34;
constexpr int buttonWidth = 92;
constexpr int buttonSpacing = 10;
constexpr int searchTop = 56;
constexpr int searchHeight = 30;
// The list starts 8 px below the search row: 56 + 30 + 8 = 94.
constexpr int listTop = searchTop + searchHeight + 8;

// Whether a row's event is in the reminder list (bool).
constexpr int reminderRole = Qt::UserRole + 1;

// The side of the reminder mark in logical pixels; the bell path below is drawn in this 16 by 16
// space.
constexpr int markSide = 16;

// The mark before the name of an event in the reminder list: a small bell in the accent colour. Other
// rows get a blank mark of the same size, so that the names line up.
QIcon reminderMark(bool reminded)
{
    static const auto draw = [](bool bell) {
        const qreal ratio = qApp->devicePixelRatio();
        // The pixmap is markSide times the device pixel ratio in physical pixels (32 by 32 at
        // ratio 2) and is tagged with that ratio, so it paints at 16 logical pixels.
        QPixmap pixmap(QSize(markSide, markSide) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        if (bell) {
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(UiStyle::colour(UiStyle::accent));
            QPainterPath body;
            body.moveTo(8, 2);
            body.cubicTo(5.2, 2, 4, 4.4, 4, 7);
            body.lineTo(4, 10);
            body.lineTo(2.5, 11.8);
            body.lineTo(13.5, 11.8);
            body.lineTo(12, 10);
            body.lineTo(12, 7);
            body.cubicTo(12, 4.4, 10.8, 2, 8, 2);
            painter.drawPath(body);
            // The clapper sits below the body: its centre at 13.4 plus its radius of 1.7 reaches
            // 15.1, still inside the 16-pixel side.
            painter.drawEllipse(QPointF(8, 13.4), 1.7, 1.7);
        }
        return QIcon(pixmap);
    };
    // Both icons are drawn once, on the first call, at the pixel ratio of that moment; every later
    // call returns the same two icons.
    static const QIcon bell = draw(true);
    static const QIcon blank = draw(false);
    return reminded ? bell : blank;
}

void markReminder(QTreeWidgetItem* item, bool reminded)
{
    // The icon, the accessible description and reminderRole are always set together, so they
    // cannot disagree; a row that is not reminded gets an empty description.
    item->setIcon(0, reminderMark(reminded));
    item->setData(0, Qt::AccessibleDescriptionRole, reminded ? QStringLiteral("已加入微信提醒") : QString());
    item->setData(0, reminderRole, reminded);
}

QTreeWidgetItem* rowItem(const EventRow& row, int position)
{
    // The columns are the name, the four times and the status, with statusUnknownText shown when
    // the status is empty. The search key joins name, type and link so the search row can match
    // any of them.
    auto* item =
        new CompetitionListItem(CompetitionListLayout::eventLayout(),
                                {QStringList{row.name, row.times.registrationStart, row.times.registrationEnd,
                                             row.times.competitionStart, row.times.competitionEnd,
                                             row.status.isEmpty() ? statusUnknownText : row.status},
                                 searchKeyOf({row.name, row.type, row.link}), row.status, position, false});
    markReminder(item, row.reminded);
    return item;
}

} // namespace

PersonalEventList::PersonalEventList(QWidget* mainWindow, QWidget* parent)
    : QWidget(parent), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("页面_我的赛事"));
    UiStyle::stylePage(this);
    resize(pageWidth, pageHeight);

    m_heading = new QLabel(QStringLiteral("我的赛事"), this);
    m_heading->setObjectName(QStringLiteral("标题"));
    m_heading->setGeometry(margin, buttonTop, 200, buttonHeight);
    m_heading->setFont(UiStyle::pixelFont(20, true));

    // The buttons from the right edge leftwards: refresh last, as on the competition pages.
    struct ButtonSpec
    {
        QPushButton** member;
        const char* name;
        const char* caption;
        const char* tip;
    };
    const ButtonSpec buttons[] = {
        {&m_refreshButton, "按钮EX8", "刷新", nullptr},
        {&m_exportButton, "按钮EX_导出日历", "导出日历", "把我的赛事导出为日历文件（.ics）"},
        {&m_reminderButton, "按钮EX_微信提醒", "微信提醒", "把选中的赛事加入或移出微信提醒"},
        {&m_detailsButton, "按钮EX6", "查看详情", nullptr},
        {&m_deleteButton, "按钮EX7", "删除赛事", nullptr},
        {&m_modifyButton, "按钮EX_修改赛事", "修改赛事", nullptr},
        {&m_addButton, "按钮EX_添加赛事", "添加赛事", nullptr},
    };
    // Buttons are placed from the right edge leftwards, so the first spec, refresh, is rightmost,
    // and each next button starts 102 px (92 + 10) further left.
    int right = pageWidth - margin;
    for (const ButtonSpec& spec : buttons) {
        QPushButton* button =
            UiStyle::createAccentButton(QString::fromUtf8(spec.name), QString::fromUtf8(spec.caption), this);
        button->setGeometry(right - buttonWidth, buttonTop, buttonWidth, buttonHeight);
        if (spec.tip)
            button->setToolTip(QString::fromUtf8(spec.tip));
        right -= buttonWidth + buttonSpacing;
        *spec.member = button;
    }
    // Tab follows the buttons from left to right.
    setTabOrder(m_addButton, m_modifyButton);
    setTabOrder(m_modifyButton, m_deleteButton);
    setTabOrder(m_deleteButton, m_detailsButton);
    setTabOrder(m_detailsButton, m_reminderButton);
    setTabOrder(m_reminderButton, m_exportButton);
    setTabOrder(m_exportButton, m_refreshButton);

    m_list = createCompetitionList(QStringLiteral("超级列表框EX3"), QStringLiteral("我的赛事"), this);
    m_list->setGeometry(margin, listTop, pageWidth - 2 * margin, pageHeight - listTop - margin);
    setUpCompetitionColumns(nullptr, nullptr, m_list);
    // The controls of the search row are numbered like the list.
    m_search = new CompetitionListSearch(m_list, this,
                                         {QStringLiteral("编辑框EX_搜索3"), QStringLiteral("组合框EX_阶段3"),
                                          QStringLiteral("标签EX_计数3"),
                                          QStringLiteral("搜索赛事名称、类型或链接")});
    m_search->setGeometry(QRect(margin, searchTop, pageWidth - 2 * margin, searchHeight));
    // The search box comes after refresh, the last button, in the tab chain.
    setTabOrder(m_refreshButton, m_search->searchBox());

    connect(m_addButton, &QPushButton::clicked, this, &PersonalEventList::addEvent);
    connect(m_modifyButton, &QPushButton::clicked, this, &PersonalEventList::modifyEvent);
    connect(m_deleteButton, &QPushButton::clicked, this, &PersonalEventList::deleteEvent);
    connect(m_refreshButton, &QPushButton::clicked, this, &PersonalEventList::refreshAndReport);
    connect(m_detailsButton, &QPushButton::clicked, this, &PersonalEventList::showDetails);
    connect(m_reminderButton, &QPushButton::clicked, this, &PersonalEventList::toggleReminder);
    connect(m_exportButton, &QPushButton::clicked, this, &PersonalEventList::exportCalendar);
    // Enter on a row or a double-click on it views the event, as the details button does.
    connect(m_list, &QAbstractItemView::activated, this, &PersonalEventList::showDetails);
    // Both menu entries act on the current row, as the matching buttons do.
    addRowContextMenu(m_list, {{QStringLiteral("查看详情"), [this] { showDetails(); }},
                               {QStringLiteral("打开链接"), [this] { openSelectedLink(); }}});
}

void PersonalEventList::refresh()
{
    // Only start-up sets m_showStage; without it, the splash step is skipped.
    if (m_showStage)
        m_showStage();
    // Bumping the counter makes any worker job started earlier drop its rows, so they cannot
    // overwrite these newer ones.
    ++*m_refreshes;
    showRows(EventActions::readEventRows());
}

std::function<void()> PersonalEventList::refreshJob(std::function<void()> whenFilled)
{
    // The job holds a weak pointer to the page and its own share of the counter, so the counter
    // outlives the page and the job never keeps the page alive.
    return [page = QPointer<PersonalEventList>(this), refreshes = m_refreshes,
            whenFilled = std::move(whenFilled)] {
        // The generation is taken before reading. For example, a job that gets 3 shows its rows
        // only if the counter is still 3 when they arrive, not if a refresh() has made it 4
        // meanwhile.
        const quint64 generation = ++*refreshes;
        QList<EventRow> rows = EventActions::readEventRows();
        // Guarded by the application, not by the page: the page may go while the rows are handed over.
        postToUi(nullptr, [page, refreshes, generation, rows = std::move(rows), whenFilled] {
            if (page && refreshes->load() == generation)
                page->showRows(rows);
            // whenFilled runs even when the rows were dropped or the page is gone, so start-up
            // continues either way.
            if (whenFilled)
                whenFilled();
        });
    };
}

void PersonalEventList::showRows(const QList<EventRow>& rows)
{
    // The selection follows its event through the refill while the event is still there.
    const QString selected = selectedEventName();
    // clear() deletes the old items, which is why the selected name is read before it.
    m_list->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const EventRow& row : rows)
        items.append(rowItem(row, int(items.size())));
    m_list->addTopLevelItems(items);
    // The search and the order chosen hold for the new rows.
    m_search->rowsChanged();
    if (selected.isEmpty())
        return;
    // Matching here is by exact text and stops at the first hit. A hit the search hides is left
    // unselected, so the current row stays a visible one.
    for (QTreeWidgetItem* item : std::as_const(items)) {
        if (item->text(0) == selected) {
            if (!CompetitionListItem::of(item)->isFilteredOut())
                m_list->setCurrentItem(item);
            break;
        }
    }
}

QString PersonalEventList::selectedEventName() const
{
    const QTreeWidgetItem* item = selectedListItem(m_list);
    return item ? item->text(0) : QString();
}

bool PersonalEventList::selectEvent(const QString& name)
{
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = m_list->topLevelItem(row);
        // isSameName applies the events' naming rule, unlike the exact text match in showRows.
        if (isSameName(item->text(0), name)) {
            // The event asked for shows even when the search had hidden it.
            if (CompetitionListItem::of(item)->isFilteredOut())
                m_search->showAll();
            m_list->setCurrentItem(item);
            m_list->scrollToItem(item);
            return true;
        }
    }
    return false;
}

void PersonalEventList::reportInvalidSelection()
{
    showErrorToast(m_mainWindow, QStringLiteral("请选择有效赛事！"));
}

EventEditorWindow* PersonalEventList::editorForNewContent()
{
    // Only one editor is kept; a further add or modify reuses it, asking first when it holds
    // unsaved input.
    if (m_editor) {
        if (m_editor->hasUnsavedInput()) {
            // Typing is never dropped silently: the user decides.
            const QPointer<PersonalEventList> self(this);
            const QPointer<EventEditorWindow> editor = m_editor;
            // The editor is raised first, so the question appears over the typing it is about.
            editor->present();
            const int answer =
                showMessageWindow(editor, {.title = QStringLiteral("提示"),
                                           .icon = MessageIcon::Question,
                                           .message = QStringLiteral("是否放弃已填写的赛事信息？")});
            // Answer 1 means discard. Any other answer, or the page or editor being destroyed
            // during the question, keeps the typing and returns null.
            if (!self || !editor || answer != 1)
                return nullptr;
        }
        return m_editor;
    }
    // The editor's parent is the main window. Because m_editor is a QPointer, it reads null once
    // that window is destroyed, and the next call makes a new editor.
    m_editor = new EventEditorWindow(m_mainWindow);
    // This connection is made once, when the editor is created, so each save refreshes and
    // reselects exactly once.
    connect(m_editor, &EventEditorWindow::saved, this, [this](const QString& name) {
        refresh();
        for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = m_list->topLevelItem(row);
            if (isSameName(item->text(0), name)) {
                // Selected when the search lets it show.
                if (!CompetitionListItem::of(item)->isFilteredOut())
                    m_list->setCurrentItem(item);
                break;
            }
        }
        emit eventsChanged();
    });
    return m_editor;
}

void PersonalEventList::addEvent()
{
    EventEditorWindow* editor = editorForNewContent();
    if (!editor)
        return;
    // Empty fields turn a reused editor into a blank form for a new event.
    editor->setFields({});
    editor->present();
}

void PersonalEventList::modifyEvent()
{
    const QString name = selectedEventName();
    if (name.isEmpty()) {
        reportInvalidSelection();
        return;
    }
    EventEditorWindow* editor = editorForNewContent();
    if (!editor)
        return;
    // The fields come from the store, not from the row text, so the editor shows what is saved
    // now.
    const PersonalEvent event = EventStore::readEvent(name);
    editor->setFields({name, event.比赛类型, event.比赛链接, event.其他说明, event.times});
    editor->present();
}

void PersonalEventList::deleteEvent()
{
    const QString name = selectedEventName();
    if (name.isEmpty()) {
        reportInvalidSelection();
        return;
    }
    const QPointer<PersonalEventList> self(this);
    const int answer =
        showMessageWindow(m_mainWindow, {.title = QStringLiteral("提示"),
                                         .message = QStringLiteral("是否删除当前选中赛事信息？")});
    // The question's event loop runs other handlers meanwhile: the page may be gone.
    if (!self)
        return;
    const bool confirmed = answer == 1;
    // Removal is tried only after a yes; a no still refreshes the list but emits nothing and shows
    // no toast.
    const bool removed = confirmed && EventActions::deleteEvent(name);
    // The list is refilled before the report, which waits while it shows.
    refresh();
    if (!confirmed)
        return;
    // Emitted after any confirmed delete, including one whose removal reported failure.
    emit eventsChanged();
    if (removed)
        showSuccessToast(m_mainWindow, QStringLiteral("赛事删除成功！"));
    else
        showErrorToast(m_mainWindow, QStringLiteral("赛事删除失败！"));
}

void PersonalEventList::refreshAndReport()
{
    refresh();
    // The toast always reports success, because refresh returns no result.
    showSuccessToast(m_mainWindow, QStringLiteral("个人赛事刷新成功！"));
}

void PersonalEventList::showDetails()
{
    const QString name = selectedEventName();
    if (name.isEmpty()) {
        reportInvalidSelection();
        return;
    }
    // The sheet is read as stored and then parsed by EventActions::sheetValues for the detail
    // window.
    const QString sheet = EventStore::readEventSheet(name);
    DomesticDetailWindow::openWindow(m_mainWindow)->showCompetition(EventActions::sheetValues(sheet));
    // The copy button copies the sheet as it is on disk.
    setDetailCopyText(sheet);
}

void PersonalEventList::toggleReminder()
{
    const QString name = selectedEventName();
    if (name.isEmpty()) {
        reportInvalidSelection();
        return;
    }
    const EventActions::ReminderChange change = EventActions::toggleReminder(name);
    // On failure the row's mark stays as it was. Otherwise only the current row is re-marked,
    // without refreshing the list.
    if (change != EventActions::ReminderChange::Failed) {
        if (QTreeWidgetItem* item = selectedListItem(m_list))
            markReminder(item, change == EventActions::ReminderChange::Added);
    }
    switch (change) {
    case EventActions::ReminderChange::Added:
        showSuccessToast(m_mainWindow, QStringLiteral("已加入微信提醒！"));
        break;
    case EventActions::ReminderChange::Removed:
        showSuccessToast(m_mainWindow, QStringLiteral("已移出微信提醒！"));
        break;
    case EventActions::ReminderChange::Failed:
        showErrorToast(m_mainWindow, QStringLiteral("微信提醒设置失败！"));
        break;
    }
}

QString PersonalEventList::askExportPath()
{
    const QString title = QStringLiteral("导出日历");
    // A preset answer for this dialog kind and title takes the place of the dialog entirely and is
    // returned as a string.
    if (const std::optional<QVariant> preset =
            DialogAnswers::presetAnswer({DialogKind::SaveFileDialog, title, {}, {}}))
        return preset->toString();
    const QPointer<PersonalEventList> self(this);
    // The dialog opens on 我的赛事.ics in the home directory and adds the .ics suffix when the user
    // types none.
    QFileDialog dialog(m_mainWindow, title, QDir::home().filePath(QStringLiteral("我的赛事.ics")),
                       QStringLiteral("iCalendar 日历 (*.ics)"));
    dialog.setObjectName(QStringLiteral("导出日历对话框"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("ics"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    // waitForSignal runs an event loop until the dialog finishes; the page is checked afterwards,
    // since it may have been destroyed meanwhile.
    const bool accepted = waitForSignal(&dialog, &QDialog::finished) && dialog.result() == QDialog::Accepted;
    if (!self || !accepted)
        return {};
    // value(0) gives an empty string when nothing was selected, which exportCalendar treats as a
    // cancel.
    return dialog.selectedFiles().value(0);
}

void PersonalEventList::exportCalendar()
{
    const QString path = askExportPath();
    if (path.isEmpty())
        return; // cancelled
    QList<CalendarExport::Event> events;
    // All stored events are exported, not only the rows the search shows.
    const QList<PersonalEvent> stored = EventStore::readAllEvents();
    for (const PersonalEvent& event : stored)
        events.append({event.name, event.比赛类型, event.比赛链接, event.其他说明, event.times});
    // windowCount decides both whether anything is written and the number shown in the success
    // toast; with 0, no file is touched.
    const int windows = CalendarExport::windowCount(events);
    if (windows == 0) {
        showErrorToast(m_mainWindow, QStringLiteral("没有可导出的赛事时间！"));
        return;
    }
    // The calendar text is stamped with Clock::now() and written atomically to the chosen path.
    if (!writeFileAtomically(path, CalendarExport::calendarText(events, Clock::now())))
        showErrorToast(m_mainWindow, QStringLiteral("日历导出失败！"));
    else
        showSuccessToast(m_mainWindow, QStringLiteral("已导出%1个日程！").arg(windows));
}

void PersonalEventList::openSelectedLink()
{
    const QString name = selectedEventName();
    if (name.isEmpty()) {
        reportInvalidSelection();
        return;
    }
    // The link is read from the store on each use, not taken from the row.
    LinkOpener::openLink(m_mainWindow, EventStore::readEventField(name, EventKeys::比赛链接));
}
