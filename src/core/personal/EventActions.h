#pragma once

#include "core/competition/CompetitionSheet.h"
#include "core/competition/EventTimes.h"
#include "core/personal/ReminderList.h"

#include <QList>
#include <QString>

// What the personal events page does to the store, without any widget: the list fill, the editor's
// save, the copy of a domestic competition, the delete and the reminder-list switch. Every function
// runs on any thread (the list fill runs on a start-up worker); the store serialises the writes. The
// save, the copy and the delete bring the calendar file Data/vantrel.ics up to the store
// (SubscriptionFile::update) and the list fill makes it when it is missing; a failure to write it
// fails none of them.

// What the list shows for an event whose phase cannot be placed. Never stored.
inline const QString statusUnknownText = QStringLiteral("信息暂缺");

// One row of the personal list: the name, the four times exactly as stored, the phase computed now
// ("" when none can be placed), whether the event is in the reminder list, and its type and link (which
// the list's search looks at).
struct EventRow
{
    QString name;
    EventTimes times;
    QString status;
    bool reminded = false;
    QString type = {};
    QString link = {};

    bool operator==(const EventRow&) const = default;
};

// The eight edit boxes of the event editor, as typed.
struct EditorFields
{
    QString name;
    QString type;
    QString link;
    QString notes;
    EventTimes times;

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
// order, takes its four times as stored, computes its phase now, looks it up in the reminder list and
// returns the rows. The phases found that differ from the stored 比赛状态 are stored, all in one
// rewrite of grss.ini.
QList<EventRow> readEventRows();

// Why `name` cannot name an event (the error toast's text), or "" when it can: empty after trimming,
// "." or "..", one of \ / : * ? " < > |, a control character or a line break, or too long for a file
// name. The same rule as EventStore::isValidEventName.
QString eventNameProblem(const QString& name);

// The editor's save: "未填写必填项！" when the name or the type is empty, the name's problem when it
// cannot name an event; otherwise, under the name without its surrounding blanks (or the stored name
// of the event that is one with it by the naming rule): full-width colons of the times made ASCII, the
// four times (a blank one as "未填写"), the phase computed now, the link, type and notes written in one
// rewrite of grss.ini, and the sheet with the canonical times. An event in the reminder list gets
// those of its times that name a time there; the others stay as the list holds them. Line breaks in a
// value (pasted text) become blanks, as a profile value cannot hold them.
//
// `openedName` is the name the event had when the editor was opened on it ("" for a new event). When
// the save names another event, the event moves: its new sheet, its reminder-list section (moved with
// the lines written there by hand) and its new section are written, then its old sheet and section
// go. A failed write anywhere gives "赛事保存失败！" and puts back what was already changed, so the
// old event stays whole.
ActionOutcome saveEditedEvent(const EditorFields& fields, const QString& openedName = {});

// Whether an event of this name is in the personal events: a stored name that is one with it by the
// naming rule of the profile files (ends trimmed, Unicode case folding).
bool isPersonalEvent(const QString& name);

// The copy of a calendar entry ("添加到我的赛事", the domestic one as the calendar gives it, an
// international one as personalCopyOf makes it): the four times, the link, the type and the
// notes written as the calendar gives them (an existing event of that name is overwritten key by key),
// then 比赛状态 when `statusText` is one of the five phases, and the sheet of the calendar's texts. An
// event in the reminder list gets its new times there. Refused like the editor's save for a name that
// cannot name an event; a failed write gives "赛事添加失败！".
ActionOutcome copyCalendarCompetition(const CompetitionSheet& competition, const QString& statusText);

// Removes the event's section, its sheet and its section of the reminder list. Returns whether the
// event itself (its section and its sheet) is gone; the reminder list's section is removed as well as
// it can be.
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
