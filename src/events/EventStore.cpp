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
const QString sheetTemplate =
    QStringLiteral("比赛名称：[比赛名称]\r\n比赛链接：[比赛链接]\r\n比赛类型：[比赛类型]\r\n"
                   "报名开始：[报名开始]\r\n报名截止：[报名截止]\r\n比赛开始：[比赛开始]\r\n"
                   "比赛结束：[比赛结束]\r\n其他说明：[其他说明]");

// Longest file name (in bytes of its on-disk form) that common file systems accept.
constexpr qsizetype maxFileNameBytes = 255;

ProfileFile profile()
{
    return ProfileFile(EventStore::profilePath());
}

// The sheet's file name. Section names are trimmed by the profile file, so the sheet name is trimmed
// the same way and an event always finds its own sheet.
QString sheetFileName(const QString& name)
{
    return name.trimmed() + QStringLiteral(".txt");
}

// Existing sheets of an event. Names that differ only in letter case share one section, so they share
// one sheet too: any file whose name matches without regard to case belongs to the event.
QStringList existingSheetPaths(const QString& name)
{
    const QString fileName = sheetFileName(name);
    const QDir dir(EventStore::sheetDirectory());
    QStringList paths;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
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
    if (QFileInfo(dir).isDir())
        return true;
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
    bool allWritten = true;
    for (const auto& [key, value] : fields)
        allWritten = writeEventField(name, key, value) && allWritten;
    return allWritten;
}

void EventStore::removeEvent(const QString& name)
{
    profile().removeSection(name);
    if (!isValidEventName(name))
        return;
    for (const QString& path : existingSheetPaths(name)) {
        QMutexLocker locker(&fileMutex(path));
        QFile::remove(path);
    }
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
    if (!isValidEventName(name))
        return {};
    QByteArray bytes = readFileBytes(sheetPath(name));
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return CodePage::toUnicode(bytes);
}

bool EventStore::isValidEventName(const QString& name)
{
    const QString trimmed = name.trimmed();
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
    return QFile::encodeName(sheetFileName(trimmed)).size() <= maxFileNameBytes;
}

QString EventStore::fillEventSheet(const PersonalEvent& event)
{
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
