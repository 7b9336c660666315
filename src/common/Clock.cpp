#include "Clock.h"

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

void Clock::setFixedNowForTesting(const QDateTime& moment)
{
    QMutexLocker locker(&clockMutex);
    fixedNow = moment;
}
