#include "core/release/UpdateService.h"

#include "common/HttpRequest.h"

#include <QDateTime>
#include <utility>

namespace {
// The start of `log`: at most `maxLines` lines and `maxChars` characters, with "……" appended when
// anything was cut. Never splits a surrogate pair or a CR LF.
QString logExcerpt(const QString& log, int maxLines, qsizetype maxChars)
{
    qsizetype end = 0;
    int lines = 1;
    while (end < log.size() && end < maxChars) {
        // A line break that ends the text starts no further line.
        if (log.at(end) == QLatin1Char('\n') && end + 1 < log.size() && ++lines > maxLines)
            break;
        ++end;
    }
    if (end >= log.size())
        return log;
    // The cut falls before a line break's CR and never between the halves of a surrogate pair.
    while (end > 0 && (log.at(end - 1) == QLatin1Char('\r') || log.at(end - 1).isHighSurrogate()))
        --end;
    return log.left(end) + leftOutMark;
}
} // namespace

UpdateService::UpdateService(QString documentUrl, QString currentVersion, QString platform)
    : m_documentUrl(std::move(documentUrl)), m_currentVersion(std::move(currentVersion)),
      m_platform(std::move(platform))
{}

QString UpdateService::headerText() const
{
    return QStringLiteral("User-Agent: Vantrel/") + m_currentVersion;
}

QString UpdateService::documentTooLargeMessage()
{
    return QStringLiteral(
               "更新服务器发来的更新信息过大（超过 %1 MB），已停止读取。请稍后再试或联系软件作者。")
        .arg(UpdateDocument::maxTextBytes / (1024 * 1024));
}

UpdateService::Fetched UpdateService::fetchDocument() const
{
    // A document beyond the parser's limit is refused as soon as it is announced or received, and told
    // apart from a broken connection: it is a wrong answer, not a network fault.
    HttpOutcome outcome;
    HttpOptions options;
    options.outcome = &outcome;
    options.maxBodyBytes = UpdateDocument::maxTextBytes;
    const QByteArray body = HttpRequest(m_documentUrl, headerText(), options);

    Fetched fetched;
    const auto httpError = [](long status) {
        return QStringLiteral("更新服务器返回了错误（HTTP %1），请稍后再试。").arg(status);
    };
    if (outcome.bodyTooLarge) {
        fetched.errorMessage = outcome.status == 200 || outcome.status == 0 ? documentTooLargeMessage()
                                                                            : httpError(outcome.status);
        return fetched;
    }
    if (!outcome.ok) {
        fetched.errorMessage =
            QStringLiteral("无法连接更新服务器（%1），请检查网络连接后再试。").arg(outcome.error);
        return fetched;
    }
    if (outcome.status != 200) {
        fetched.errorMessage = httpError(outcome.status);
        return fetched;
    }
    QString why;
    fetched.document = UpdateDocument::parse(body, &why);
    if (!fetched.document)
        fetched.errorMessage =
            QStringLiteral("更新服务器的回答不是有效的更新信息（%1），请稍后再试或联系软件作者。").arg(why);
    return fetched;
}

VersionCheck UpdateService::checkVersion() const
{
    VersionCheck check;
    Fetched fetched = fetchDocument();
    if (!fetched.document) {
        check.errorMessage = fetched.errorMessage;
        return check;
    }
    check.success = true;
    check.hasNewVersion = compareVersions(fetched.document->latestVersion, m_currentVersion) > 0;
    check.versions = fetched.document->versionsNewerThan(m_currentVersion);
    check.backgroundCheck = fetched.document->backgroundCheck;
    if (const UpdateVersion* target = fetched.document->updateTarget(m_currentVersion)) {
        check.updateTarget = target->version;
        check.updateTargetHasPackage = target->packages.contains(m_platform);
    }
    return check;
}

Announcement UpdateService::fetchAnnouncement(const QString& name, const QString& version) const
{
    // A static document carries one text per name; the version is part of the question so that a
    // service that answers per version could be put in its place.
    Q_UNUSED(version);
    Announcement announcement;
    Fetched fetched = fetchDocument();
    if (!fetched.document) {
        announcement.errorMessage = fetched.errorMessage;
        return announcement;
    }
    const auto found = fetched.document->announcements.constFind(name);
    if (found == fetched.document->announcements.cend()) {
        announcement.errorMessage = QStringLiteral("更新信息中没有名为“%1”的公告。").arg(name);
        return announcement;
    }
    announcement.success = true;
    announcement.text = logExcerpt(*found, announcementMaxLines, announcementMaxChars);
    return announcement;
}

bool usesTwentyFourHourClock(const QLocale& locale)
{
    // Qt's formats mark the 12-hour clock with "a"/"A" ("AP", "ap"); a literal in quotes never holds
    // the marker in the locales' short time formats.
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    return !format.contains(QLatin1Char('a'), Qt::CaseInsensitive);
}

namespace {
bool isDecimal(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}
} // namespace

QString formatBuildTime(const QString& updateTime, const QLocale& locale, const QTimeZone& zone)
{
    // Milliseconds beyond 19 digits do not fit; QDateTime's range is far smaller anyway.
    if (!isDecimal(updateTime) || updateTime.size() > 18)
        return updateTime;
    const qint64 number = updateTime.toLongLong();

    if (updateTime.size() == 10) {
        // Seconds counted from the epoch as it reads in UTC+8, whatever the machine's zone.
        const QDateTime shown = QDateTime(QDate(1970, 1, 1), QTime(8, 0), QTimeZone::utc()).addSecs(number);
        const QTime time = shown.time();
        int hour = time.hour();
        if (!usesTwentyFourHourClock(locale)) {
            hour %= 12;
            if (hour == 0)
                hour = 12;
        }
        return shown.date().toString(QStringLiteral("yyyy-MM-dd ")) + twoDigits(hour) + QLatin1Char(':') +
               twoDigits(time.minute()) + QLatin1Char(':') + twoDigits(time.second());
    }

    const QDateTime shown = QDateTime::fromMSecsSinceEpoch(number, zone);
    if (!shown.isValid() || shown.date().year() > 9999)
        return updateTime;
    return shown.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString versionText(const QList<UpdateVersion>& versions, const QLocale& locale, const QTimeZone& zone)
{
    QString text;
    for (qsizetype i = 0; i < versions.size(); ++i) {
        if (i == VersionTextLimits::versions || text.size() >= VersionTextLimits::chars) {
            text += leftOutMark + QStringLiteral("\r\n");
            break;
        }
        const UpdateVersion& entry = versions.at(i);
        // A release time that is not a number is shown as it is, so it is cut like a log.
        text += QStringLiteral("ver:") + entry.version + QStringLiteral(" Build:") +
                logExcerpt(formatBuildTime(entry.updateTime, locale, zone), 1, 100) + QStringLiteral("\r\n");
        const qsizetype room = qMax<qsizetype>(VersionTextLimits::chars - text.size(), 0);
        text += logExcerpt(entry.updateLog, VersionTextLimits::logLines,
                           qMin<qsizetype>(VersionTextLimits::logChars, room)) +
                QStringLiteral("\r\n");
    }
    return text;
}
