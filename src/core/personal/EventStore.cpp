#include "core/personal/EventStore.h"

#include "common/AppPaths.h"
#include "common/CodePage.h"
#include "common/DataFiles.h"
#include "common/FileSystem.h"
#include "common/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <algorithm>

namespace {

ProfileFile profile()
{
    return ProfileFile(EventStore::profilePath());
}

// The sheet's file name follows the naming rule of the profile sections, so that two names are one
// sheet exactly when they are one section.
QString sheetFileName(const QString& name)
{
    return profileName(name) + QStringLiteral(".txt");
}

// Data/grss counts only as a real directory: a symbolic link in its place is neither read through nor
// written through, so no sheet operation reaches outside Data.
bool sheetDirectoryIsReal()
{
    const QFileInfo info(EventStore::sheetDirectory());
    return info.isDir() && !info.isSymLink();
}

// Existing sheets of an event. Names that are one by the naming rule share one section, so they share
// one sheet too: any file whose name is the same after case folding belongs to the event.
QStringList existingSheetPaths(const QString& name)
{
    const QString fileName = sheetFileName(name);
    const QString wanted = fileName.toCaseFolded();
    const QDir dir(EventStore::sheetDirectory());
    QStringList paths;
    if (!sheetDirectoryIsReal())
        return paths;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (entry.toCaseFolded() == wanted)
            paths.append(dir.filePath(entry));
    }
    // The exact spelling first, so that it is the one read and rewritten.
    std::stable_partition(paths.begin(), paths.end(),
                          [&](const QString& p) { return QFileInfo(p).fileName() == fileName; });
    return paths;
}

// Where an event's sheet is read and written: its existing file if any, else <name>.txt.
QString sheetPath(const QString& name)
{
    const QStringList existing = existingSheetPaths(name);
    return existing.isEmpty() ? QDir(EventStore::sheetDirectory()).filePath(sheetFileName(name))
                              : existing.first();
}

bool ensureSheetDirectory()
{
    AppPaths::createDataDirectory();
    const QString dir = EventStore::sheetDirectory();
    if (sheetDirectoryIsReal())
        return true;
    if (QFileInfo(dir).isSymLink())
        return false;
    if (!QDir().mkdir(dir))
        return false;
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}
} // namespace

QString EventStore::profilePath()
{
    return AppPaths::dataFile(QStringLiteral("grss.ini"));
}

QString EventStore::sheetDirectory()
{
    return AppPaths::dataFile(QStringLiteral("grss"));
}

QStringList EventStore::listEvents()
{
    return profile().sectionNames();
}

QString EventStore::readEventField(const QString& name, const QString& key)
{
    return profile().readValue(name, key);
}

bool EventStore::writeEventField(const QString& name, const QString& key, const QString& value)
{
    // Data is normally made at start-up; making it here too means a save never vanishes silently.
    AppPaths::createDataDirectory();
    return profile().writeValue(name, key, value);
}

bool EventStore::writeEventFields(const QString& name, const EventFieldList& fields)
{
    QList<ProfileFile::Write> writes;
    writes.reserve(fields.size());
    for (const auto& [key, value] : fields)
        writes.append({name, key, value});
    AppPaths::createDataDirectory();
    return profile().update(writes);
}

bool EventStore::removeEvent(const QString& name)
{
    const bool removed = profile().removeSection(name);
    return removeEventSheet(name) && removed;
}

bool EventStore::removeEventSheet(const QString& name)
{
    if (!isValidEventName(name))
        return true;
    bool removed = true;
    for (const QString& path : existingSheetPaths(name)) {
        QMutexLocker locker(&fileMutex(path));
        removed = QFile::remove(path) && removed;
    }
    return removed;
}

QString EventStore::storedName(const QString& name)
{
    const QString key = nameKey(name);
    const QStringList names = listEvents();
    for (const QString& stored : names) {
        if (stored.toCaseFolded() == key)
            return stored;
    }
    return profileName(name);
}

bool EventStore::writeEventStatuses(const QList<std::pair<QString, QString>>& statuses)
{
    if (statuses.isEmpty())
        return true;
    QList<ProfileFile::Write> writes;
    writes.reserve(statuses.size());
    for (const auto& [name, status] : statuses)
        writes.append({name, EventKeys::比赛状态, status, true});
    return profile().update(writes);
}

bool EventStore::writeEventSheet(const QString& name, const QString& text)
{
    if (!isValidEventName(name) || !ensureSheetDirectory())
        return false;
    const QString path = sheetPath(name);
    QMutexLocker locker(&fileMutex(path));
    return writeFileAtomically(path, CodePage::fromUnicode(text));
}

