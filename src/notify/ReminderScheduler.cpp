/*
 * Runs the three reminder ticks. Each timeout calls tick(), which skips while an earlier tick of
 * the same kind is still sending, hands the work to runInBackground and gets the result back in
 * tickDone or desktopTickDone on this object. A push tick either pushes every due time of the list
 * again (dueMessages through appendDue) or, with remind-once set, only lead reminders not yet
 * recorded. The desktop tick always uses the record. Each TimerState shares its atomic switch with
 * its worker, so turning a kind off ends its sending partway through a tick.
 */
#include "notify/ReminderScheduler.h"

#include "common/Background.h"
#include "common/ProfileFile.h"
#include "core/config/SettingsStore.h"
#include "core/personal/EventStatus.h"
#include "core/personal/EventStore.h"
#include "core/personal/ReminderList.h"
#include "core/push/PushClient.h"
#include "core/reminders/ReminderLeads.h"
#include "core/reminders/ReminderRecord.h"

#include <QTimer>

namespace {

// One pass of a tick: the key it tests and the words of its message.
struct ReminderPass
{
    QString key;
    QString event; // "报名开始!" ...
    QString timeCaption;
};

struct ReminderPasses
{
    ReminderPass first;
    ReminderPass second;
};

// Registration reads 報名 keys, 报名开始 then 报名截止; every other kind gets the competition keys.
// dueMessages returns for Desktop before it calls this.
ReminderPasses passesOf(ReminderKind kind)
{
    if (kind == ReminderKind::Registration) {
        return {{EventKeys::报名开始, QStringLiteral("报名开始!"), QStringLiteral("报名开始时间：")},
                {EventKeys::报名截止, QStringLiteral("报名截止!"), QStringLiteral("报名截止时间：")}};
    }
    return {{EventKeys::比赛开始, QStringLiteral("比赛开始!"), QStringLiteral("比赛开始时间：")},
            {EventKeys::比赛结束, QStringLiteral("比赛结束!"), QStringLiteral("比赛结束时间：")}};
}

// Adds the due times of one pass, up to `limit` messages in all; false when a due time was left out.
bool appendDue(DueReminders& due, const ProfileFile& list, const ReminderPass& pass, int limit)
{
    // The callback returns true to go on to the next stored value and false to stop once the limit
    // is full.
    list.forEachValue(pass.key, [&](const QString& section, const QString& stored) {
        // Read exactly as stored: the editor's form "2024年08月01日 18:45" is not readable here.
        if (minutesUntil(DateTimeText(stored)) <= 0)
            return true;
        // Example: with limit 100 and a 101st due time, cut is set and that time is not added.
        if (due.messages.size() >= limit) {
            due.cut = true;
            return false;
        }
        const QString headline = section + pass.event;
        // For a section "A" the title is "A报名开始!" and the content is the title, CRLF, the caption
        // and the stored text unchanged.
        due.messages.append({headline, headline + QStringLiteral("\r\n") + pass.timeCaption + stored});
        return true;
    });
    // False keeps dueMessages from running the second pass once the first has filled the limit.
    return !due.cut;
}

} // namespace

ReminderScheduler::ReminderScheduler(QTimer* registrationTimer, QTimer* competitionTimer, QObject* parent)
    : QObject(parent)
{
    m_registration.timer = registrationTimer;
    m_competition.timer = competitionTimer;
    // Owned by this object and not started by start(); only setReminderOn starts it.
    m_desktop.timer = new QTimer(this);
    m_desktop.timer->setObjectName(QStringLiteral("时钟_桌面提醒"));
    m_desktop.timer->setInterval(periodMs);
    connect(registrationTimer, &QTimer::timeout, this, [this] { tick(ReminderKind::Registration); });
    connect(competitionTimer, &QTimer::timeout, this, [this] { tick(ReminderKind::Competition); });
    connect(m_desktop.timer, &QTimer::timeout, this, [this] { tick(ReminderKind::Desktop); });
}

