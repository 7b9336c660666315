#include "UpdateLog.h"

#include "AppPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <fcntl.h>
#include <unistd.h>

void UpdateLog::write(const QString& line)
{
    const QString dataDir = AppPaths::dataDirectory();
    if (!QDir(dataDir).exists())
        AppPaths::createDataDirectory();
    const QByteArray text = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8() + ' ' +
                            QString(line).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8() + '\n';
    const QByteArray path = QFile::encodeName(dataDir + QStringLiteral("/update.log"));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    [[maybe_unused]] const ssize_t written = ::write(fd, text.constData(), std::size_t(text.size()));
    ::close(fd);
}

QString UpdateLog::safeUrl(const QString& url)
{
    const QUrl parsed(url);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return QStringLiteral("(invalid address)");
    return parsed.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}
