#include "UpdateService.h"

#include "HttpRequest.h"

#include <QDateTime>
#include <utility>

UpdateService::UpdateService(QString documentUrl, QString currentVersion)
    : m_documentUrl(std::move(documentUrl)), m_currentVersion(std::move(currentVersion))
{}

QString UpdateService::headerText() const
{
    return QStringLiteral("User-Agent: Vantrel/") + m_currentVersion;
}

UpdateService::Fetched UpdateService::fetchDocument() const
{
    // The body is collected here rather than by HttpRequest's own cap, so that a document beyond the
    // parser's limit is told apart from a broken connection: it is a wrong answer, not a network fault.
    QByteArray body;
    bool tooLarge = false;
    HttpOutcome outcome;
    HttpOptions options;
    options.outcome = &outcome;
    options.receiveBody = [&body, &tooLarge](const char* data, qint64 size) {
        if (body.size() + size > UpdateDocument::maxTextBytes) {
            tooLarge = true;
            return false;
        }
        body.append(data, size);
        return true;
    };
    HttpRequest(m_documentUrl, headerText(), options);

    Fetched fetched;
    const auto notADocument = [](const QString& why) {
        return QStringLiteral("更新服务器的回答不是有效的更新信息（%1），请稍后再试或联系软件作者。")
            .arg(why);
    };
    const auto httpError = [](long status) {
        return QStringLiteral("更新服务器返回了错误（HTTP %1），请稍后再试。").arg(status);
    };
    if (tooLarge) {
        fetched.errorMessage =
            outcome.status == 200 || outcome.status == 0
                ? notADocument(
                      QStringLiteral("更新信息过大（超过 %1 字节）").arg(UpdateDocument::maxTextBytes))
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
        fetched.errorMessage = notADocument(why);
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
    announcement.text = *found;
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
    for (const UpdateVersion& entry : versions) {
        text += QStringLiteral("ver:") + entry.version + QStringLiteral(" Build:") +
                formatBuildTime(entry.updateTime, locale, zone) + QStringLiteral("\r\n") + entry.updateLog +
                QStringLiteral("\r\n");
    }
    return text;
}
