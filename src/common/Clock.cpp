/*
 * Serves the current moment, or a fixed one set by tests; one mutex guards that moment for readers
 * and the setter.
 */
#include "common/Clock.h"

#include <QMutex>

namespace {
QMutex clockMutex;
QDateTime fixedNow;
} // namespace

QDateTime Clock::now()
{
    QMutexLocker locker(&clockMutex);
    return fixedNow.isValid() ? fixedNow : QDateTime::currentDateTime();
}

qint64 Clock::secondsSinceEpoch()
{
    QMutexLocker locker(&clockMutex);
    // Integer division cuts toward zero: 1999 ms gives 1 second.
    return fixedNow.isValid() ? fixedNow.toMSecsSinceEpoch() / 1000
                              : QDateTime::currentMSecsSinceEpoch() / 1000;
}

void Clock::setFixedNowForTesting(const QDateTime& moment)
{
    QMutexLocker locker(&clockMutex);
    fixedNow = moment;
}
