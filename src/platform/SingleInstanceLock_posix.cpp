#include "platform/InstanceFiles_posix.h"
#include "platform/SingleInstanceLock.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

QString instanceFilePath(const QString& key, const QString& suffix)
{
    // In the user's runtime folder, so users do not share them and the folder is private to the user.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QStringLiteral("/vantrel-") + key + suffix;
}

SingleInstanceLock::~SingleInstanceLock()
{
    release();
}

bool SingleInstanceLock::tryAcquire(const QString& key)
{
    release();
    const QByteArray path = QFile::encodeName(instanceFilePath(key, QStringLiteral(".lock")));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    // flock locks belong to the open file description: the kernel drops them when the process dies.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_handle = fd;
    return true;
}

void SingleInstanceLock::release()
{
    if (m_handle >= 0) {
        ::close(m_handle);
        m_handle = -1;
    }
}
