#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <atomic>

class QTimer;

// The two reminder timers: one pushes the registration times of the reminder list, the other the
// competition times.
enum class ReminderKind
{
    Registration, // 时钟_微信推送_报名通知: 报名开始, then 报名截止
    Competition,  // 时钟_微信推送_比赛通知: 比赛开始, then 比赛结束
};

// One push of a tick.
struct ReminderMessage
{
    QString title;
    QString content;
    bool operator==(const ReminderMessage&) const = default;
};

// What the two reminder timers do at every tick, apart from the timers themselves (which belong to the
// main window and are handed in).
//
// A tick while the timer's flag is clear stops the timer. Otherwise it reads the reminder list
// (Data/wx_notice.ini) and the saved endpoint (接口 in section 微信推送 of conf.ini) afresh and pushes
// every listed time that still lies at least one whole minute ahead: first the first key of every
// section in file order, then the second key of every section. Nothing records what was sent, so a
// time that stays ahead is pushed again at every tick. Failed pushes are not reported.
//
// The pushes of a tick go out on a worker thread while the calling (user-interface) thread keeps
// processing its events, so a tick with many due times never freezes the window. A timer whose tick
// is still sending when it fires again skips that tick; the next one comes a period later.
class ReminderScheduler : public QObject
{
    Q_OBJECT
public:
    static constexpr int periodMs = 60000;

    // Connects each timer's timeout to its tick. The timers stay where they are (their parent owns
    // them); both must outlive this object or be destroyed with it.
    ReminderScheduler(QTimer* registrationTimer, QTimer* competitionTimer, QObject* parent = nullptr);

    // Starts both timers with the design period whatever their flags: a timer whose flag is still
    // clear at its first tick stops itself there.
    void start();

    // A switch of the push panel: sets or clears the flag of `kind`, and restarts its timer with the
    // design period (on) or stops it (off). A tick that is sending when the flag is cleared sends
    // nothing more.
    void setReminderOn(ReminderKind kind, bool on);

    // One tick of the timer of `kind`, as its timeout runs it. Returns when the tick's pushes have
    // been sent (events are processed meanwhile), or at once when its flag is clear or a tick of the
    // same kind is still sending.
    void tick(ReminderKind kind);

    bool isSending(ReminderKind kind) const;
    QTimer* timer(ReminderKind kind) const;

    // The run-time flag of `kind` (registrationReminderOn or competitionReminderOn).
    static std::atomic<bool>& flag(ReminderKind kind);

    // The pushes a tick of `kind` sends now, in the order they go out, from the reminder list at
    // `reminderListPath`. A missing file gives none; a time that is missing, unreadable (read as
    // written, e.g. "2024年08月01日18时45分" or "2024-08-01 18:45") or less than a minute ahead is left out.
    static QList<ReminderMessage> dueMessages(ReminderKind kind, const QString& reminderListPath);

    // Pushes the due messages of `kind` to the saved endpoint, one after another on the calling thread,
    // while the flag of `kind` stays set and the thread is not asked to stop. Returns how many were sent
    // (whatever their answers).
    static int sendDueMessages(ReminderKind kind);

signals:
    // A tick of `kind` has finished sending `sent` pushes.
    void tickFinished(ReminderKind kind, int sent);

private:
    struct TimerState
    {
        QTimer* timer = nullptr;
        bool sending = false;
    };
    TimerState& state(ReminderKind kind);
    const TimerState& state(ReminderKind kind) const;

    TimerState m_registration;
    TimerState m_competition;
};
