#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The file operations whose safe form differs per system (FileSystem_posix.cpp, FileSystem_win.cpp):
// what the atomic writes, the updater's installer and its unpacker build on. Paths use '/' separators.
// No operation follows a symbolic link (or, on Windows, any reparse point) in the last component of
// a path.
namespace FileSystem {
enum class Kind
{
    Missing, // nothing at the path
    File,    // a regular file
    Folder,
    Link,    // a symbolic link (Windows: any reparse point that is not a folder)
    Other,   // a device, FIFO, socket ...
    Unknown, // the path could not be examined (no permission, a broken parent ...)
};
Kind kindOf(const QString& path);

// The permission bits of a regular file (POSIX mode & 07777); std::nullopt when the path is not a
// regular file. Windows has no such bits: 0600 for every regular file.
std::optional<int> permissionsOf(const QString& path);

// Reads a regular file to its end; std::nullopt when it cannot be opened, is not a regular file, is
// larger than maxBytes (when maxBytes >= 0), or a read fails.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes = -1);

// A file made anew: created exclusively (a name already taken, even by a link, is refused), written,
// then flushed to the disk and closed by finish(). The destructor only closes; removing a file that was
// not finished is the caller's choice.
class NewFile
{
public:
    enum class Created
    {
        Ok,
        NameTaken,
        Failed,
    };

    NewFile() = default;
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // POSIX: the file gets exactly `permissions` (the umask does not narrow them); Windows ignores them.
    Created create(const QString& path, int permissions);
    bool write(const char* data, qint64 size);
    // Flushes the data to the disk and closes the file; false when anything failed on the way.
    bool finish();

private:
    void close();

    QString m_path;
    int m_permissions = 0600;
    bool m_failed = false;
#ifdef _WIN32
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};

// Renames `from` to `to` in the same folder tree, replacing a file or link that is there. The
// replacement is atomic: a reader of `to` sees the old file or the new one, never a mix or nothing.
// POSIX: syncFolder on the parent makes the new name durable; Windows writes the rename through.
bool replaceFile(const QString& from, const QString& to);

// replaceFile for a target that may be a running program. Windows refuses to replace or remove the
// file of a running program but lets it be renamed: there, when the replacement is refused, the target
// moves to `aside` (a free name in the same file system) and `from` into its place, and the old file
// stays at `aside` until its program ends. For that moment `to` is missing, which the caller must be
// able to recover from. POSIX: replaceFile, as a running program's file can be replaced there.
bool replaceProgramFile(const QString& from, const QString& to, const QString& aside);

// Removes a file or link (never what a link points to).
bool removeFile(const QString& path);

// Makes a folder with `permissions` (POSIX); true also when a real folder (not a link) is there.
bool makeFolder(const QString& path, int permissions);
// Makes a new folder; false when anything is already there.
bool makeNewFolder(const QString& path, int permissions);
// Makes every folder on the way to `relative` (a '/'-separated path below `root`, its last component
// excluded) with makeFolder: each one, new or found, must be a real folder, never a link.
inline bool makeParentFolders(const QString& root, const QString& relative, int permissions = 0755)
{
    const QStringList parts = relative.split(QLatin1Char('/'));
    QString path = root;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        path += QLatin1Char('/') + parts[i];
        if (!makeFolder(path, permissions))
            return false;
    }
    return true;
}

// Makes the names in a folder (renames, new files) durable. Windows: a no-op, as its renames are
// written through already.
bool syncFolder(const QString& path);

// A second name for an existing file: a hard link where the file system has them, otherwise a copy
// flushed to the disk (a symbolic link is copied as a link on POSIX).
bool keepCopy(const QString& from, const QString& to);

// Makes a symbolic link at `path` whose text is `target`. Windows: always false (making links needs a
// privilege there, and nothing the program installs is one).
bool makeLink(const QString& target, const QString& path);

// Whether `name`, one component of a path, is short enough for the file system: POSIX counts the
// bytes of its on-disk form, Windows its UTF-16 code units; 255 either way.
bool nameFits(const QString& name);

// Appends `bytes` to a file, made with mode 0600 (POSIX) when missing; never through a link.
bool appendToFile(const QString& path, const QByteArray& bytes);
} // namespace FileSystem