ReminderScheduler::~ReminderScheduler()
{
    // The QPointer is null for a worker that has already finished, so only workers still running
    // are asked to stop.
    for (const TimerState* timerState : {&m_registration, &m_competition, &m_desktop}) {
        if (timerState->worker)
            timerState->worker->requestStop();
    }
}

void ReminderScheduler::start()
{
    m_registration.timer->start(periodMs);
    m_competition.timer->start(periodMs);
}

void ReminderScheduler::setReminderOn(ReminderKind kind, bool on)
{
    *state(kind).on = on;
    // The shared flag is written first, so a worker that is sending sees the switch off before the
    // timer stops.
    if (on)
        timer(kind)->start(periodMs); // a running timer starts a fresh period
    else
        timer(kind)->stop();
    // The desktop reminders missed meanwhile go out now, not a minute later.
    if (on && kind == ReminderKind::Desktop)
        tick(kind);
}

void ReminderScheduler::setRemindOnce(bool on)
{
    m_remindOnce = on;
}

void ReminderScheduler::tick(ReminderKind kind)
{
    TimerState& timerState = state(kind);
    // This also stops the push timers that start() runs before their flags have been set.
    if (!*timerState.on) {
        timerState.timer->stop();
        return;
    }
    // sending is cleared only in tickDone, so at most one worker per kind runs at a time.
    if (timerState.sending)
        return; // the previous tick is still sending
    timerState.sending = true;
    if (kind == ReminderKind::Desktop) {
        timerState.worker = runInBackground(
            this, QStringLiteral("desktopReminderTick"), [] { return takeDesktopNotices(); },
            [this](DesktopTick result) { desktopTickDone(std::move(result)); });
        return;
    }
    // The setting is copied now, so a change made during a tick applies from the next tick.
    const bool once = m_remindOnce;
    timerState.worker = runInBackground(
        this, QStringLiteral("reminderTick"),
        [kind, once, on = timerState.on] {
            const auto stillOn = [on] { return on->load(); };
            return once ? sendLeadReminders(kind, stillOn) : sendDueMessages(kind, stillOn);
        },
        [this, kind](TickResult result) { tickDone(kind, result); });
}

void ReminderScheduler::tickDone(ReminderKind kind, TickResult result)
{
    TimerState& timerState = state(kind);
    timerState.sending = false;
    // wasCut is taken before this kind's cut is updated. remindersCut then fires only when no kind
    // was cut before. Example: registration is already cut and competition becomes cut, so wasCut
    // is true and nothing is emitted again.
    const bool wasCut = m_registration.cut || m_competition.cut || m_desktop.cut;
    timerState.cut = result.cut;
    emit tickFinished(kind, result.sent);
    if (result.cut && !wasCut)
        emit remindersCut();
}

void ReminderScheduler::desktopTickDone(DesktopTick result)
{
    // Turned off while the tick ran: its notices are not shown.
    if (!*m_desktop.on)
        result.notices.clear();
    for (const DesktopNotice& notice : std::as_const(result.notices))
        emit desktopReminderDue(notice);
    tickDone(ReminderKind::Desktop, {int(result.notices.size()), result.cut});
}

bool ReminderScheduler::isSending(ReminderKind kind) const
{
    return state(kind).sending;
}

QTimer* ReminderScheduler::timer(ReminderKind kind) const
{
    return state(kind).timer;
}

bool ReminderScheduler::isReminderOn(ReminderKind kind) const
{
    return *state(kind).on;
}

DueReminders ReminderScheduler::dueMessages(ReminderKind kind, const QString& reminderListPath, int limit)
{
    DueReminders due;
    if (kind == ReminderKind::Desktop)
        return due; // the desktop reminders never go out every minute
    const ProfileFile list(reminderListPath);
    // A list too large to read gives no messages but sets cut, so remindersCut is still told.
    if (list.fileTooLarge()) {
        due.cut = true;
        return due;
    }
    const ReminderPasses passes = passesOf(kind);
    // Both passes share one limit, and the second pass runs only when the first has not been cut.
    if (appendDue(due, list, passes.first, limit))
        appendDue(due, list, passes.second, limit);
    return due;
}

