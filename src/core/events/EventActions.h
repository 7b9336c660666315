#pragma once

#include "CompetitionSheet.h"
#include "ReminderList.h"

#include <QList>
#include <QString>

// What the personal events page does to the store, without any widget: the list fill, the editor's
// save, the copy of a domestic competition, the delete and the reminder-list switch. Every function
// runs on any thread (the list fill runs on a start-up worker); the store serialises the writes.

// What the list shows for an event whose phase cannot be placed. Never stored.
inline const QString statusUnknownText = QStringLiteral("信息暂缺");

// One row of the personal list: the name, the four times exactly as stored, the phase computed now
// ("" when none can be placed) and whether the event is in the reminder list.
struct EventRow
{
    QString name;
    QString registrationStart;
    QString registrationEnd;
    QString competitionStart;
    QString competitionEnd;
    QString status;
    bool reminded;

    bool operator==(const EventRow&) const = default;
};

// The eight edit boxes of the event editor, as typed.
struct EditorFields
{
    QString name;
    QString type;
    QString link;
    QString notes;
    QString registrationStart;
    QString registrationEnd;
    QString competitionStart;
    QString competitionEnd;

    bool operator==(const EditorFields&) const = default;
};

// The result of an action that the user is told about: ok, or the text of the error toast.
struct ActionOutcome
{
    bool ok = false;
    QString error;
};

namespace EventActions {

// The list fill without its widget: creates Data when it is missing, then, for each event in file
// order, takes its four times as stored, computes its phase now with computeEventStatus (which stores
// a phase it finds as the event's 比赛状态), looks it up in the reminder list and returns the rows.
QList<EventRow> readEventRows();

// Why `name` cannot name an event (the error toast's text), or "" when it can: empty after trimming,
// "." or "..", one of \ / : * ? " < > |, a control character or a line break, or too long for a file
// name. The same rule as EventStore::isValidEventName.
QString eventNameProblem(const QString& name);

// The editor's save: "未填写必填项！" when the name or the type is empty, the name's problem when it
// cannot name an event; otherwise, under the name without its surrounding blanks: full-width colons of
// the times made ASCII, the four times written (a blank one as "未填写"), the phase computed and
// written, then the link, type and notes, and the sheet with the canonical times. An event in the
// reminder list gets its new times there. Line breaks in a value (pasted text) become blanks, as a
// profile value cannot hold them. A failed write gives "赛事保存失败！".
ActionOutcome saveEditedEvent(const EditorFields& fields);

// The copy of a domestic calendar entry ("添加到我的赛事"): the four times, the link, the type and the
// notes written as the calendar gives them (an existing event of that name is overwritten key by key),
// then 比赛状态 when `statusText` is one of the five phases, and the sheet of the calendar's texts. An
// event in the reminder list gets its new times there. Refused like the editor's save for a name that
// cannot name an event; a failed write gives "赛事添加失败！".
ActionOutcome copyCalendarCompetition(const CompetitionSheet& competition, const QString& statusText);

// Removes the event's section, its sheet and its section of the reminder list. False when a file could
// not be changed.
bool deleteEvent(const QString& name);

// The values of a sheet as the detail window shows them: each of the first seven is the text between
// its label ("比赛名称：" …) and the next CR LF, the notes everything after the last "其他说明：".
CompetitionSheet sheetValues(const QString& sheetText);

// The reminder-list switch: an event in the list is taken out, any other put in with its times.
enum class ReminderChange
{
    Added,
    Removed,
    Failed,
};
ReminderChange toggleReminder(const QString& name);

} // namespace EventActions
