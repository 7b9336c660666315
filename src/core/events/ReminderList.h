#pragma once

#include <QString>
#include <QStringList>

// The events whose times are pushed to the user's phone: Data/wx_notice.ini, a profile file laid out
// like grss.ini (code page 936, CR LF), one section per event named after it, with the keys 报名开始,
// 报名截止, 比赛开始 and 比赛结束. The reminder timers read it; the personal events page writes it. Every
// write goes through the profile layer, so it is atomic, and lines the user wrote by hand (comments,
// other sections, other keys of a section) survive it.
namespace ReminderList {
QString profilePath(); // Data/wx_notice.ini

// The four times of one event as the reminder list holds them.
struct Times
{
    QString registrationStart; // 报名开始
    QString registrationEnd;   // 报名截止
    QString competitionStart;  // 比赛开始
    QString competitionEnd;    // 比赛结束

    bool operator==(const Times&) const = default;
};

// The form in which a stored or entered event time goes into the reminder list: the canonical
// <year>年<month>月<day>日<hour>时<minute>分 (two digits each but the year), which the reminder timers
// read without normalising it. The editor's form "2024年08月01日 18:45" and the calendar's
// "2024-08-01 18:45" both become "2024年08月01日18时45分". A text that names no readable time ("", "未填写",
// anything else) gives "", which is never reminded.
QString reminderTimeText(const QString& storedTime);
// reminderTimeText of each of the four stored times.
Times reminderTimesOf(const QString& registrationStart, const QString& registrationEnd,
                      const QString& competitionStart, const QString& competitionEnd);

// Section names in file order; none when the file is missing.
QStringList names();
// Whether the event has a section (names match without regard to letter case, like the events').
bool contains(const QString& name);
// Writes the event's section with its four times (creating Data, the file and the section as
// needed); other keys of a section written by hand stay. False when a write failed.
bool add(const QString& name, const Times& times);
// For an event in the list: rewrites its four times and returns whether that succeeded. For an event
// that is not in the list: writes nothing and returns true.
bool updateIfListed(const QString& name, const Times& times);
// Removes the event's section; true also when it was not there.
bool remove(const QString& name);
} // namespace ReminderList
