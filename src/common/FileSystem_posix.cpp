/*
 * POSIX form of the FileSystem operations. Every path goes to the system calls as the bytes from
 * QFile::encodeName, and a final link is either reported by lstat or refused by O_NOFOLLOW and
 * O_EXCL rather than followed. NewFile holds one descriptor from create through write to finish,
 * which applies the exact mode, syncs and closes. replaceFile is a bare rename, so callers pair it
 * with syncFolder on the parent to make the new name durable.
 */
#include "common/FileSystem.h"

#include <QFile>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}
} // namespace

FileSystem::Kind FileSystem::kindOf(const QString& path)
{
    struct stat info
    {
    };
    // lstat describes a link itself, not its target; any errno other than ENOENT (EACCES, ENOTDIR
    // ...) gives Unknown.
    if (::lstat(native(path).constData(), &info) != 0)
        return errno == ENOENT ? Kind::Missing : Kind::Unknown;
    if (S_ISREG(info.st_mode))
        return Kind::File;
    if (S_ISDIR(info.st_mode))
        return Kind::Folder;
    if (S_ISLNK(info.st_mode))
        return Kind::Link;
    return Kind::Other;
}

std::optional<int> FileSystem::permissionsOf(const QString& path)
{
    struct stat info
    {
    };
    if (::lstat(native(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    // The mask drops the file-type bits but keeps setuid, setgid and sticky: st_mode 0100755 gives
    // 0755.
    return int(info.st_mode & 07777);
}

std::optional<QByteArray> FileSystem::readRegularFile(const QString& path, qint64 maxBytes)
{
    // O_NONBLOCK: a FIFO planted at the path must not block the reader.
    const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat info
    {
    };
    // fstat checks the file that was actually opened, so swapping the name after open changes
    // nothing; the early size test only spares a read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || (maxBytes >= 0 && info.st_size > maxBytes)) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        bytes.append(buffer, qsizetype(got));
        // This is checked again because the file can grow while it is read: with maxBytes 10 and a
        // stat size of 8, a file that has reached 12 bytes is still refused.
        if (maxBytes >= 0 && bytes.size() > maxBytes) {
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return bytes;
}

FileSystem::NewFile::~NewFile()
{
    close();
}

void FileSystem::NewFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

FileSystem::NewFile::Created FileSystem::NewFile::create(const QString& path, int permissions)
{
    close();
    m_path = path;
    m_permissions = permissions;
    m_failed = false;
    // With O_CREAT and O_EXCL, any existing name, a dangling link included, fails with EEXIST and
    // so becomes NameTaken.
    m_fd = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                  mode_t(permissions));
    if (m_fd >= 0)
        return Created::Ok;
    return errno == EEXIST ? Created::NameTaken : Created::Failed;
}

bool FileSystem::NewFile::write(const char* data, qint64 size)
{
    // After one failed write every later write is refused, so the file never gets a gap, and
    // finish reports the failure.
    if (m_fd < 0 || m_failed)
        return false;
    while (size > 0) {
        // write may take only part of the data; the loop advances past what was written and
        // retries on EINTR.
        const ssize_t written = ::write(m_fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            m_failed = true;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

bool FileSystem::NewFile::finish()
{
    if (m_fd < 0)
        return false;
    bool ok = !m_failed;
    // The umask may have narrowed the mode given to open.
    if (ok && m_permissions != 0600)
        ok = ::fchmod(m_fd, mode_t(m_permissions)) == 0;
    // Data that is not on the disk before a rename could leave an empty file after a power cut.
    ok = ok && ::fsync(m_fd) == 0;
    // The descriptor is closed even when an earlier step failed; a failed close also fails finish.
    ok = (::close(m_fd) == 0) && ok;
    m_fd = -1;
    return ok;
}

bool FileSystem::replaceFile(const QString& from, const QString& to)
{
    return ::rename(native(from).constData(), native(to).constData()) == 0;
}

bool FileSystem::removeFile(const QString& path)
{
    return ::unlink(native(path).constData()) == 0;
}

bool FileSystem::makeFolder(const QString& path, int permissions)
{
    if (::mkdir(native(path).constData(), mode_t(permissions)) != 0 && errno != EEXIST)
        return false;
    // EEXIST is accepted only if lstat then finds a real folder, so a link to a folder gives
    // false.
    return kindOf(path) == Kind::Folder;
}

bool FileSystem::makeNewFolder(const QString& path, int permissions)
{
    return ::mkdir(native(path).constData(), mode_t(permissions)) == 0;
}

bool FileSystem::syncFolder(const QString& path)
{
    // Syncing the folder's descriptor makes the renames and new names in it durable.
    const int fd = ::open(native(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool FileSystem::keepCopy(const QString& from, const QString& to)
{
    if (::link(native(from).constData(), native(to).constData()) == 0)
        return true;
    struct stat info
    {
    };
    if (::lstat(native(from).constData(), &info) != 0)
        return false;
    if (S_ISLNK(info.st_mode)) {
        QByteArray target(4096, Qt::Uninitialized);
        const ssize_t length =
            ::readlink(native(from).constData(), target.data(), std::size_t(target.size()));
        // readlink adds no terminator, so left(length) cuts out the link's text.
        return length > 0 && ::symlink(target.left(length).constData(), native(to).constData()) == 0;
    }
    // Only a regular file is copied; the copy is then reopened so that fsync puts it on the disk.
    if (!S_ISREG(info.st_mode) || !QFile::copy(from, to))
        return false;
    const int fd = ::open(native(to).constData(), O_RDONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

bool FileSystem::makeLink(const QString& target, const QString& path)
{
    return ::symlink(native(target).constData(), native(path).constData()) == 0;
}

bool FileSystem::appendToFile(const QString& path, const QByteArray& bytes)
{
    const int fd =
        ::open(native(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const ssize_t written = ::write(fd, bytes.constData(), std::size_t(bytes.size()));
    ::close(fd);
    // A short write counts as a failure; it is not retried.
    return written == bytes.size();
}

bool FileSystem::nameFits(const QString& name)
{
    // This counts bytes, not characters: 128 characters of two bytes each make 256 bytes, which do
    // not fit.
    return native(name).size() <= NAME_MAX;
}

bool FileSystem::replaceProgramFile(const QString& from, const QString& to, const QString&)
{
    // aside is unused here, because a rename replaces the name while a running program keeps its
    // open file.
    return replaceFile(from, to);
}
