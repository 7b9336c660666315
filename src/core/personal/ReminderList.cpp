/*
 * Keeps the reminder list file as one profile section per event, opening a fresh ProfileFile on
 * every call so nothing is cached between calls. Stored event times are first turned into
 * canonical reminder texts. Those texts are then written: all four by add, and only the non-empty
 * ones by updateIfListed and move. contains, remove and updateIfListed first look the event up by
 * its case-folded name key, so a name that is not listed changes nothing. snapshot and restore
 * copy the file's raw bytes, so a failed change across several files can be undone.
 */
#include "core/personal/ReminderList.h"

#include "common/AppPaths.h"
#include "common/DataFiles.h"
#include "common/FileSystem.h"
#include "common/ProfileFile.h"

#include <QFile>
#include <QMutexLocker>

namespace {

ProfileFile reminderFile()
{
    return ProfileFile(ReminderList::profilePath());
}

// The writes of the times that name a time.
QList<ProfileFile::Write> timeWrites(const QString& name, const EventTimes& reminderTimes)
{
    QList<ProfileFile::Write> writes;
    for (int i = 0; i < EventTimes::count; ++i) {
        if (!reminderTimes[i].isEmpty())
            writes.append({name, EventTimes::key(i), reminderTimes[i]});
    }
    return writes;
}

} // namespace

QString ReminderList::profilePath()
{
    return AppPaths::dataFile(QStringLiteral("wx_notice.ini"));
}

QString ReminderList::reminderTimeText(const QString& storedTime)
{
    const QDateTime moment = eventTimeMoment(storedTime);
    // An unreadable moment gives "" rather than the text of a fallback moment, so timeWrites
    // leaves that time out.
    return isReadableMoment(moment) ? canonicalTimeText(moment) : QString();
}

EventTimes ReminderList::reminderTimesOf(const EventTimes& stored)
{
    EventTimes times;
    for (int i = 0; i < EventTimes::count; ++i)
        times[i] = reminderTimeText(stored[i]);
    return times;
}

QStringList ReminderList::names()
{
    return reminderFile().sectionNames();
}

bool ReminderList::contains(const QString& name)
{
    const QString wanted = nameKey(name);
    // A name that is empty under the naming rule matches no section, so updateIfListed and remove
    // write nothing for it.
    if (wanted.isEmpty())
        return false;
    const QStringList sections = names();
    for (const QString& section : sections) {
        // Section names are case-folded before the comparison with nameKey, so "K" finds a section
        // stored as "k".
        if (section.toCaseFolded() == wanted)
            return true;
    }
    return false;
}

bool ReminderList::add(const QString& name, const EventTimes& reminderTimes)
{
    AppPaths::createDataDirectory();
    // The order the timers read them in: the registration times first.
    QList<ProfileFile::Write> writes;
    // Unlike timeWrites, empty times are written too, so all four keys exist after an add.
    for (int i = 0; i < EventTimes::count; ++i)
        writes.append({name, EventTimes::key(i), reminderTimes[i]});
    return reminderFile().update(writes);
}

bool ReminderList::updateIfListed(const QString& name, const EventTimes& reminderTimes)
{
    if (!contains(name))
        return true;
    return reminderFile().update(timeWrites(name, reminderTimes));
}

bool ReminderList::move(const QString& from, const QString& to, const EventTimes& reminderTimes)
{
    if (isSameName(from, to))
        return updateIfListed(to, reminderTimes);
    const QString fromKey = nameKey(from);
    // Sections are read with their keys, so every key of the old section, hand-written ones
    // included, can be carried over to the new name.
    const QList<ProfileFile::Section> sections = reminderFile().sections();
    for (const ProfileFile::Section& section : sections) {
        if (section.name.toCaseFolded() != fromKey)
            continue;
        QList<ProfileFile::Write> writes;
        for (const auto& [key, value] : section.keys)
            writes.append({to, key, value});
        // The reminder times come after the copied keys in the same update, so they are the later
        // writes for their keys.
        writes.append(timeWrites(to, reminderTimes));
        // The writes under `to` and the removal of `from` go in one update, so the rename is a
        // single rewrite.
        return reminderFile().update(writes, {from});
    }
    return true;
}

bool ReminderList::remove(const QString& name)
{
    if (!contains(name))
        return true;
    return reminderFile().removeSection(name);
}

ReminderList::Snapshot ReminderList::snapshot()
{
    const QString path = profilePath();
    // A missing path, or one that is not a regular file, gives existed false, which restore turns
    // into deleting the file.
    if (FileSystem::kindOf(path) != FileSystem::Kind::File)
        return {};
    return {true, readFileBytes(path)};
}

bool ReminderList::restore(const Snapshot& snapshot)
{
    const QString path = profilePath();
    QMutexLocker locker(&fileMutex(path));
    if (!snapshot.existed)
        return !QFile::exists(path) || QFile::remove(path);
    return writeFileAtomically(path, snapshot.bytes);
}
