#include "UiThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// How often a waiting worker looks at its stop request and at the application.
constexpr int waitSliceMs = 20;

const QObject* contextFor(const QObject* guard)
{
    return guard ? guard : QCoreApplication::instance();
}

} // namespace

bool isUiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void postToUi(const QObject* guard, std::function<void()> fn)
{
    const QObject* context = contextFor(guard);
    if (!context)
        return;
    // Qt removes an event posted to an object that is destroyed before the event is delivered, so a
    // guarded call never runs after its guard.
    QMetaObject::invokeMethod(const_cast<QObject*>(context), std::move(fn), Qt::QueuedConnection);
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
