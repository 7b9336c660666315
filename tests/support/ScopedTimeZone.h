#pragma once

#include <QByteArray>
#include <QString>
#include <ctime>
#include <ostream>

// The local zone of the process for one scope, as a user's system sets it: the zone database's name in
// TZ, read by the C library and by Qt's system zone.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* zone)
        : m_old(qgetenv("TZ")), m_hadOld(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_hadOld)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    QByteArray m_old;
    bool m_hadOld;
};
