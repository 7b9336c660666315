/*
 * Keeps each personal event as a section of the grss.ini profile in the data directory, plus a
 * text sheet in the grss directory beside it, named after the event. Field reads and writes go to
 * a new ProfileFile on each call. Sheet reads and writes first check the name with
 * isValidEventName and check that the sheet directory is real. Writes also hold a per-path mutex
 * around an atomic file write. readAllEvents and countEventStatuses work from whole sections,
 * readEvent reads one field at a time, and saveEvent validates the name before writing all eight
 * fields.
 */
#include "EventStore.h"

#include "AppPaths.h"
#include "AtomicFile.h"
#include "CodePage.h"
#include "ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <algorithm>

namespace {
// fillEventSheet replaces each bracketed placeholder with the matching field of the event, and the
// lines are joined with CRLF.
const QString sheetTemplate =
    QStringLiteral("比赛名称：[比赛名称]\r\n比赛链接：[比赛链接]\r\n比赛类型：[比赛类型]\r\n"
                   "报名开始：[报名开始]\r\n报名截止：[报名截止]\r\n比赛开始：[比赛开始]\r\n"
                   "比赛结束：[比赛结束]\r\n其他说明：[其他说明]");

// Longest file name (in bytes of its on-disk form) that common file systems accept.
constexpr qsizetype maxFileNameBytes = 255;

// Builds a new ProfileFile on the current profile path for every call, so no profile object is
// kept between operations.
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

// Existing sheets of an event. Names that differ only in letter case share one section, so they share
// one sheet too: any file whose name matches without regard to case belongs to the event.
QStringList existingSheetPaths(const QString& name)
{
    const QString fileName = sheetFileName(name);
    const QDir dir(EventStore::sheetDirectory());
    QStringList paths;
    // A missing or linked directory yields no paths at all, so neither readers nor removeEvent
    // touch anything through it.
    if (!sheetDirectoryIsReal())
        return paths;
    // Hidden and system files are listed too, so a sheet with those attributes is still found and
    // removed with its event.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            paths.append(dir.filePath(entry));
    }
    // The exact spelling first, so that it is the one read and rewritten.
    std::stable_partition(paths.begin(), paths.end(),
                          [&](const QString& p) { return QFileInfo(p).fileName() == fileName; });
    // stable_partition keeps the listing order among the other case variants. For example, for the
    // name Abc with files abc.txt and Abc.txt present, Abc.txt comes first and abc.txt second.
    return paths;
}

// Where an event's sheet is read and written: its existing file if any, else <name>.txt.
QString sheetPath(const QString& name)
{
    const QStringList existing = existingSheetPaths(name);
    // Only the first match is used, so other case variants are never rewritten and go away only
    // through removeEvent.
    return existing.isEmpty() ? QDir(EventStore::sheetDirectory()).filePath(sheetFileName(name))
                              : existing.first();
}

bool ensureSheetDirectory()
{
    // The parent directory is made first, because mkdir below creates only the last level of the
    // path.
    AppPaths::createDataDirectory();
    const QString dir = EventStore::sheetDirectory();
    if (sheetDirectoryIsReal())
        return true;
    // A symbolic link in place of grss is refused rather than replaced, as sheetDirectoryIsReal
    // requires. A plain file of that name makes mkdir fail, so the result is false too.
    if (QFileInfo(dir).isSymLink())
        return false;
    if (!QDir().mkdir(dir))
        return false;
    // Owner-only permissions are set only when this call made the directory, and the result of
    // setPermissions does not change the return value.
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
    bool allWritten = true;
    for (const auto& [key, value] : fields)
        allWritten = writeEventField(name, key, value) && allWritten;
    return allWritten;
}

bool EventStore::removeEvent(const QString& name)
{
    // The section is removed even for a name that fails isValidEventName. The sheets of such a
    // name are left in place, since no sheet path is built for it.
    bool removed = profile().removeSection(name);
    if (!isValidEventName(name))
        return removed;
    for (const QString& path : existingSheetPaths(name)) {
        // Each file is removed while holding the same path mutex that writeEventSheet takes for
        // that path.
        QMutexLocker locker(&fileMutex(path));
        removed = QFile::remove(path) && removed;
    }
    return removed;
}

bool EventStore::writeEventSheet(const QString& name, const QString& text)
{
    // An invalid name, or a directory that is a link or cannot be made, ends the call with false
    // before any path is built.
    if (!isValidEventName(name) || !ensureSheetDirectory())
        return false;
    const QString path = sheetPath(name);
    QMutexLocker locker(&fileMutex(path));
    // The text is converted with CodePage::fromUnicode, and the lock is held across the whole
    // atomic write.
    return writeFileAtomically(path, CodePage::fromUnicode(text));
}

QString EventStore::readEventSheet(const QString& name)
{
    // An invalid name or a missing or linked directory gives an empty string, not an error.
    if (!isValidEventName(name) || !sheetDirectoryIsReal())
        return {};
    QByteArray bytes = readFileBytes(sheetPath(name));
    // Everything from the first NUL byte on is dropped before decoding; for example, the bytes ab,
    // NUL, cd decode as ab.
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return CodePage::toUnicode(bytes);
}