QString EventStore::readEventSheet(const QString& name)
{
    if (!isValidEventName(name) || !sheetDirectoryIsReal())
        return {};
    QByteArray bytes = readFileBytes(sheetPath(name));
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return CodePage::toUnicode(bytes);
}

std::optional<QString> EventStore::existingEventSheet(const QString& name)
{
    if (!isValidEventName(name))
        return std::nullopt;
    const QStringList paths = existingSheetPaths(name);
    if (paths.isEmpty())
        return std::nullopt;
    return CodePage::toUnicode(readFileBytes(paths.first()));
}

bool EventStore::isValidEventName(const QString& name)
{
    const QString trimmed = profileName(name);
    if (trimmed.isEmpty() || trimmed == QLatin1String(".") || trimmed == QLatin1String(".."))
        return false;
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (const QChar c : trimmed) {
        if (forbidden.contains(c))
            return false;
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            return false;
    }
    return FileSystem::nameFits(sheetFileName(trimmed));
}

CompetitionSheet sheetOf(const PersonalEvent& event)
{
    return {event.name, event.比赛链接, event.比赛类型, event.times, event.其他说明};
}

QString EventStore::fillEventSheet(const PersonalEvent& event)
{
    return competitionSheetText(sheetOf(event));
}

namespace {
// The field of an event that a key of its section fills, or null for a key of no field.
QString* fieldOf(PersonalEvent& event, const QString& key)
{
    const QString wanted = key.toCaseFolded();
    for (int i = 0; i < EventTimes::count; ++i) {
        if (EventTimes::key(i) == wanted)
            return &event.times[i];
    }
    const std::pair<const QString&, QString PersonalEvent::*> others[] = {
        {EventKeys::比赛类型, &PersonalEvent::比赛类型},
        {EventKeys::比赛链接, &PersonalEvent::比赛链接},
        {EventKeys::其他说明, &PersonalEvent::其他说明},
        {EventKeys::比赛状态, &PersonalEvent::比赛状态},
    };
    for (const auto& [otherKey, field] : others) {
        if (otherKey == wanted)
            return &(event.*field);
    }
    return nullptr;
}

// The eight keys in the order of the editor's save.
QList<std::pair<QString, QString>> editorOrder(const PersonalEvent& event)
{
    return {
        {EventKeys::报名开始, event.times.registrationStart},
        {EventKeys::报名截止, event.times.registrationEnd},
        {EventKeys::比赛开始, event.times.competitionStart},
        {EventKeys::比赛结束, event.times.competitionEnd},
        {EventKeys::比赛状态, event.比赛状态},
        {EventKeys::比赛链接, event.比赛链接},
        {EventKeys::比赛类型, event.比赛类型},
        {EventKeys::其他说明, event.其他说明},
    };
}

PersonalEvent eventOf(const ProfileFile::Section& section)
{
    PersonalEvent event;
    event.name = section.name;
    // Keys come in file order, each once; the keys of the events are Chinese, which case folding keeps.
    for (const auto& [key, value] : section.keys) {
        if (QString* field = fieldOf(event, key))
            *field = value;
    }
    return event;
}
} // namespace

QList<PersonalEvent> EventStore::readAllEvents()
{
    const QList<ProfileFile::Section> sections = profile().sections();
    QList<PersonalEvent> events;
    events.reserve(sections.size());
    for (const ProfileFile::Section& section : sections)
        events.append(eventOf(section));
    return events;
}

QHash<QString, int> EventStore::countEventStatuses()
{
    QHash<QString, int> counts;
    const QList<ProfileFile::Section> sections = profile().sections(EventKeys::比赛状态);
    for (const ProfileFile::Section& section : sections)
        ++counts[section.value(EventKeys::比赛状态)];
    return counts;
}

PersonalEvent EventStore::readEvent(const QString& name)
{
    PersonalEvent event;
    event.name = name;
    for (const auto& [key, value] : editorOrder(event))
        *fieldOf(event, key) = readEventField(name, key);
    return event;
}

bool EventStore::saveEvent(const PersonalEvent& event, const QString& replacedName)
{
    if (!isValidEventName(event.name))
        return false;
    QList<ProfileFile::Write> writes;
    for (const auto& [key, value] : editorOrder(event))
        writes.append({event.name, key, value});
    QStringList removals;
    if (!replacedName.isEmpty() && !isSameName(replacedName, event.name))
        removals.append(replacedName);
    AppPaths::createDataDirectory();
    return profile().update(writes, removals);
}
