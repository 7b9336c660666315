#pragma once

#include "common/DataFiles.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

// The last good copy of each calendar, kept in Data/cache/ so that a list still has something to show
// when a later download fails: the body exactly as it was received (Data/cache/CN.b64 ...) and, in the
// profile file Data/cache/cache.ini, the moment it was fetched (in UTC, so that a Data folder copied to
// a machine in another zone tells the same moment) with the body's SHA-256. A body whose record is
// missing or belongs to another body (a kill between the two writes) counts as fetched when it was
// written.
//
// Data/cache is made like Data (mode 0700 on POSIX), its files with mode 0600; a symbolic link in the
// folder's place is never read or written through. Every function may be called from any thread; the
// writes of one file are serialised.
namespace FeedCache {

// Data/cache
QString directory();
// Data/cache/cache.ini
QString recordPath();

// The largest copy that is read back: the largest body a download accepts.
inline constexpr qint64 maxBodyBytes = 32 * 1024 * 1024;

struct Copy
{
    QByteArray body;
    QDateTime fetchedAt; // local time
    QByteArray digest;   // of the body, for discard()
};

// A body written to disk beside its copy before it is known to be good, so that the download's bytes
// need not be held while they are decoded. keep() makes it the copy; otherwise it is removed, and the
// copy stays as it was.
class PendingCopy
{
public:
    PendingCopy(const PendingCopy&) = delete;
    PendingCopy& operator=(const PendingCopy&) = delete;
    ~PendingCopy();

    // Replaces the copy with the body, fetched at `fetchedAt`: the body first, then its record. False
    // when either could not be written.
    bool keep(const QDateTime& fetchedAt);

private:
    friend std::unique_ptr<PendingCopy> prepare(const QString& fileName, const QByteArray& body);
    PendingCopy(const QString& fileName, const QByteArray& body);

    QString m_fileName;
    QByteArray m_digest;
    StagedWrite m_write;
};

// Writes `body` to disk for the copy named `fileName` ("CN.b64"); null when it could not be written
// (then nothing is kept).
std::unique_ptr<PendingCopy> prepare(const QString& fileName, const QByteArray& body);

// Replaces the copy at once (prepare and keep in one).
bool store(const QString& fileName, const QByteArray& body, const QDateTime& fetchedAt);

// The copy, or std::nullopt when there is none. A file that cannot be read whole (too large, not a
// regular file) is no copy and is removed.
std::optional<Copy> load(const QString& fileName);

// Removes a copy found damaged, with its record, unless it has been replaced meanwhile (its digest is
// no longer `digest`, that of the copy load() gave), so that a good copy written by another load at the
// same time is not lost.
void discard(const QString& fileName, const QByteArray& digest);

} // namespace FeedCache
