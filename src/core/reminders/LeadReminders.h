#pragma once

#include "core/reminders/ReminderLeads.h"
#include "core/reminders/ReminderRecord.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>

// Reminders that go out once per event time and lead, instead of once a minute.
//
// A reminder of a time T with lead L is due from L before T for an hour (a reminder missed while the
// program was not running, or while its switch was off, still goes out when it is less than an hour
// late; an older one is dropped), and never once T itself has come: a notice that something is about to
// happen is no use after it happened. Of the leads of one time that are due at once and not yet sent,
// one reminder goes out, naming the time that is left, and all of them count as sent.
//
// The events are those of the reminder list (Data/wx_notice.ini), each time read as stored by
// DateTimeText, as the every-minute timers read it. What was sent is kept in the reminder record
// (ReminderRecord), per way of reminding.

// One reminder that is due.
struct LeadReminder
{
    QString event;              // the reminder list's section name
    int timeIndex = 0;          // EventTimes order: 报名开始, 报名截止, 比赛开始, 比赛结束
    QString storedTime;         // as the list stores it
    QDateTime moment;           // what it names
    ReminderLeads::Leads leads; // the due leads it settles, longest first
    qint64 secondsLeft = 0;     // from now to the moment
    bool operator==(const LeadReminder&) const = default;
};

struct DueLeadReminders
{
    QList<LeadReminder> reminders;
    // More were due than the limit allows, or the list was too large to read.
    bool cut = false;
};

// A desktop notification: the event's name as summary, what happens and when as body.
struct DesktopNotice
{
    QString event;
    QString summary;
    QString body;
    bool operator==(const DesktopNotice&) const = default;
};

namespace LeadReminders {

// How late a missed reminder may still go out.
inline constexpr qint64 graceSeconds = 3600;

// The reminders due now through `channel` for the times `timeIndexes` (in that order, each pass in the
// list's file order), with the leads of each time, from the list at `listPath`, leaving out those the
// record holds: at most `limit`, cut when more are due.
DueLeadReminders due(ReminderRecord::Channel channel, const QList<int>& timeIndexes,
                     const std::array<ReminderLeads::Leads, EventTimes::count>& leads,
                     const QString& listPath, int limit);

// The record entries that a reminder settles.
QList<ReminderRecord::Entry> entriesOf(ReminderRecord::Channel channel, const QList<LeadReminder>& reminders);

// What happens at a time: "报名即将开始", "报名即将截止", "比赛即将开始", "比赛即将结束".
QString happening(int timeIndex);
// The time left, as the reminder tells it: "还有1小时" (its lead, when it goes out on time), "还有35分钟"
// (what is left, when it goes out late), "还有不到1分钟".
QString timeLeftText(const LeadReminder& reminder);

// The push of a reminder: the title "<event><happening>!", the content the title, the stored time under
// its caption ("比赛开始时间：…") and the time left, on lines of their own.
QString pushTitle(const LeadReminder& reminder);
QString pushContent(const LeadReminder& reminder);
// The desktop notification of a reminder.
DesktopNotice desktopNotice(const LeadReminder& reminder);

} // namespace LeadReminders
