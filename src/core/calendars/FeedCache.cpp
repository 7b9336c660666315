/*
 * Keeps one last good copy per calendar on disk. prepare stages the body through a StagedWrite,
 * and keep commits it and then records its fetch time and SHA-256 in the profile file. load trusts
 * the recorded time only when the recorded digest matches the body, and discard deletes a copy
 * unless its digest has changed. keep, load and discard each hold the mutex fileMutex gives for
 * the body's path, so they never interleave for one file.
 */
#include "core/calendars/FeedCache.h"

#include "common/AppPaths.h"
#include "common/FileSystem.h"
#include "common/ProfileFile.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QMutexLocker>

namespace {
const QString fetchedAtKey = QStringLiteral("FetchedAt");
const QString digestKey = QStringLiteral("Sha256");

QString bodyPath(const QString& fileName)
{
    return FeedCache::directory() + QLatin1Char('/') + fileName;
}

// Lower-case hex text, the form stored under Sha256 and compared in load() and discard().
QByteArray digestOf(const QByteArray& body)
{
    return QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex();
}

bool folderIsReal()
{
    return FileSystem::kindOf(FeedCache::directory()) == FileSystem::Kind::Folder;
}

// Makes Data and Data/cache as needed; false when the cache folder is not a real folder.
bool ensureFolder()
{
    // Data must exist before its cache subfolder can be made inside it.
    AppPaths::createDataDirectory();
    return FileSystem::makeFolder(FeedCache::directory(), 0700);
}

void removeCopy(const QString& fileName)
{
    // A section left behind by a kill between these two steps is harmless, since load() returns
    // nothing once the body is missing.
    FileSystem::removeFile(bodyPath(fileName));
    ProfileFile(FeedCache::recordPath()).removeSection(fileName);
}
} // namespace

QString FeedCache::directory()
{
    return AppPaths::dataFile(QStringLiteral("cache"));
}

QString FeedCache::recordPath()
{
    return directory() + QStringLiteral("/cache.ini");
}

FeedCache::PendingCopy::PendingCopy(const QString& fileName, const QByteArray& body)
    : m_fileName(fileName), m_digest(digestOf(body)), m_write(bodyPath(fileName))
{}

FeedCache::PendingCopy::~PendingCopy() = default;

bool FeedCache::PendingCopy::keep(const QDateTime& fetchedAt)
{
    const QString path = bodyPath(m_fileName);
    QMutexLocker lock(&fileMutex(path));
    // The folder is checked under the lock, after prepare(), so a folder replaced in between gets
    // no commit.
    if (!folderIsReal() || !m_write.commit())
        return false;
    // The record is written only after the body is committed. If the process dies between the two,
    // the old record's digest no longer matches, and load() falls back to the file's modification
    // time.
    return ProfileFile(recordPath())
        .update({{m_fileName, fetchedAtKey, fetchedAt.toUTC().toString(Qt::ISODate)},
                 {m_fileName, digestKey, QString::fromLatin1(m_digest)}});
}

std::unique_ptr<FeedCache::PendingCopy> FeedCache::prepare(const QString& fileName, const QByteArray& body)
{
    if (!ensureFolder())
        return nullptr;
    // Plain new, because the constructor is private and only prepare() is its friend;
    // std::make_unique could not reach it.
    std::unique_ptr<PendingCopy> pending(new PendingCopy(fileName, body));
    if (!pending->m_write.prepare(body))
        return nullptr;
    return pending;
}

bool FeedCache::store(const QString& fileName, const QByteArray& body, const QDateTime& fetchedAt)
{
    const std::unique_ptr<PendingCopy> pending = prepare(fileName, body);
    return pending && pending->keep(fetchedAt);
}

std::optional<FeedCache::Copy> FeedCache::load(const QString& fileName)
{
    const QString path = bodyPath(fileName);
    QMutexLocker lock(&fileMutex(path));
    if (!folderIsReal())
        return std::nullopt;
    const FileSystem::Kind kind = FileSystem::kindOf(path);
    if (kind == FileSystem::Kind::Missing)
        return std::nullopt;
    // Anything at the path that is not a regular file yields no body and is handed to removeCopy,
    // like an unreadable file.
    std::optional<QByteArray> body =
        kind == FileSystem::Kind::File ? FileSystem::readRegularFile(path, maxBodyBytes) : std::nullopt;
    if (!body) {
        removeCopy(fileName);
        return std::nullopt;
    }

    const ProfileFile record(recordPath());
    QByteArray digest = digestOf(*body);
    QDateTime fetchedAt;
    // Example: the record holds digest A, but the body hashes to B. fetchedAt stays invalid, and
    // the modification time is used; an unparseable date falls back the same way.
    if (record.readValue(fileName, digestKey).toLatin1() == digest)
        fetchedAt = QDateTime::fromString(record.readValue(fileName, fetchedAtKey), Qt::ISODate);
    if (!fetchedAt.isValid())
        fetchedAt = QFileInfo(path).lastModified();
    return Copy{std::move(*body), fetchedAt.toLocalTime(), std::move(digest)};
}

void FeedCache::discard(const QString& fileName, const QByteArray& digest)
{
    const QString path = bodyPath(fileName);
    QMutexLocker lock(&fileMutex(path));
    if (!folderIsReal())
        return;
    const FileSystem::Kind kind = FileSystem::kindOf(path);
    // Without a body, only a stale record is left to clear.
    if (kind == FileSystem::Kind::Missing) {
        ProfileFile(recordPath()).removeSection(fileName);
        return;
    }
    // A body that cannot be read back, or a non-file, is removed without the digest check.
    if (kind == FileSystem::Kind::File) {
        const std::optional<QByteArray> body = FileSystem::readRegularFile(path, maxBodyBytes);
        if (body && digestOf(*body) != digest)
            return; // replaced meanwhile
    }
    removeCopy(fileName);
}