ReminderScheduler::TickResult ReminderScheduler::sendDueMessages(ReminderKind kind,
                                                                 const std::function<bool()>& stillOn)
{
    // The endpoint is read afresh on each tick, so a changed setting applies from the next tick.
    const QString endpoint = SettingsStore::read(SettingsStore::Setting::接口);
    const DueReminders due = dueMessages(kind, ReminderList::profilePath());
    TickResult result{0, due.cut};
    // When the loop breaks early, sent counts only the pushes actually made.
    for (const ReminderMessage& message : due.messages) {
        // Turned off or shutting down: the rest of the tick is dropped.
        if (!stillOn() || Worker::stopRequested())
            break;
        PushClient::send(endpoint, message.title, message.content);
        ++result.sent;
    }
    return result;
}

QList<int> ReminderScheduler::timesOf(ReminderKind kind)
{
    switch (kind) {
    case ReminderKind::Registration:
        // Registration uses EventTimes 0 and 1 and Competition uses 2 and 3; Desktop falls through
        // to all four.
        return {0, 1};
    case ReminderKind::Competition:
        return {2, 3};
    case ReminderKind::Desktop:
        break;
    }
    return {0, 1, 2, 3};
}

ReminderScheduler::TickResult ReminderScheduler::sendLeadReminders(ReminderKind kind,
                                                                   const std::function<bool()>& stillOn)
{
    const QString endpoint = SettingsStore::read(SettingsStore::Setting::接口);
    const DueLeadReminders due =
        LeadReminders::due(ReminderRecord::Channel::Push, timesOf(kind), ReminderLeads::chosen(),
                           ReminderList::profilePath(), maxMessagesPerTick);
    TickResult result{0, due.cut};
    for (const LeadReminder& reminder : due.reminders) {
        if (!stillOn() || Worker::stopRequested())
            break;
        // Recorded first: a push is never sent twice, even when the program ends right after it.
        if (!ReminderRecord::add(LeadReminders::entriesOf(ReminderRecord::Channel::Push, {reminder})))
            break;
        PushClient::send(endpoint, LeadReminders::pushTitle(reminder), LeadReminders::pushContent(reminder));
        ++result.sent;
    }
    return result;
}

ReminderScheduler::DesktopTick ReminderScheduler::takeDesktopNotices()
{
    const DueLeadReminders due =
        LeadReminders::due(ReminderRecord::Channel::Desktop, timesOf(ReminderKind::Desktop),
                           ReminderLeads::chosen(), ReminderList::profilePath(), maxMessagesPerTick);
    DesktopTick tick;
    tick.cut = due.cut;
    // All due reminders are recorded in a single write. If it fails, none is handed out, but cut
    // is still reported.
    if (due.reminders.isEmpty() ||
        !ReminderRecord::add(LeadReminders::entriesOf(ReminderRecord::Channel::Desktop, due.reminders)))
        return tick;
    for (const LeadReminder& reminder : due.reminders)
        tick.notices.append(LeadReminders::desktopNotice(reminder));
    return tick;
}

ReminderScheduler::TimerState& ReminderScheduler::state(ReminderKind kind)
{
    switch (kind) {
    case ReminderKind::Registration:
        return m_registration;
    case ReminderKind::Competition:
        return m_competition;
    case ReminderKind::Desktop:
        break;
    }
    // Desktop, and any value outside the switch, maps to m_desktop.
    return m_desktop;
}

const ReminderScheduler::TimerState& ReminderScheduler::state(ReminderKind kind) const
{
    // Reuses the non-const overload, which only returns a reference and changes nothing.
    return const_cast<ReminderScheduler*>(this)->state(kind);
}
