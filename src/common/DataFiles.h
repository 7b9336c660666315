#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <functional>
#include <optional>

// Every file the program writes goes through writeFileAtomically: the data goes to a temporary file in
// the same folder, is flushed to disk and renamed over the old name, so a crash or kill at any moment
// leaves the old file or the new one. The rename replaces the name itself: a symbolic link planted in
// its place is replaced by a regular file, never written through. New files get mode 0600 on POSIX;
// an existing file keeps its mode. Returns false on any failure, and then the old file is untouched and
// no temporary file is left behind.
bool writeFileAtomically(const QString& path, const QByteArray& data);

// The same write in two steps, for data that has to be let go of before it is known whether it should
// replace the file (a large download that is checked after it was written): prepare() puts the data in
// a temporary file beside the target and flushes it to disk, commit() renames it over the target. A
// prepared write that is not committed is removed by discard() or the destructor, so the target never
// holds data that was not committed. The temporary file has the writer's own name: one that a kill left
// behind is removed with the others (removeLeftoverTemporaryFiles).
class StagedWrite
{
public:
    explicit StagedWrite(const QString& path);
    ~StagedWrite();
    StagedWrite(const StagedWrite&) = delete;
    StagedWrite& operator=(const StagedWrite&) = delete;

    // False on any failure (nothing is then left behind). Called once.
    bool prepare(const QByteArray& data);
    bool isPrepared() const { return !m_temporaryPath.isEmpty(); }
    // Replaces the target with the prepared data; false when nothing was prepared or the rename failed.
    bool commit();
    void discard();

private:
    QString m_target;
    QString m_temporaryPath;
};

// Reads a whole regular file; empty bytes when it is missing, unreadable, not a regular file or a
// symbolic link (links are never followed, so no reader leaves the folder it was given).
QByteArray readFileBytes(const QString& path);

// For a read-modify-write: the file's bytes, empty bytes when there is nothing at the path or only a
// symbolic link (which the write then replaces), std::nullopt when something is there that cannot be
// read as a regular file, so that a writer never replaces a file it could not read.
std::optional<QByteArray> readFileForRewrite(const QString& path);

// One mutex per absolute file path, shared by every writer in the process, so that a
// read-modify-write of a file is one critical section and no update is lost between threads.
QMutex& fileMutex(const QString& path);

// True for the names that writeFileAtomically gives its temporary files. They start with
// ".vantrel-write-" and end with ".partial"; no name of a user's or of another program is meant.
bool isTemporaryFileName(const QString& fileName);

// Removes temporary files that a killed writer left in `directory` and in its direct subfolders
// (symbolic links are not followed); those of writes under way in this process stay. Only safe while
// no other copy of the program can be writing there, that is while the single-instance lock is held.
// Returns how many files were removed.
int removeLeftoverTemporaryFiles(const QString& directory);

// Tests only: called by writeFileAtomically after the data is in the temporary file and before the
// rename (null: nothing is called).
void setAtomicWriteHookForTesting(std::function<void(const QString& temporaryPath)> hook);
