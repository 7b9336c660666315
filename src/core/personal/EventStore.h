#pragma once

#include "core/competition/CompetitionSheet.h"
#include "core/competition/EventTimes.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// One competition the user keeps. Its name is its identity: the section of Data/grss.ini and the base
// name of its sheet Data/grss/<name>.txt. Names that are one by the naming rule of the profile files
// (see profileName: ends trimmed, Unicode case folding) are one event.
struct PersonalEvent
{
    QString name;
    QString 比赛类型;
    QString 比赛链接;
    QString 其他说明;
    EventTimes times; // 报名开始, 报名截止, 比赛开始, 比赛结束 as stored
    QString 比赛状态;
};

// The texts the domestic detail window shows for the event, and its sheet holds.
CompetitionSheet sheetOf(const PersonalEvent& event);

// The keys of an event's section in grss.ini besides the four times (EventTimes.h).
namespace EventKeys {
inline const QString 比赛类型 = QStringLiteral("比赛类型");
inline const QString 比赛链接 = QStringLiteral("比赛链接");
inline const QString 其他说明 = QStringLiteral("其他说明");
inline const QString 比赛状态 = QStringLiteral("比赛状态");
} // namespace EventKeys

// A list of (key, value) pairs, written in the order given.
using EventFieldList = QList<std::pair<QString, QString>>;

// The user's competitions on disk. Nothing is held in memory: every call reads or writes the files, so
// several windows and threads always see the same data. No call raises an error; writes return false
// when they could not be done and leave the store as it was.
namespace EventStore {
// Section names of grss.ini in file order; none when the file is missing.
QStringList listEvents();
// The stored value, or "" when the file, section or key is missing.
QString readEventField(const QString& name, const QString& key);
// Stores the value, creating Data, the file and the section as needed. An empty value is stored as an
// empty value, not as a deletion.
bool writeEventField(const QString& name, const QString& key, const QString& value);
// Writes the pairs in the given order, in one rewrite of grss.ini: all of them or none (the copy from
// the domestic calendar).
bool writeEventFields(const QString& name, const EventFieldList& fields);
// Removes the section and deletes the sheet; a missing section or sheet is no error. False when the
// profile file or a sheet could not be changed.
bool removeEvent(const QString& name);

// The name under which `name` is stored: the name of the event that is one with it by the naming rule,
// or `name` without its surrounding white space when there is none. Saving "K" beside a stored "k" is
// saving "k".
QString storedName(const QString& name);

// Stores each (name, phase) as the event's 比赛状态, all in one rewrite of grss.ini. An event that is no
// longer there (deleted or renamed meanwhile) is not brought back.
bool writeEventStatuses(const QList<std::pair<QString, QString>>& statuses);

// Replaces the whole sheet with the text's code-page-936 bytes (atomically), creating Data/grss when
// needed. A name that cannot be a file name gets no sheet (returns false), and so does a Data/grss
// that is a symbolic link: sheets are never read or written through a link.
bool writeEventSheet(const QString& name, const QString& text);
// The sheet's text up to its first zero byte, or "" when it is missing or the name cannot be a file name.
QString readEventSheet(const QString& name);
// The sheet's whole text, or std::nullopt when there is none (to put it back after a failed change).
std::optional<QString> existingEventSheet(const QString& name);
// Deletes the event's sheet; true also when there was none.
bool removeEventSheet(const QString& name);

// False for a name that cannot be a file name: empty after trimming, "." or "..", containing
// \ / : * ? " < > |, a control character or a line break, or too long for the file system. Such a
// name never reaches a path outside Data/grss.
bool isValidEventName(const QString& name);

// The sheet text for an event: competitionSheetText of its sheetOf, the copy text of the domestic
// detail window.
QString fillEventSheet(const PersonalEvent& event);

// Every event with its eight keys, read in one pass over grss.ini (the list fill): the same as
// readEvent for each of listEvents(), in that order.
QList<PersonalEvent> readAllEvents();
// How many events hold each 比赛状态 value ("" counts the events without one), read in one pass over
// grss.ini (the home page's counts).
QHash<QString, int> countEventStatuses();

// All eight keys of the section ("" for a missing one).
PersonalEvent readEvent(const QString& name);
// Writes the eight keys in the editor's order: 报名开始, 报名截止, 比赛开始, 比赛结束, 比赛状态,
// 比赛链接, 比赛类型, 其他说明, in one rewrite of grss.ini. With `replacedName` naming another event,
// that event's section goes in the same rewrite (a rename). Writes nothing and returns false when the
// name is not valid or the rewrite failed.
bool saveEvent(const PersonalEvent& event, const QString& replacedName = {});

QString profilePath();    // Data/grss.ini
QString sheetDirectory(); // Data/grss
} // namespace EventStore
