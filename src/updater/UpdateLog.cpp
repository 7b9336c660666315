/*
 * Appends one line, stamped with UTC time, to update.log in the data directory, creating the
 * directory first when it is missing. safeUrl reduces an address to its scheme, host, port and
 * path before it is logged.
 */
#include "updater/UpdateLog.h"

#include "common/AppPaths.h"
#include "common/FileSystem.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QUrl>

void UpdateLog::write(const QString& line)
{
    const QString dataDir = AppPaths::dataDirectory();
    if (!QDir(dataDir).exists())
        AppPaths::createDataDirectory();
    // Newlines are replaced by spaces so that each entry stays on one line of the log. The time
    // comes first, in ISO 8601 form.
    const QByteArray text = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8() + ' ' +
                            QString(line).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8() + '\n';
    FileSystem::appendToFile(dataDir + QStringLiteral("/update.log"), text);
}

QString UpdateLog::safeUrl(const QString& url)
{
    const QUrl parsed(url);
    // An address that does not parse or has no host is replaced by a fixed placeholder, so its raw
    // text never reaches the log.
    if (!parsed.isValid() || parsed.host().isEmpty())
        return QStringLiteral("(invalid address)");
    return parsed.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}