bool EventStore::isValidEventName(const QString& name)
{
    // The checks run on the profile form of the name, the same form sheetFileName uses, so they
    // cover exactly the file name that would be made.
    const QString trimmed = profileName(name);
    if (trimmed.isEmpty() || trimmed == QLatin1String(".") || trimmed == QLatin1String(".."))
        return false;
    // These characters are rejected in file names on Windows. Control characters and line or
    // paragraph separators are refused below as well.
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (const QChar c : trimmed) {
        if (forbidden.contains(c))
            return false;
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            return false;
    }
    // The byte limit includes the .txt suffix. Where each CJK character takes three bytes, 83 of
    // them give 249 + 4 = 253 bytes and pass, while 84 give 256 and fail.
    return QFile::encodeName(sheetFileName(trimmed)).size() <= maxFileNameBytes;
}

QString EventStore::fillEventSheet(const PersonalEvent& event)
{
    // Each placeholder is paired with a pointer into event, so the field values are read only when
    // replace runs.
    const std::pair<QString, const QString*> placeholders[] = {
        {QStringLiteral("[比赛名称]"), &event.name},     {QStringLiteral("[比赛链接]"), &event.比赛链接},
        {QStringLiteral("[比赛类型]"), &event.比赛类型}, {QStringLiteral("[报名开始]"), &event.报名开始},
        {QStringLiteral("[报名截止]"), &event.报名截止}, {QStringLiteral("[比赛开始]"), &event.比赛开始},
        {QStringLiteral("[比赛结束]"), &event.比赛结束}, {QStringLiteral("[其他说明]"), &event.其他说明},
    };
    QString text = sheetTemplate;
    for (const auto& [placeholder, value] : placeholders)
        text.replace(placeholder, *value, Qt::CaseSensitive);
    return text;
}

namespace {
// Builds an event from one section, matching keys without regard to case. Unknown keys are
// ignored, and when a key repeats, the last value wins.
PersonalEvent eventOf(const ProfileFile::Section& section)
{
    PersonalEvent event;
    event.name = section.name;
    for (const auto& [key, value] : section.keys) {
        QString* field = nullptr;
        if (key.compare(EventKeys::比赛类型, Qt::CaseInsensitive) == 0)
            field = &event.比赛类型;
        else if (key.compare(EventKeys::比赛链接, Qt::CaseInsensitive) == 0)
            field = &event.比赛链接;
        else if (key.compare(EventKeys::其他说明, Qt::CaseInsensitive) == 0)
            field = &event.其他说明;
        else if (key.compare(EventKeys::报名开始, Qt::CaseInsensitive) == 0)
            field = &event.报名开始;
        else if (key.compare(EventKeys::报名截止, Qt::CaseInsensitive) == 0)
            field = &event.报名截止;
        else if (key.compare(EventKeys::比赛开始, Qt::CaseInsensitive) == 0)
            field = &event.比赛开始;
        else if (key.compare(EventKeys::比赛结束, Qt::CaseInsensitive) == 0)
            field = &event.比赛结束;
        else if (key.compare(EventKeys::比赛状态, Qt::CaseInsensitive) == 0)
            field = &event.比赛状态;
        if (field)
            *field = value;
    }
    return event;
}
} // namespace

QList<PersonalEvent> EventStore::readAllEvents()
{
    // One sections() call serves all events; readEvent, by contrast, builds a ProfileFile for each
    // of its eight fields.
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
    // Each returned section adds one to the count of its 比赛状态 value; for example, two sections
    // with the same status give that status a count of 2.
    const QList<ProfileFile::Section> sections = profile().sections(EventKeys::比赛状态);
    for (const ProfileFile::Section& section : sections)
        ++counts[section.value(EventKeys::比赛状态)];
    return counts;
}

PersonalEvent EventStore::readEvent(const QString& name)
{
    PersonalEvent event;
    event.name = name;
    event.比赛类型 = readEventField(name, EventKeys::比赛类型);
    event.比赛链接 = readEventField(name, EventKeys::比赛链接);
    event.其他说明 = readEventField(name, EventKeys::其他说明);
    event.报名开始 = readEventField(name, EventKeys::报名开始);
    event.报名截止 = readEventField(name, EventKeys::报名截止);
    event.比赛开始 = readEventField(name, EventKeys::比赛开始);
    event.比赛结束 = readEventField(name, EventKeys::比赛结束);
    event.比赛状态 = readEventField(name, EventKeys::比赛状态);
    return event;
}

bool EventStore::saveEvent(const PersonalEvent& event)
{
    // Only saveEvent checks the name; writeEventField and writeEventFields write whatever name
    // they are given.
    if (!isValidEventName(event.name))
        return false;
    return writeEventFields(event.name, {
                                            {EventKeys::报名开始, event.报名开始},
                                            {EventKeys::报名截止, event.报名截止},
                                            {EventKeys::比赛开始, event.比赛开始},
                                            {EventKeys::比赛结束, event.比赛结束},
                                            {EventKeys::比赛状态, event.比赛状态},
                                            {EventKeys::比赛链接, event.比赛链接},
                                            {EventKeys::比赛类型, event.比赛类型},
                                            {EventKeys::其他说明, event.其他说明},
                                        });
}
