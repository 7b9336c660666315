#include "common/UiThread.h"

#include "common/ThreadSanitizer.h"
#include "common/Worker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// Qt's event queue orders a posted call after the code that posted it, but the queue's lock lives
// inside QtCore. A ThreadSanitizer build is told about that order, as one lock like the queue's.
char handOverQueue;
void handOverReleased()
{
    ThreadSanitizer::release(&handOverQueue);
}
void handOverAcquired()
{
    ThreadSanitizer::acquire(&handOverQueue);
}

// A call on its way to the user-interface thread. It is made and handed over whole before it is posted,
// and whoever runs or drops it takes it over first.
class HandOverEvent : public QEvent
{
public:
    static QEvent::Type type()
    {
        static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
        return registered;
    }
    HandOverEvent(const QObject* guard, std::function<void()> fn)
        : QEvent(type()), m_guard(guard), m_guarded(guard != nullptr), m_fn(std::move(fn))
    {}
    HandOverEvent(const QPointer<const QObject>& guard, bool guarded, std::function<void()> fn)
        : QEvent(type()), m_guard(guard), m_guarded(guarded), m_fn(std::move(fn))
    {}
    ~HandOverEvent() override { handOverAcquired(); }

    void post(QObject* receiver)
    {
        handOverReleased();
        QCoreApplication::postEvent(receiver, this);
    }
    void run()
    {
        // A guarded call is dropped when its guard went before it could run.
        if (m_guarded && !m_guard)
            return;
        m_fn();
    }

private:
    QPointer<const QObject> m_guard;
    bool m_guarded;
    std::function<void()> m_fn;
};

// Receives the hand-overs on the user-interface thread; one per application, its child.
class HandOverReceiver : public QObject
{
public:
    bool event(QEvent* event) override
    {
        handOverAcquired();
        if (event->type() != HandOverEvent::type())
            return QObject::event(event);
        static_cast<HandOverEvent*>(event)->run();
        return true;
    }
};

// Made on the user-interface thread the first time it is asked for there, and by the first hand-over
// from a worker otherwise (then moved to the user-interface thread and given to the application).
QObject* handOverReceiver()
{
    static std::mutex mutex;
    static QPointer<QObject> receiver;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    std::lock_guard lock(mutex);
    if (!receiver || receiver->thread() != app->thread()) {
        auto* made = new HandOverReceiver;
        if (!isUiThread())
            made->moveToThread(app->thread());
        receiver = made;
        // The application owns it, so it goes with the application; from a worker the parent is set
        // on the user-interface thread (parents must share their child's thread).
        QPointer<QObject> appGuard(app);
        if (isUiThread())
            made->setParent(app);
        else
            (new HandOverEvent(nullptr, [made, appGuard] {
                if (appGuard)
                    made->setParent(appGuard);
            }))->post(made);
    }
    return receiver;
}

} // namespace

bool isUiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void postToUi(const QObject* guard, std::function<void()> fn)
{
    QObject* receiver = handOverReceiver();
    if (!receiver)
        return;
    (new HandOverEvent(guard, std::move(fn)))->post(receiver);
}

void postToUi(const QPointer<const QObject>& guard, std::function<void()> fn)
{
    QObject* receiver = handOverReceiver();
    if (!receiver)
        return;
    (new HandOverEvent(guard, true, std::move(fn)))->post(receiver);
}

void runOnUi(const QObject* guard, std::function<void()> fn)
{
    if (isUiThread()) {
        fn();
        return;
    }
    postToUi(guard, std::move(fn));
}

bool runOnUiAndWait(std::function<void()> fn)
{
    if (isUiThread()) {
        fn();
        return true;
    }
    if (!QCoreApplication::instance())
        return false;

    // What the waiting thread and the call share. `ended` is set when the call has run or has been
    // dropped without running (the application went first); either way the waiter is woken.
    struct Handover
    {
        std::mutex mutex;
        std::condition_variable changed;
        Worker* waiter = nullptr; // woken through its own condition, which a stop request wakes too
        bool abandoned = false;
        bool ran = false;
        bool ended = false;

        void end()
        {
            {
                std::lock_guard lock(mutex);
                ended = true;
            }
            changed.notify_all();
            if (waiter)
                waiter->wake();
        }
    };
    // Ends the hand-over when the call is destroyed, run or not.
    class EndOnDestruction
    {
    public:
        explicit EndOnDestruction(std::shared_ptr<Handover> handover) : m_handover(std::move(handover)) {}
        ~EndOnDestruction() { m_handover->end(); }
        EndOnDestruction(const EndOnDestruction&) = delete;
        EndOnDestruction& operator=(const EndOnDestruction&) = delete;

    private:
        std::shared_ptr<Handover> m_handover;
    };
    auto handover = std::make_shared<Handover>();
    handover->waiter = Worker::current();
    auto ender = std::make_shared<EndOnDestruction>(handover);
    postToUi(nullptr, [handover, ender, fn = std::move(fn)] {
        {
            std::lock_guard lock(handover->mutex);
            if (handover->abandoned)
                return;
        }
        fn();
        std::lock_guard lock(handover->mutex);
        handover->ran = true;
    });
    ender.reset();

    const auto ended = [&handover] {
        std::lock_guard lock(handover->mutex);
        return handover->ended;
    };
    if (Worker* worker = handover->waiter) {
        // A stop request ends the wait at once; the call, if it has not begun, is not made.
        if (!worker->waitUntil(ended)) {
            std::lock_guard lock(handover->mutex);
            handover->abandoned = true;
            return handover->ran;
        }
    } else {
        std::unique_lock lock(handover->mutex);
        handover->changed.wait(lock, [&handover] { return handover->ended; });
    }
    std::lock_guard lock(handover->mutex);
    return handover->ran;
}
