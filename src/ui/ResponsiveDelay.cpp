#include "ui/ResponsiveDelay.h"

#include "common/ModalWait.h"

#include <QTimer>
#include <limits>

namespace {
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
} // namespace

void ResponsiveDelay(qint64 duration, TimeUnit unit)
{
    const qint64 factor = unitFactor(unit);
    if (duration <= 0 || factor == 0)
        return;
    // A QTimer takes at most INT_MAX milliseconds (about 24 days) at a time.
    qint64 left = duration > std::numeric_limits<qint64>::max() / factor ? std::numeric_limits<qint64>::max()
                                                                         : duration * factor;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    while (left > 0) {
        const int slice = static_cast<int>(qMin<qint64>(left, std::numeric_limits<int>::max()));
        timer.start(slice);
        if (!waitForSignal(&timer, &QTimer::timeout))
            return; // the program is ending
        left -= slice;
    }
}
