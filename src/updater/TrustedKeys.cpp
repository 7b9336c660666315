#include "TrustedKeys.h"

#include "PackageVerifier.h"
#include "UpdaterPaths.h"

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

QByteArray TrustedKeys::releaseKey()
{
    return QByteArray::fromBase64(QByteArrayLiteral(VANTREL_RELEASE_PUBLIC_KEY));
}

bool TrustedKeys::localKeyFileEnabled()
{
#if VANTREL_UPDATER_LOCAL_KEY
    return true;
#else
    return false;
#endif
}

QList<QByteArray> TrustedKeys::load(const QString& programDirectory, QString* note)
{
    QList<QByteArray> keys;
    if (releaseKey().size() == 32)
        keys.append(releaseKey());
    auto say = [note](const QString& text) {
        if (note)
            *note = text;
    };
    say(QStringLiteral("only the release key is trusted"));
    if (!localKeyFileEnabled())
        return keys;

    const QString path = programDirectory + QLatin1Char('/') + UpdaterPaths::localKeyFile;
    const QByteArray native = QFile::encodeName(path);
    struct stat folder
    {
    };
    struct stat file
    {
    };
    if (::lstat(native.constData(), &file) != 0)
        return keys;
    if (::stat(QFile::encodeName(programDirectory).constData(), &folder) != 0 || !safelyOwned(folder)) {
        say(QStringLiteral("local key ignored: the program directory can be written by other users"));
        return keys;
    }
    if (!S_ISREG(file.st_mode) || !safelyOwned(file) || file.st_size > 16 * 1024) {
        say(QStringLiteral("local key ignored: not a regular file of this user, or writable by others"));
        return keys;
    }
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return keys;
    QByteArray pem(int(file.st_size), Qt::Uninitialized);
    const ssize_t read = ::read(fd, pem.data(), std::size_t(pem.size()));
    ::close(fd);
    const std::optional<QByteArray> key = read == file.st_size ? ed25519KeyFromPem(pem) : std::nullopt;
    if (!key) {
        say(QStringLiteral("local key ignored: not an Ed25519 public key"));
        return keys;
    }
    if (!keys.contains(*key))
        keys.append(*key);
    say(QStringLiteral("the release key and the local key file are trusted"));
    return keys;
}
