#pragma once

#include <QList>
#include <QSet>
#include <QString>

// The record of the reminders that went out once: Data/reminded.ini, a profile file like the others
// (code page 936, CR LF, every write atomic through the profile layer). One section per event, named as
// the reminder list names it; one key per way of reminding, time and lead, "<channel>_<time key>_<lead
// in minutes>" ("推送_比赛开始_60", "桌面_报名截止_1440"); its value the time as it was stored when the
// reminder went out. A reminder counts as sent only while the stored time is still that text, so an
// event whose time changes is reminded of the new time anew, and the key keeps one value per lead
// however often the time changes.
//
// Sections whose times have all passed are dropped at the next write, so the record holds no more than
// the events still ahead. Values that name no time (a hand edit) are left alone.
namespace ReminderRecord {

// The ways a reminder reaches the user; each keeps its own record, so turning one on later still
// reminds through it.
enum class Channel
{
    Push,    // the phone push of the reminder timers
    Desktop, // the desktop's notification service
};

QString path(); // Data/reminded.ini

// The key of a reminder in its event's section.
QString key(Channel channel, int timeIndex, int leadMinutes);

// One reminder: which event, channel, time (EventTimes index) and lead, and the time as stored.
struct Entry
{
    QString event;
    Channel channel = Channel::Push;
    int timeIndex = 0;
    int leadMinutes = 0;
    QString storedTime;
    bool operator==(const Entry&) const = default;
};

// What the record held when it was read.
class Sent
{
public:
    bool contains(const Entry& entry) const;
    qsizetype size() const { return m_entries.size(); }

private:
    friend Sent load();
    QSet<QString> m_entries;
};

// Reads the record; a missing (or unreadable) file holds nothing.
Sent load();

// Adds the entries in one atomic rewrite (creating Data and the file as needed), dropping the sections
// whose times have all passed. Writers in this process are serialised, so no entry is lost between
// ticks that end at once. False when nothing could be written: then no entry counts as sent.
bool add(const QList<Entry>& entries);

} // namespace ReminderRecord
