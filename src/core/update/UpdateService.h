#pragma once

#include "UpdateDocument.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QTimeZone>

// The answer of a version check.
struct VersionCheck
{
    bool success = false;
    QString errorMessage; // when not successful: what went wrong, in words for the user
    bool hasNewVersion = false;
    // The versions newer than the running one, in the document's order.
    QList<UpdateVersion> versions;
    // Whether the service asks the background worker to run its check in this cycle.
    bool backgroundCheck = false;
};

struct Announcement
{
    bool success = false;
    QString text;         // the announcement, when successful
    QString errorMessage; // otherwise
};

// The client of the update service: a static update document (see UpdateDocument.h) at one address.
// Every question is one GET of that document through HttpRequest, so the answer is always fresh. The
// calls block the calling thread; a transfer ends early when the calling QThread is asked to stop.
class UpdateService
{
public:
    UpdateService(QString documentUrl, QString currentVersion);

    const QString& documentUrl() const { return m_documentUrl; }
    const QString& currentVersion() const { return m_currentVersion; }

    // A new version exists when latestVersion is newer than the running version; the list holds the
    // entries newer than it. Fails when the service cannot be reached, answers with anything but
    // HTTP 200, or the answer is not an update document.
    VersionCheck checkVersion() const;

    // The announcement published under `name`. `version` names the asking program's version; a static
    // document has one text per name for every version.
    Announcement fetchAnnouncement(const QString& name, const QString& version) const;

    // The header text of the service's requests: it names this program as the user agent.
    QString headerText() const;

private:
    struct Fetched
    {
        std::optional<UpdateDocument> document;
        QString errorMessage;
    };
    Fetched fetchDocument() const;

    QString m_documentUrl;
    QString m_currentVersion;
};

// The release time of a version for display. A text of exactly 10 characters is seconds since
// 1970-01-01 00:00:00 UTC shown in UTC+8 whatever the machine's zone, as "yyyy-MM-dd HH:mm:ss" when
// `locale` uses a 24-hour clock and "yyyy-MM-dd hh:mm:ss" (1 to 12, no AM/PM) when it does not. Any
// other text is milliseconds since the epoch shown in `zone` as "yyyy-MM-dd HH:mm:ss". A text that is
// not such a number is returned as it is.
QString formatBuildTime(const QString& updateTime, const QLocale& locale = QLocale::system(),
                        const QTimeZone& zone = QTimeZone::systemTimeZone());

// True when `locale` writes times with a 24-hour clock (its time format has no AM/PM marker).
bool usesTwentyFourHourClock(const QLocale& locale);

// The text that lists versions for the user: per entry "ver:" version " Build:" release time CR LF,
// the update log, CR LF, all entries in order.
QString versionText(const QList<UpdateVersion>& versions, const QLocale& locale = QLocale::system(),
                    const QTimeZone& zone = QTimeZone::systemTimeZone());
