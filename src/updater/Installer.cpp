#include "updater/Installer.h"

#include "common/DataFiles.h"
#include "common/FileSystem.h"
#include "updater/PackageUnpacker.h"
#include "updater/UpdaterPaths.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <atomic>

namespace {
std::atomic<int> stepPauseMs{0};

const QByteArray journalHeader = "vantrel-update-journal-v1";

void pauseForTesting()
{
    if (const int ms = stepPauseMs.load())
        QThread::msleep(ulong(ms));
}

QString parentOf(const QString& path)
{
    return path.left(path.lastIndexOf(QLatin1Char('/')));
}

bool exists(const QString& path)
{
    const FileSystem::Kind kind = FileSystem::kindOf(path);
    return kind != FileSystem::Kind::Missing && kind != FileSystem::Kind::Unknown;
}

bool syncFolder(const QString& path)
{
    return FileSystem::syncFolder(path);
}

// A second name for the old file; where the file system has no hard links, a flushed copy.
bool keepOldFile(const QString& from, const QString& to)
{
    return FileSystem::keepCopy(from, to);
}

// A rename over the target, then the folder flushed so that the new name survives a power cut. The
// target may be the running updater itself: on Windows its file then moves aside, beside `from` in the
// work folder, which goes with the rest of that folder once the updater has ended (the next run's
// recovery removes it).
bool moveInto(const QString& from, const QString& to)
{
    if (!FileSystem::replaceProgramFile(from, to, from + QStringLiteral(".retired")))
        return false;
    syncFolder(parentOf(to));
    return true;
}
} // namespace

Installer::Installer(const QString& programDirectory) : m_dir(programDirectory) {}

QString Installer::workFolder() const
{
    return m_dir + QLatin1Char('/') + UpdaterPaths::workFolder;
}

QString Installer::stagingFolder() const
{
    return workFolder() + QStringLiteral("/staging");
}

QString Installer::downloadPath() const
{
    return workFolder() + QStringLiteral("/package.part");
}

QString Installer::journalPath() const
{
    return workFolder() + QStringLiteral("/journal");
}

QString Installer::rollBackMarkPath() const
{
    return workFolder() + QStringLiteral("/rollback");
}

QString Installer::backupFolder() const
{
    return workFolder() + QStringLiteral("/backup");
}

void Installer::setStepPauseForTesting(int milliseconds)
{
    stepPauseMs.store(milliseconds);
}

bool Installer::readJournal(QList<JournalEntry>* entries) const
{
    QFile file(journalPath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.isEmpty() || lines.first() != journalHeader)
        return false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.isEmpty())
            continue;
        JournalEntry entry;
        QByteArray path;
        if (line.startsWith("replace ")) {
            entry.replaces = true;
            path = line.mid(8);
        } else if (line.startsWith("add ")) {
            path = line.mid(4);
        } else {
            return false;
        }
        // Only names a package could have carried: never Data, never outside the directory.
        const std::optional<QString> relative = normalisedEntryPath(QString::fromUtf8(path));
        if (!relative || relative->isEmpty())
            return false;
        entry.path = *relative;
        entries->append(entry);
    }
    return !entries->isEmpty();
}

bool Installer::removeWorkFolder()
{
    // The journal goes first: without it the rest of the folder is only leftovers, which a later run
    // removes when they cannot go now (on Windows: the old file of this very updater, still running).
    pauseForTesting();
    if (exists(journalPath()) && !FileSystem::removeFile(journalPath()))
        return false;
    syncFolder(workFolder());
    QDir(workFolder()).removeRecursively();
    return true;
}

void Installer::discardWorkFolder()
{
    if (!exists(journalPath()))
        QDir(workFolder()).removeRecursively();
}

bool Installer::undo(const QList<JournalEntry>& entries, QString* error)
{
    bool ok = true;
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        const JournalEntry& entry = entries[i];
        const QString staged = stagingFolder() + QLatin1Char('/') + entry.path;
        const QString target = m_dir + QLatin1Char('/') + entry.path;
        // Never moved in: the old file is still in place, unless an interruption came after a running
        // program's file was moved aside and before the new one took its place.
        if (exists(staged) && (exists(target) || !entry.replaces))
            continue;
        pauseForTesting();
        if (entry.replaces) {
            const QString backup = backupFolder() + QLatin1Char('/') + entry.path;
            if (exists(backup) && !moveInto(backup, target))
                ok = false;
        } else if (exists(target)) {
            // Moved in by this update: no old version to restore. A later run finds it gone.
            if (!FileSystem::replaceFile(target, staged) && !FileSystem::removeFile(target))
                ok = false;
        }
    }
    if (!ok && error)
        *error = QStringLiteral("无法恢复旧版本的文件");
    return ok;
}

