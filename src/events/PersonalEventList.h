#pragma once

#include "core/personal/EventActions.h"
#include "events/EventEditorWindow.h"

#include <QPointer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class CompetitionListSearch;
class QLabel;
class QPushButton;
class QTreeWidget;

// Page 2 of the main window, "我的赛事": the user's own competitions in 超级列表框EX3 with their four
// times and the phase computed now, and the buttons that add (按钮EX_添加赛事), modify (按钮EX_修改赛事),
// delete (按钮EX7), refresh (按钮EX8) and view (按钮EX6) them, put them into the reminder list
// (按钮EX_微信提醒) and export them as a calendar file (按钮EX_导出日历). A bell before a name marks an
// event in the reminder list. Enter or a double-click on a row views it; the rows' context menu offers
// the details and "打开链接". Every action reports with a toast on the main window. Above the list, the
// search row (CompetitionListSearch) filters the events by name, type and link and by their computed
// phase; a click on a column header sorts them. The selected event is always a row the user sees; rows
// stand for their event by its name.
class PersonalEventList : public QWidget
{
    Q_OBJECT

signals:
    // An event was saved or deleted here (the calendars' "already yours" marks listen).
    void eventsChanged();

public:
    // `mainWindow` anchors the page's toasts and questions and owns the editor and the detail window.
    explicit PersonalEventList(QWidget* mainWindow, QWidget* parent = nullptr);

    QTreeWidget* list() const { return m_list; }
    CompetitionListSearch* search() const { return m_search; }
    // The open editor, or null.
    EventEditorWindow* editor() const { return m_editor; }

    // Refills the list from the store on this (the user-interface) thread: shows the personal stage on
    // the splash while it exists, then fills the rows of EventActions::readEventRows, whose phases are
    // stored back. An open editor and what was typed in it are left alone.
    void refresh();

    // The same refresh for the start-up worker: the returned job reads the store and computes the
    // phases on the thread that runs it, and hands the rows to this page on the user-interface thread,
    // after which `whenFilled` runs there. The job holds the page only weakly, and rows read before a
    // later refresh of the page are dropped in favour of that refresh's.
    std::function<void()> refreshJob(std::function<void()> whenFilled);

    // Shows the personal stage picture on the splash while it exists (set by start-up).
    void setStageShower(std::function<void()> showStage) { m_showStage = std::move(showStage); }

    // The name in the first column of the current row, or "" without one.
    QString selectedEventName() const;
    // Makes the row of the event named `name` (by the naming rule of the events) the current one and
    // scrolls to it; false when the list has no such row.
    bool selectEvent(const QString& name);

    // The handlers of the page's buttons.
    void addEvent();
    void modifyEvent();
    void deleteEvent();
    void refreshAndReport();
    void showDetails();
    void toggleReminder();
    void exportCalendar();
    // "打开链接" of the rows' menu: opens the selected event's 比赛链接 (LinkOpener), reporting on the main
    // window why it does not.
    void openSelectedLink();

    // The controls, for the windows that place them and for tests.
    QLabel* heading() const { return m_heading; }
    QPushButton* addButton() const { return m_addButton; }           // 按钮EX_添加赛事
    QPushButton* modifyButton() const { return m_modifyButton; }     // 按钮EX_修改赛事
    QPushButton* deleteButton() const { return m_deleteButton; }     // 按钮EX7
    QPushButton* refreshButton() const { return m_refreshButton; }   // 按钮EX8
    QPushButton* detailsButton() const { return m_detailsButton; }   // 按钮EX6
    QPushButton* reminderButton() const { return m_reminderButton; } // 按钮EX_微信提醒
    QPushButton* exportButton() const { return m_exportButton; }     // 按钮EX_导出日历

private:
    QLabel* m_heading = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_modifyButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_refreshButton = nullptr;
    QPushButton* m_detailsButton = nullptr;
    QPushButton* m_reminderButton = nullptr;
    QPushButton* m_exportButton = nullptr;

    void showRows(const QList<EventRow>& rows);
    // The open editor, or a new one; false when an open editor holds typing the user chose to keep.
    EventEditorWindow* editorForNewContent();
    void reportInvalidSelection();
    QString askExportPath();

    QPointer<QWidget> m_mainWindow;
    QTreeWidget* m_list = nullptr;
    CompetitionListSearch* m_search = nullptr;
    QPointer<EventEditorWindow> m_editor;
    std::function<void()> m_showStage;
    // Counts the refreshes begun; a worker's rows are shown only when no refresh began after its own.
    std::shared_ptr<std::atomic<quint64>> m_refreshes = std::make_shared<std::atomic<quint64>>(0);
};
