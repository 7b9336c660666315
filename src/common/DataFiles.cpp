/*
 * Writes files through a uniquely named temporary beside the target that is then renamed over it,
 * reads regular files without following links, and sweeps away temporaries a killed writer left.
 * StagedWrite splits the write: prepare() creates and fills the temporary, commit() replaces the
 * target, and discard() or the destructor deletes an uncommitted one. Each temporary's name sits
 * in a process-wide in-flight set from just before creation until it is renamed or removed, and
 * the sweep skips those names while holding the set's mutex.
 */
#include "common/DataFiles.h"

#include "common/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <map>
#include <memory>

namespace {
const QString temporaryPrefix = QStringLiteral(".vantrel-write-");
const QString temporarySuffix = QStringLiteral(".partial");
// Sixteen lowercase hex digits hold a full 64-bit random value; isTemporaryFileName checks exactly
// this length and character set.
constexpr int temporaryRandomDigits = 16;

QMutex hookMutex;
std::function<void(const QString&)> writeHook;

// Temporary files of writes under way in this process: the clean-up of leftovers must not take them.
QMutex inFlightMutex;
QSet<QString> inFlight; // file names; their random part makes them unique

// Keyed on the file name alone, since the sweep compares entry names, not paths.
void markInFlight(const QString& temporaryPath, bool active)
{
    const QString name = temporaryPath.mid(temporaryPath.lastIndexOf(QLatin1Char('/')) + 1);
    QMutexLocker locker(&inFlightMutex);
    if (active)
        inFlight.insert(name);
    else
        inFlight.remove(name);
}

QString temporaryPathIn(const QString& directory)
{
    const quint64 random = QRandomGenerator::global()->generate64();
    // Zero-padded to 16 digits, so 0x1f gives 000000000000001f and every name has the same length.
    return directory + QLatin1Char('/') + temporaryPrefix +
           QStringLiteral("%1").arg(random, temporaryRandomDigits, 16, QLatin1Char('0')) + temporarySuffix;
}

void callHook(const QString& temporaryPath)
{
    // The hook is copied out and called after the lock is released, so a hook may itself write
    // files or set a new hook without deadlocking.
    std::function<void(const QString&)> hook;
    {
        QMutexLocker locker(&hookMutex);
        hook = writeHook;
    }
    if (hook)
        hook(temporaryPath);
}
} // namespace

bool writeFileAtomically(const QString& path, const QByteArray& data)
{
    StagedWrite write(path);
    return write.prepare(data) && write.commit();
}

// Made absolute at construction, so a later change of working directory does not move the write.
StagedWrite::StagedWrite(const QString& path) : m_target(QFileInfo(path).absoluteFilePath()) {}

StagedWrite::~StagedWrite()
{
    discard();
}

bool StagedWrite::prepare(const QByteArray& data)
{
    if (isPrepared())
        return false;
    const FileSystem::Kind existing = FileSystem::kindOf(m_target);
    if (existing == FileSystem::Kind::Folder)
        return false;
    // A new file is private to the user; a replaced one keeps its permissions.
    const int permissions =
        existing == FileSystem::Kind::File ? FileSystem::permissionsOf(m_target).value_or(0600) : 0600;

    QString temporaryPath;
    FileSystem::NewFile file;
    bool created = false;
    for (int attempt = 0; attempt < 16 && !created; ++attempt) {
        temporaryPath = temporaryPathIn(QFileInfo(m_target).absolutePath());
        // Marked before creation, so a sweep running in between cannot delete the new file.
        markInFlight(temporaryPath, true);
        const FileSystem::NewFile::Created result = file.create(temporaryPath, permissions);
        created = result == FileSystem::NewFile::Created::Ok;
        if (!created)
            markInFlight(temporaryPath, false);
        // Any result other than Ok or Failed retries with a fresh random name, up to 16 times;
        // Failed stops at once.
        if (result == FileSystem::NewFile::Created::Failed)
            return false;
    }
    if (!created)
        return false;
    bool ok = file.write(data.constData(), data.size());
    // finish() runs even after a failed write, so the file is closed before it is removed.
    ok = file.finish() && ok;
    if (!ok) {
        FileSystem::removeFile(temporaryPath);
        markInFlight(temporaryPath, false);
        return false;
    }
    m_temporaryPath = temporaryPath;
    return true;
}

bool StagedWrite::commit()
{
    if (!isPrepared())
        return false;
    callHook(m_temporaryPath);
    const bool ok = FileSystem::replaceFile(m_temporaryPath, m_target);
    if (ok) {
        markInFlight(m_temporaryPath, false);
        m_temporaryPath.clear();
        return true;
    }
    // A failed rename deletes the temporary, so a rejected commit leaves only the old target.
    discard();
    return false;
}

void StagedWrite::discard()
{
    if (!isPrepared())
        return;
    FileSystem::removeFile(m_temporaryPath);
    markInFlight(m_temporaryPath, false);
    m_temporaryPath.clear();
}

QByteArray readFileBytes(const QString& path)
{
    return FileSystem::readRegularFile(path).value_or(QByteArray());
}

std::optional<QByteArray> readFileForRewrite(const QString& path)
{
    switch (FileSystem::kindOf(path)) {
    case FileSystem::Kind::Missing:
    case FileSystem::Kind::Link:
        return QByteArray(); // a link is not followed; the write replaces it
    case FileSystem::Kind::File:
        return FileSystem::readRegularFile(path);
    case FileSystem::Kind::Folder:
    case FileSystem::Kind::Other:
    case FileSystem::Kind::Unknown:
        break;
    }
    return std::nullopt;
}

QMutex& fileMutex(const QString& path)
{
    static QMutex registryMutex;
    static std::map<QString, std::unique_ptr<QMutex>> mutexes;
    const QString key = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QMutexLocker locker(&registryMutex);
    auto& slot = mutexes[key];
    if (!slot)
        slot = std::make_unique<QMutex>();
    return *slot;
}

bool isTemporaryFileName(const QString& fileName)
{
    // A name of the wrong length, such as one with a shorter random part, fails before any
    // character is looked at; uppercase hex digits also fail.
    if (fileName.size() != temporaryPrefix.size() + temporaryRandomDigits + temporarySuffix.size() ||
        !fileName.startsWith(temporaryPrefix) || !fileName.endsWith(temporarySuffix))
        return false;
    const QStringView digits = QStringView(fileName).mid(temporaryPrefix.size(), temporaryRandomDigits);
    return std::all_of(digits.begin(), digits.end(),
                       [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

int removeLeftoverTemporaryFiles(const QString& directory)
{
    int removed = 0;
    // The lambda takes itself as a parameter to recurse; depth 0 is the given folder and depth 1
    // its direct subfolders, which are not descended further.
    const auto sweep = [&removed](const QString& folder, auto& sweepRef, int depth) -> void {
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries) {
            // Links are skipped whether they point to files or folders, so the sweep never removes
            // anything reached through a link.
            if (entry.isSymLink())
                continue;
            if (entry.isDir()) {
                if (depth == 0)
                    sweepRef(entry.filePath(), sweepRef, depth + 1);
            } else if (entry.isFile() && isTemporaryFileName(entry.fileName())) {
                // Held while removing, so that no write of this process can be using the file.
                QMutexLocker locker(&inFlightMutex);
                if (!inFlight.contains(entry.fileName()) && QFile::remove(entry.filePath()))
                    ++removed;
            }
        }
    };
    sweep(directory, sweep, 0);
    return removed;
}

void setAtomicWriteHookForTesting(std::function<void(const QString&)> hook)
{
    QMutexLocker locker(&hookMutex);
    writeHook = std::move(hook);
}
