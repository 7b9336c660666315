#pragma once

#include "core/competition/EventTimes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The events whose times are pushed to the user's phone: Data/wx_notice.ini, a profile file laid out
// like grss.ini (code page 936, CR LF), one section per event named after it, with the keys 报名开始,
// 报名截止, 比赛开始 and 比赛结束. The reminder timers read it; the personal events page writes it. Every
// write goes through the profile layer, so it is atomic, and lines the user wrote by hand (comments,
// other sections, other keys of a section) survive it. Section names follow the naming rule of the
// events (see profileName), so an event and its section are found by the same rule.
namespace ReminderList {
QString profilePath(); // Data/wx_notice.ini

// The form in which a stored or entered event time goes into the reminder list: the canonical
// <year>年<month>月<day>日<hour>时<minute>分 (two digits each but the year) of the moment it names
// (eventTimeMoment), which the reminder timers read without normalising it. The editor's form
// "2024年08月01日 18:45" and the calendar's "2024-08-01 18:45" both become "2024年08月01日18时45分". A text
// that names no time ("", "未填写", "待定" ...) gives "".
QString reminderTimeText(const QString& storedTime);
// reminderTimeText of each of the four times.
EventTimes reminderTimesOf(const EventTimes& stored);

// Section names in file order; none when the file is missing.
QStringList names();
// Whether the event has a section.
bool contains(const QString& name);
// Writes the event's section with its four reminder times (creating Data, the file and the section as
// needed), in one rewrite; other keys of a section written by hand stay. False when the write failed.
bool add(const QString& name, const EventTimes& reminderTimes);
// For an event in the list: writes those of its reminder times that name a time, in one rewrite; a
// time given as "" leaves the list's value alone (it may have been written by hand). For an event that
// is not in the list: writes nothing and returns true.
bool updateIfListed(const QString& name, const EventTimes& reminderTimes);
// An event renamed from `from` to `to`: when `from` is in the list, its section becomes `to`'s, with
// every key it holds and the reminder times that name a time written over them, in one rewrite. Writes
// nothing and returns true when `from` is not in the list. For two names that are one, updateIfListed.
bool move(const QString& from, const QString& to, const EventTimes& reminderTimes);
// Removes the event's section; true also when it was not there.
bool remove(const QString& name);

// The list as it is on disk, to put back when a change that spans several files fails half-way.
struct Snapshot
{
    bool existed = false;
    QByteArray bytes;
};
Snapshot snapshot();
bool restore(const Snapshot& snapshot);
} // namespace ReminderList
