#include "DataFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString temporaryPrefix = QStringLiteral(".vantrel-write-");
const QString temporarySuffix = QStringLiteral(".partial");
constexpr int temporaryRandomDigits = 16;

QMutex hookMutex;
std::function<void(const QString&)> writeHook;

// Temporary files of writes under way in this process: the clean-up of leftovers must not take them.
QMutex inFlightMutex;
QSet<QString> inFlight; // file names; their random part makes them unique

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
    return directory + QLatin1Char('/') + temporaryPrefix +
           QStringLiteral("%1").arg(random, temporaryRandomDigits, 16, QLatin1Char('0')) + temporarySuffix;
}

bool writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// Opens a new temporary file beside the target; -1 when the folder refuses it.
int createTemporaryFile(const QString& directory, QString& temporaryPath)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporaryPath = temporaryPathIn(directory);
        markInFlight(temporaryPath, true);
        const int fd = ::open(QFile::encodeName(temporaryPath).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0)
            return fd;
        const int error = errno;
        markInFlight(temporaryPath, false);
        if (error != EEXIST)
            return -1;
    }
    return -1;
}

void callHook(const QString& temporaryPath)
{
    std::function<void(const QString&)> hook;
    {
        QMutexLocker locker(&hookMutex);
        hook = writeHook;
    }
    if (hook)
        hook(temporaryPath);
}

// Reads a regular file that is already open to its end; std::nullopt on a read error.
std::optional<QByteArray> readOpenFile(int fd, const struct stat& info)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (got == 0)
            return bytes;
        bytes.append(buffer, qsizetype(got));
    }
}

// Opens a regular file for reading without following a symbolic link in its last component (and
// without blocking on a FIFO); -1 otherwise.
int openRegularFile(const QString& path, struct stat& info)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}
} // namespace

bool writeFileAtomically(const QString& path, const QByteArray& data)
{
    const QFileInfo target(path);
    const QByteArray encodedPath = QFile::encodeName(target.absoluteFilePath());
    struct stat existing;
    mode_t mode = 0600;
    if (::lstat(encodedPath.constData(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            return false;
        if (S_ISREG(existing.st_mode))
            mode = existing.st_mode & 07777;
    }

    QString temporaryPath;
    const int fd = createTemporaryFile(target.absolutePath(), temporaryPath);
    if (fd < 0)
        return false;
    const QByteArray encodedTemporary = QFile::encodeName(temporaryPath);
    bool ok = writeAll(fd, data.constData(), data.size());
    if (ok && mode != 0600)
        ok = ::fchmod(fd, mode) == 0;
    // Data that is not on the disk before the rename could leave an empty file after a power cut.
    ok = ok && ::fdatasync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) {
        callHook(temporaryPath);
        ok = ::rename(encodedTemporary.constData(), encodedPath.constData()) == 0;
    }
    if (!ok)
        ::unlink(encodedTemporary.constData());
    markInFlight(temporaryPath, false);
    return ok;
}

QByteArray readFileBytes(const QString& path)
{
    struct stat info;
    const int fd = openRegularFile(path, info);
    if (fd < 0)
        return {};
    std::optional<QByteArray> bytes = readOpenFile(fd, info);
    ::close(fd);
    return bytes ? *bytes : QByteArray();
}

std::optional<QByteArray> readFileForRewrite(const QString& path)
{
    struct stat link;
    if (::lstat(QFile::encodeName(path).constData(), &link) != 0)
        return errno == ENOENT ? std::optional<QByteArray>(QByteArray()) : std::nullopt;
    if (S_ISLNK(link.st_mode))
        return QByteArray(); // not followed; the write replaces the link
    struct stat info;
    const int fd = openRegularFile(path, info);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> bytes = readOpenFile(fd, info);
    ::close(fd);
    return bytes;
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
    const auto sweep = [&removed](const QString& folder, auto& sweepRef, int depth) -> void {
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries) {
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
