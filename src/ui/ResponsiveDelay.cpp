#include "ResponsiveDelay.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <limits>

namespace {

constexpr int stopPollMs = 50;

// Milliseconds in one unit; 0 for a value outside the enumeration.
qint64 unitFactor(TimeUnit unit)
{
    switch (unit) {
    case TimeUnit::Milliseconds:
        return 1;
    case TimeUnit::Seconds:
        return 1000;
    case TimeUnit::Minutes:
        return 60000;
    case TimeUnit::Hours:
        return 3600000;
    }
    return 0;
}

bool waitProcessingEvents(qint64 duration, TimeUnit unit, const std::atomic_bool* stop)
{
    const qint64 factor = unitFactor(unit);
    if (duration <= 0 || factor == 0)
        return true;
    const qint64 ms = duration > std::numeric_limits<qint64>::max() / factor
                          ? std::numeric_limits<qint64>::max()
                          : duration * factor;
    const QDeadlineTimer deadline(ms, Qt::PreciseTimer);

    QThread* thread = QThread::currentThread();
    const bool onMainThread =
        QCoreApplication::instance() && thread == QCoreApplication::instance()->thread();
    // Worker threads are polled for an interruption request; the main thread only needs to watch `stop`.
    const bool poll = stop != nullptr || !onMainThread;
    auto stopRequested = [&] {
        return (stop && stop->load()) || (!onMainThread && thread->isInterruptionRequested());
    };

    QEventLoop loop;
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    bool woken = false;
    QObject::connect(&wake, &QTimer::timeout, &loop, [&] {
        woken = true;
        loop.quit();
    });

    while (!deadline.hasExpired()) {
        if (stopRequested())
            return false;
        qint64 slice = deadline.remainingTime();
        if (poll)
            slice = qMin<qint64>(slice, stopPollMs);
        slice = qMin<qint64>(slice, std::numeric_limits<int>::max());
        woken = false;
        wake.start(static_cast<int>(slice));
        loop.exec();
        wake.stop();
        // The loop ended without our timer: the application is quitting, so give the thread back.
        if (!woken)
            return false;
    }
    return true;
}

} // namespace

void ResponsiveDelay(qint64 duration, TimeUnit unit)
{
    waitProcessingEvents(duration, unit, nullptr);
}

bool ResponsiveDelayUnlessStopped(qint64 duration, TimeUnit unit, const std::atomic_bool& stop)
{
    return waitProcessingEvents(duration, unit, &stop);
}
