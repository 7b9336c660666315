#pragma once

#include "core/reminders/LeadReminders.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QTimer;
class Worker;

// The reminder timers: two push the times of the reminder list to the phone, one the registration times,
// the other the competition times; the third shows every time of the list on the desktop.
enum class ReminderKind
{
    Registration, // 时钟_微信推送_报名通知: 报名开始, then 报名截止
    Competition,  // 时钟_微信推送_比赛通知: 比赛开始, then 比赛结束
    Desktop,      // 时钟_桌面提醒: the four times, through the desktop's notification service
};

// One push of a tick.
struct ReminderMessage
{
    QString title;
    QString content;
    bool operator==(const ReminderMessage&) const = default;
};

// The pushes of one tick, and whether the list held more than one tick may send (or was too large to
// read at all).
struct DueReminders
{
    QList<ReminderMessage> messages;
    bool cut = false;
    bool operator==(const DueReminders&) const = default;
};

// What the reminder timers do at every tick, apart from the two push timers themselves (which belong to
// the main window and are handed in; the desktop timer is this object's own).
//
// A tick while the timer's flag is clear stops the timer. Otherwise a push tick reads the reminder list
// (Data/wx_notice.ini) and the saved endpoint (接口 in section 微信推送 of conf.ini) afresh and pushes
// every listed time that still lies at least one whole minute ahead: first the first key of every
// section in file order, then the second key of every section. Nothing records what was sent, so a
// time that stays ahead is pushed again at every tick. Failed pushes are not reported.
//
// With "只提醒一次" on (setRemindOnce), a push tick instead pushes each of its times once per lead time
// chosen on the settings page (LeadReminders): what went out is kept in the reminder record, across
// restarts, and a reminder missed by less than an hour goes out at the next tick. Each reminder is
// recorded before it is pushed, so that none is ever pushed twice, whatever its answer.
//
// The desktop reminders follow the same once-per-lead rule whether "只提醒一次" is on or not (a desktop
// notification every minute would be unbearable), for all four times of every listed event, with a
// record of their own. Their timer ticks at once when they are turned on (so the reminders missed while
// the program was not running go out at its start), then once a minute; the notices are handed out by
// desktopReminderDue() on the user-interface thread.
//
// The pushes of a tick go out on a worker thread, so a tick with many due times never holds the
// window. A timer whose tick is still sending when it fires again skips that tick; the next one comes a
// period later. One tick sends at most maxMessagesPerTick pushes and reads the list without holding it
// whole in memory; a list that holds more (or is larger than a profile file may be) is cut, which
// remindersCut() tells once.
class ReminderScheduler : public QObject
{
    Q_OBJECT
public:
    static constexpr int periodMs = 60000;
    static constexpr int maxMessagesPerTick = 100;
    // The error toast of the main window when the reminder list is cut (short: a toast is one line).
    static inline const QString cutNotice = QStringLiteral("微信提醒过多，部分未发送！");

    // Connects each push timer's timeout to its tick. The timers stay where they are (their parent owns
    // them); both must outlive this object or be destroyed with it.
    ReminderScheduler(QTimer* registrationTimer, QTimer* competitionTimer, QObject* parent = nullptr);
    // Asks a tick still sending to stop; its result is dropped.
    ~ReminderScheduler() override;

    // Starts both push timers with the design period whatever their flags: a timer whose flag is still
    // clear at its first tick stops itself there. The desktop timer runs only while its switch is on.
    void start();

    // A switch of the settings page: sets or clears the flag of `kind`, and restarts its timer with the
    // design period (on) or stops it (off). A tick that is sending when the flag is cleared sends
    // nothing more. Turning the desktop reminders on also ticks their timer at once.
    void setReminderOn(ReminderKind kind, bool on);

    // "只提醒一次": the push ticks from now on remind once per time and lead (on) or every minute (off).
    void setRemindOnce(bool on);
    bool remindsOnce() const { return m_remindOnce; }

    // One tick of the timer of `kind`, as its timeout runs it: starts sending the tick's pushes on a
    // worker and returns; tickFinished() tells when they are sent. Does nothing when a tick of the same
    // kind is still sending; stops the timer when its flag is clear.
    void tick(ReminderKind kind);

    bool isSending(ReminderKind kind) const;
    QTimer* timer(ReminderKind kind) const;

    // Whether the switch of `kind` is on (it starts off with every run).
    bool isReminderOn(ReminderKind kind) const;

    // The pushes a tick of `kind` sends now, in the order they go out, from the reminder list at
    // `reminderListPath`: at most `limit`, cut when more are due. A missing file gives none; a time that
    // is missing, unreadable (read as written, e.g. "2024年08月01日18时45分" or "2024-08-01 18:45") or less
    // than a minute ahead is left out.
    static DueReminders dueMessages(ReminderKind kind, const QString& reminderListPath,
                                    int limit = maxMessagesPerTick);

    // What a tick did: the pushes sent (whatever their answers) and whether its list was cut.
    struct TickResult
    {
        int sent = 0;
        bool cut = false;
    };
    // Pushes the due messages of `kind` to the saved endpoint, one after another on the calling thread,
    // while `stillOn` holds and the thread is not asked to stop.
    static TickResult sendDueMessages(ReminderKind kind, const std::function<bool()>& stillOn);

    // The times a push tick of `kind` reminds of, in its order (EventTimes indexes); all four for the
    // desktop.
    static QList<int> timesOf(ReminderKind kind);
    // A push tick with "只提醒一次" on: records and pushes, one after another on the calling thread, the
    // lead reminders of `kind` that are due and not yet sent, while `stillOn` holds and the thread is not
    // asked to stop. A reminder whose record cannot be written is not pushed.
    static TickResult sendLeadReminders(ReminderKind kind, const std::function<bool()>& stillOn);

    // A desktop tick: the notices due and not yet shown, recorded as shown. None when the record cannot
    // be written.
    struct DesktopTick
    {
        QList<DesktopNotice> notices;
        bool cut = false;
    };
    static DesktopTick takeDesktopNotices();

signals:
    // A tick of `kind` has finished sending `sent` pushes (or handing out `sent` desktop notices).
    void tickFinished(ReminderKind kind, int sent);
    // A desktop reminder is due; the receiver shows it. User-interface thread.
    void desktopReminderDue(const DesktopNotice& notice);
    // A tick found more due reminders than it may send, or a list too large to read. Told once when that
    // begins; told again only once the ticks of every kind have seen their list whole since.
    void remindersCut();

private:
    struct TimerState
    {
        QTimer* timer = nullptr;
        // The switch, shared with the tick sending on a worker, which stops when it is turned off.
        std::shared_ptr<std::atomic<bool>> on = std::make_shared<std::atomic<bool>>(false);
        bool sending = false;
        bool cut = false;
        QPointer<Worker> worker;
    };
    void tickDone(ReminderKind kind, TickResult result);
    void desktopTickDone(DesktopTick result);
    TimerState& state(ReminderKind kind);
    const TimerState& state(ReminderKind kind) const;

    TimerState m_registration;
    TimerState m_competition;
    TimerState m_desktop;
    bool m_remindOnce = false;
};
