#include "updater/TrustedKeys.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Only the owner (this user) or root may be able to change what the updater trusts.
bool safelyOwned(const struct stat& info)
{
    return (info.st_uid == ::geteuid() || info.st_uid == 0) && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}
} // namespace

std::optional<QByteArray> TrustedKeys::readLocalKeyFile(const QString& programDirectory, const QString& path,
                                                        QString* refusal)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat folder
    {
    };
    struct stat file
    {
    };
    if (::lstat(native.constData(), &file) != 0)
        return std::nullopt;
    if (::stat(QFile::encodeName(programDirectory).constData(), &folder) != 0 || !safelyOwned(folder)) {
        *refusal = QStringLiteral("local key ignored: the program directory can be written by other users");
        return std::nullopt;
    }
    if (!S_ISREG(file.st_mode) || !safelyOwned(file) || file.st_size > 16 * 1024) {
        *refusal =
            QStringLiteral("local key ignored: not a regular file of this user, or writable by others");
        return std::nullopt;
    }
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray pem(int(file.st_size), Qt::Uninitialized);
    const ssize_t read = ::read(fd, pem.data(), std::size_t(pem.size()));
    ::close(fd);
    // A file that changed size while it was read is no key.
    return read == file.st_size ? pem : QByteArray();
}
