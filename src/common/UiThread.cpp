#include "UiThread.h"

#include "ThreadSanitizer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// How often a waiting worker looks at its stop request and at the application.
constexpr int waitSliceMs = 20;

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
    struct Handover
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool abandoned = false;
        bool done = false;
    };
    auto handover = std::make_shared<Handover>();
    if (!QCoreApplication::instance())
        return false;
    postToUi(nullptr, [handover, fn = std::move(fn)] {
        {
            std::lock_guard lock(handover->mutex);
            if (handover->abandoned)
                return;
        }
        fn();
        std::lock_guard lock(handover->mutex);
        handover->done = true;
        handover->changed.notify_all();
    });

    QThread* self = QThread::currentThread();
    std::unique_lock lock(handover->mutex);
    while (!handover->done) {
        if (self->isInterruptionRequested() || QCoreApplication::closingDown()) {
            handover->abandoned = true;
            return false;
        }
        handover->changed.wait_for(lock, std::chrono::milliseconds(waitSliceMs));
    }
    return true;
}
