#include "ReminderScheduler.h"

#include "EventStatus.h"
#include "EventStore.h"
#include "OffThreadCall.h"
#include "ProfileFile.h"
#include "PushClient.h"
#include "ReminderList.h"
#include "RuntimeSwitches.h"
#include "SettingsStore.h"

#include <QPointer>
#include <QThread>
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

ReminderPasses passesOf(ReminderKind kind)
{
    if (kind == ReminderKind::Registration) {
        return {{EventKeys::报名开始, QStringLiteral("报名开始!"), QStringLiteral("报名开始时间：")},
                {EventKeys::报名截止, QStringLiteral("报名截止!"), QStringLiteral("报名截止时间：")}};
    }
    return {{EventKeys::比赛开始, QStringLiteral("比赛开始!"), QStringLiteral("比赛开始时间：")},
            {EventKeys::比赛结束, QStringLiteral("比赛结束!"), QStringLiteral("比赛结束时间：")}};
}

void appendDue(QList<ReminderMessage>& messages, const QList<ProfileFile::Section>& sections,
               const ReminderPass& pass)
{
    for (const ProfileFile::Section& section : sections) {
        const QString stored = section.value(pass.key);
        // Read exactly as stored: the editor's form "2024年08月01日 18:45" is not readable here.
        if (minutesUntil(DateTimeText(stored)) <= 0)
            continue;
        const QString headline = section.name + pass.event;
        messages.append({headline, headline + QStringLiteral("\r\n") + pass.timeCaption + stored});
    }
}

} // namespace

ReminderScheduler::ReminderScheduler(QTimer* registrationTimer, QTimer* competitionTimer, QObject* parent)
    : QObject(parent)
{
    m_registration.timer = registrationTimer;
    m_competition.timer = competitionTimer;
    connect(registrationTimer, &QTimer::timeout, this, [this] { tick(ReminderKind::Registration); });
    connect(competitionTimer, &QTimer::timeout, this, [this] { tick(ReminderKind::Competition); });
}

void ReminderScheduler::start()
{
    m_registration.timer->start(periodMs);
    m_competition.timer->start(periodMs);
}

void ReminderScheduler::setReminderOn(ReminderKind kind, bool on)
{
    flag(kind) = on;
    if (on)
        timer(kind)->start(periodMs); // a running timer starts a fresh period
    else
        timer(kind)->stop();
}

void ReminderScheduler::tick(ReminderKind kind)
{
    if (!flag(kind)) {
        timer(kind)->stop();
        return;
    }
    TimerState& timerState = state(kind);
    if (timerState.sending)
        return; // the previous tick is still sending
    timerState.sending = true;
    // The wait processes events: the window that owns this object may be destroyed meanwhile.
    const QPointer<ReminderScheduler> self(this);
    const int sent = callOffThread([kind] { return sendDueMessages(kind); });
    if (!self)
        return;
    timerState.sending = false;
    emit tickFinished(kind, sent);
}

bool ReminderScheduler::isSending(ReminderKind kind) const
{
    return state(kind).sending;
}

QTimer* ReminderScheduler::timer(ReminderKind kind) const
{
    return state(kind).timer;
}

std::atomic<bool>& ReminderScheduler::flag(ReminderKind kind)
{
    return kind == ReminderKind::Registration ? RuntimeSwitches::registrationReminderOn
                                              : RuntimeSwitches::competitionReminderOn;
}

QList<ReminderMessage> ReminderScheduler::dueMessages(ReminderKind kind, const QString& reminderListPath)
{
    const QList<ProfileFile::Section> sections = ProfileFile(reminderListPath).sections();
    const ReminderPasses passes = passesOf(kind);
    QList<ReminderMessage> messages;
    appendDue(messages, sections, passes.first);
    appendDue(messages, sections, passes.second);
    return messages;
}

int ReminderScheduler::sendDueMessages(ReminderKind kind)
{
    const QString endpoint = SettingsStore::read(SettingsStore::Setting::接口);
    const QList<ReminderMessage> messages = dueMessages(kind, ReminderList::profilePath());
    int sent = 0;
    for (const ReminderMessage& message : messages) {
        // Turned off or shutting down: the rest of the tick is dropped.
        if (!flag(kind) || QThread::currentThread()->isInterruptionRequested())
            break;
        PushClient::send(endpoint, message.title, message.content);
        ++sent;
    }
    return sent;
}

ReminderScheduler::TimerState& ReminderScheduler::state(ReminderKind kind)
{
    return kind == ReminderKind::Registration ? m_registration : m_competition;
}

const ReminderScheduler::TimerState& ReminderScheduler::state(ReminderKind kind) const
{
    return kind == ReminderKind::Registration ? m_registration : m_competition;
}