bool Installer::complete(const QList<JournalEntry>& entries, QString* error)
{
    for (const JournalEntry& entry : entries) {
        const QString staged = stagingFolder() + QLatin1Char('/') + entry.path;
        if (!exists(staged))
            continue;
        pauseForTesting();
        const QString target = m_dir + QLatin1Char('/') + entry.path;
        if (!FileSystem::makeParentFolders(m_dir, entry.path) || !moveInto(staged, target)) {
            if (error)
                *error = QStringLiteral("无法写入文件：%1").arg(entry.path);
            return false;
        }
    }
    return true;
}

bool Installer::recover(QString* error)
{
    if (!exists(workFolder()))
        return true;
    QList<JournalEntry> entries;
    if (exists(journalPath())) {
        if (!readJournal(&entries)) {
            if (error)
                *error = QStringLiteral("上次更新的记录已损坏");
            return false;
        }
        // The main program is the last entry; while it waits in staging the update is not committed.
        // A roll-back of a committed update leaves its mark first and is carried on as one.
        const bool committed =
            !exists(stagingFolder() + QLatin1Char('/') + entries.last().path) && !exists(rollBackMarkPath());
        if (!(committed ? complete(entries, error) : undo(entries, error)))
            return false;
    }
    if (!removeWorkFolder() || exists(workFolder())) {
        if (error)
            *error = QStringLiteral("无法删除临时文件");
        return false;
    }
    return true;
}

bool Installer::prepareWorkFolder(QString* error)
{
    if (!recover(error))
        return false;
    if (!FileSystem::makeNewFolder(workFolder(), 0700)) {
        if (error)
            *error = QStringLiteral("无法在程序目录中创建临时文件夹（没有写入权限？）");
        return false;
    }
    return true;
}

bool Installer::install(const QStringList& stagedFiles, QString* error)
{
    auto failed = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QList<JournalEntry> entries;
    bool hasMain = false;
    for (const QString& path : stagedFiles) {
        if (path.compare(UpdaterPaths::mainProgram, Qt::CaseInsensitive) == 0) {
            hasMain = true;
            continue;
        }
        entries.append({path, false});
    }
    if (!hasMain)
        return failed(QStringLiteral("更新包中缺少主程序 %1").arg(UpdaterPaths::mainProgram));
    entries.append({UpdaterPaths::mainProgram, false});

    // 1. A second name for every old file; nothing in the program directory changes yet.
    if (!FileSystem::makeNewFolder(backupFolder(), 0700))
        return failed(QStringLiteral("无法创建备份文件夹"));
    for (JournalEntry& entry : entries) {
        const QString target = m_dir + QLatin1Char('/') + entry.path;
        const FileSystem::Kind kind = FileSystem::kindOf(target);
        if (kind == FileSystem::Kind::Missing)
            continue;
        if (kind == FileSystem::Kind::Unknown)
            return failed(QStringLiteral("无法读取文件：%1").arg(entry.path));
        if (kind == FileSystem::Kind::Folder)
            return failed(QStringLiteral("更新包中的文件与现有文件夹同名：%1").arg(entry.path));
        if (!FileSystem::makeParentFolders(backupFolder(), entry.path) ||
            !keepOldFile(target, backupFolder() + QLatin1Char('/') + entry.path))
            return failed(QStringLiteral("无法备份文件：%1").arg(entry.path));
        entry.replaces = true;
        syncFolder(parentOf(backupFolder() + QLatin1Char('/') + entry.path));
    }

    // 2. The journal: from here on an interruption is recovered from it.
    QByteArray journal = journalHeader + '\n';
    for (const JournalEntry& entry : entries)
        journal += (entry.replaces ? "replace " : "add ") + entry.path.toUtf8() + '\n';
    pauseForTesting();
    if (!writeFileAtomically(journalPath(), journal))
        return failed(QStringLiteral("无法写入更新记录"));
    syncFolder(workFolder());

    // 3. The files, one rename each, the main program last.
    for (const JournalEntry& entry : entries) {
        pauseForTesting();
        const QString target = m_dir + QLatin1Char('/') + entry.path;
        if (!FileSystem::makeParentFolders(m_dir, entry.path) ||
            !moveInto(stagingFolder() + QLatin1Char('/') + entry.path, target)) {
            const QString why = QStringLiteral("无法替换文件：%1").arg(entry.path);
            undo(entries, nullptr);
            removeWorkFolder();
            return failed(why);
        }
    }
    pauseForTesting();
    return true;
}

bool Installer::finish()
{
    return removeWorkFolder();
}

bool Installer::rollBack(QString* error)
{
    QList<JournalEntry> entries;
    if (!readJournal(&entries)) {
        if (error)
            *error = QStringLiteral("更新记录已损坏");
        return false;
    }
    if (!writeFileAtomically(rollBackMarkPath(), QByteArray("roll back\n"))) {
        if (error)
            *error = QStringLiteral("无法写入更新记录");
        return false;
    }
    syncFolder(workFolder());
    if (!undo(entries, error))
        return false;
    return removeWorkFolder();
}
