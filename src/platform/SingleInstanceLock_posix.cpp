#include "SingleInstanceLock.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// The lock file lives in the user's runtime folder, so users do not share locks and the folder is
// private to the user.
QString lockFilePath(const QString& key)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QStringLiteral("/vantrel-") + key + QStringLiteral(".lock");
}
} // namespace

SingleInstanceLock::~SingleInstanceLock()
{
    release();
}

bool SingleInstanceLock::tryAcquire(const QString& key)
{
    release();
    const QByteArray path = QFile::encodeName(lockFilePath(key));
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
