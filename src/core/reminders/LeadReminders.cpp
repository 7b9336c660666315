/*
 * Picks the lead reminders that are due and builds what they say. due reads the reminder list and
 * the sent record once per call, tests each stored time with dueLeads, keeps the leads the record
 * lacks and stops at `limit`. The text functions turn one LeadReminder into a push or a desktop
 * notice. entriesOf gives the record entries that mark every lead of a reminder as sent.
 */
#include "core/reminders/LeadReminders.h"

#include "common/Clock.h"
#include "common/ProfileFile.h"

namespace {

// The due leads of a time that lies `secondsLeft` ahead, longest first.
ReminderLeads::Leads dueLeads(const ReminderLeads::Leads& leads, qint64 secondsLeft)
{
    ReminderLeads::Leads due;
    // A time that has come or passed has nothing due, however recent.
    if (secondsLeft <= 0)
        return due;
    for (const int minutes : leads) {
        const qint64 leadSeconds = qint64(minutes) * 60;
        // The window is (lead − grace, lead]; with lead 60, leadSeconds is 3600 and the lead is
        // due for 1 to 3600 seconds left. With lead 1440, it is due for 82801 to 86400. The result
        // keeps the order of `leads`.
        if (secondsLeft <= leadSeconds && secondsLeft > leadSeconds - LeadReminders::graceSeconds)
            due.append(minutes);
    }
    return due;
}

} // namespace

DueLeadReminders LeadReminders::due(ReminderRecord::Channel channel, const QList<int>& timeIndexes,
                                    const std::array<ReminderLeads::Leads, EventTimes::count>& leads,
                                    const QString& listPath, int limit)
{
    DueLeadReminders result;
    const ProfileFile list(listPath);
    // A list too large to read yields no reminders but reports cut.
    if (list.fileTooLarge()) {
        result.cut = true;
        return result;
    }
    // Loaded once, so entries added while this call runs are not seen by it.
    const ReminderRecord::Sent sent = ReminderRecord::load();
    const QDateTime now = Clock::now();
    for (const int timeIndex : timeIndexes) {
        // timeIndex indexes the array unchecked and must lie in 0 to EventTimes::count − 1.
        const ReminderLeads::Leads& timeLeads = leads[size_t(timeIndex)];
        if (timeLeads.isEmpty())
            continue;
        list.forEachValue(EventTimes::key(timeIndex), [&](const QString& section, const QString& stored) {
            const QDateTime moment = DateTimeText(stored);
            if (!isReadableMoment(moment))
                return true;
            const qint64 secondsLeft = now.secsTo(moment);
            ReminderLeads::Leads unsent;
            for (const int minutes : dueLeads(timeLeads, secondsLeft)) {
                if (!sent.contains({section, channel, timeIndex, minutes, stored}))
                    unsent.append(minutes);
            }
            // Only a time with an unsent lead counts toward the limit, so cut means at least one
            // more reminder was really due; a limit of 0 cuts at the first.
            if (unsent.isEmpty())
                return true;
            if (result.reminders.size() >= limit) {
                result.cut = true;
                // Returning false ends the walk of this key; the break below ends the remaining
                // times.
                return false;
            }
            result.reminders.append({section, timeIndex, stored, moment, unsent, secondsLeft});
            return true;
        });
        if (result.cut)
            break;
    }
    return result;
}

QList<ReminderRecord::Entry> LeadReminders::entriesOf(ReminderRecord::Channel channel,
                                                      const QList<LeadReminder>& reminders)
{
    QList<ReminderRecord::Entry> entries;
    for (const LeadReminder& reminder : reminders) {
        // One entry per lead: all leads settled by one reminder count as sent.
        for (const int minutes : reminder.leads)
            entries.append({reminder.event, channel, reminder.timeIndex, minutes, reminder.storedTime});
    }
    return entries;
}

QString LeadReminders::happening(int timeIndex)
{
    switch (timeIndex) {
    case 0:
        return QStringLiteral("报名即将开始");
    case 1:
        return QStringLiteral("报名即将截止");
    case 2:
        return QStringLiteral("比赛即将开始");
    default:
        // Index 3 and any other value give the competition-end text.
        return QStringLiteral("比赛即将结束");
    }
}

QString LeadReminders::timeLeftText(const LeadReminder& reminder)
{
    // A tick comes once a minute: a reminder within two minutes of its lead went out on time and names
    // the lead; a later one names what is left.
    if (!reminder.leads.isEmpty()) {
        const qint64 leadSeconds = qint64(reminder.leads.last()) * 60;
        // leads.last() is the shortest lead. With lead 60 and 3550 seconds left, 50 < 120 gives
        // "还有1小时"; with 3000 left it falls through to "还有50分钟".
        if (leadSeconds - reminder.secondsLeft < 120)
            return QStringLiteral("还有") + ReminderLeads::describe(reminder.leads.last());
    }
    // Rounds to the nearest minute: 89 seconds gives 1, 29 gives 0 and so "还有不到1分钟".
    const qint64 minutes = (reminder.secondsLeft + 30) / 60;
    if (minutes < 1)
        return QStringLiteral("还有不到1分钟");
    return QStringLiteral("还有") + ReminderLeads::describe(int(minutes));
}

QString LeadReminders::pushTitle(const LeadReminder& reminder)
{
    return reminder.event + happening(reminder.timeIndex) + QLatin1Char('!');
}

QString LeadReminders::pushContent(const LeadReminder& reminder)
{
    return pushTitle(reminder) + QStringLiteral("\r\n") + EventTimes::key(reminder.timeIndex) +
           QStringLiteral("时间：") + reminder.storedTime + QStringLiteral("\r\n") + timeLeftText(reminder);
}

DesktopNotice LeadReminders::desktopNotice(const LeadReminder& reminder)
{
    // The body shows the parsed moment in a fixed format, while the push shows the time as the
    // list stores it.
    return {reminder.event, reminder.event,
            happening(reminder.timeIndex) + QStringLiteral("，") + timeLeftText(reminder) +
                QLatin1Char('\n') + EventTimes::key(reminder.timeIndex) + QStringLiteral("时间：") +
                reminder.moment.toString(QStringLiteral("yyyy年MM月dd日 HH:mm"))};
}
