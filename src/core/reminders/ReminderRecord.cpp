#include "core/reminders/ReminderRecord.h"

#include "common/AppPaths.h"
#include "common/Clock.h"
#include "common/ProfileFile.h"
#include "core/competition/EventTimes.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

// The rewrite reads the sections it may drop and then writes: one critical section for every writer of
// the record in this process (the profile layer serialises single writes only).
QMutex recordMutex;

QString channelName(ReminderRecord::Channel channel)
{
    return channel == ReminderRecord::Channel::Push ? QStringLiteral("推送") : QStringLiteral("桌面");
}

// The form in which an entry is looked up: names as the profile layer compares them, the time as read.
QString lookupKey(const QString& section, const QString& key, const QString& value)
{
    return nameKey(section) + QChar(0x1f) + nameKey(key) + QChar(0x1f) + value.trimmed();
}

// Whether every value of the section names a moment that has passed (and at least one does).
bool allTimesPassed(const ProfileFile::Section& section, const QDateTime& now)
{
    bool anyTime = false;
    for (const auto& [key, value] : section.keys) {
        const QDateTime moment = DateTimeText(value);
        if (!isReadableMoment(moment))
            return false; // not the record's own: left alone
        if (moment > now)
            return false;
        anyTime = true;
    }
    return anyTime;
}

} // namespace

QString ReminderRecord::path()
{
    return AppPaths::dataFile(QStringLiteral("reminded.ini"));
}

QString ReminderRecord::key(Channel channel, int timeIndex, int leadMinutes)
{
    return channelName(channel) + QLatin1Char('_') + EventTimes::key(timeIndex) + QLatin1Char('_') +
           QString::number(leadMinutes);
}

bool ReminderRecord::Sent::contains(const Entry& entry) const
{
    return m_entries.contains(
        lookupKey(entry.event, key(entry.channel, entry.timeIndex, entry.leadMinutes), entry.storedTime));
}

ReminderRecord::Sent ReminderRecord::load()
{
    Sent sent;
    const QList<ProfileFile::Section> sections = ProfileFile(path()).sections();
    for (const ProfileFile::Section& section : sections) {
        for (const auto& [key, value] : section.keys)
            sent.m_entries.insert(lookupKey(section.name, key, value));
    }
    return sent;
}

bool ReminderRecord::add(const QList<Entry>& entries)
{
    if (entries.isEmpty())
        return true;
    AppPaths::createDataDirectory();
    QMutexLocker locker(&recordMutex);
    ProfileFile file(path());
    const QDateTime now = Clock::now();
    QStringList removals;
    const QList<ProfileFile::Section> sections = file.sections();
    for (const ProfileFile::Section& section : sections) {
        if (allTimesPassed(section, now))
            removals.append(section.name);
    }
    QList<ProfileFile::Write> writes;
    writes.reserve(entries.size());
    for (const Entry& entry : entries)
        writes.append(
            {entry.event, key(entry.channel, entry.timeIndex, entry.leadMinutes), entry.storedTime});
    return file.update(writes, removals);
}
