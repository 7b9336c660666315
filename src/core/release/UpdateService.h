#pragma once

#include "core/release/UpdateDocument.h"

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
    // The version an update would install (UpdateDocument::updateTarget), empty when there is none, and
    // whether it has a package for this system's platform: without one the updater cannot install it.
    QString updateTarget;
    bool updateTargetHasPackage = false;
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
    // `platform` names this system in the documents' packages.
    UpdateService(QString documentUrl, QString currentVersion, QString platform = currentPackagePlatform());

    const QString& documentUrl() const { return m_documentUrl; }
    const QString& currentVersion() const { return m_currentVersion; }
    const QString& platform() const { return m_platform; }

    // A new version exists when latestVersion is newer than the running version; the list holds the
    // entries newer than it. Fails when the service cannot be reached, answers with anything but
    // HTTP 200, or the answer is not an update document.
    VersionCheck checkVersion() const;

    // The announcement published under `name`. `version` names the asking program's version; a static
    // document has one text per name for every version. The text is for a panel of the home page: one
    // longer than announcementMaxLines lines or announcementMaxChars characters is cut there, with "……".
    Announcement fetchAnnouncement(const QString& name, const QString& version) const;

    // The header text of the service's requests: it names this program as the user agent.
    QString headerText() const;

    static constexpr int announcementMaxLines = 30;
    static constexpr int announcementMaxChars = 2000;

    // The error message of a document longer than UpdateDocument::maxTextBytes.
    static QString documentTooLargeMessage();

private:
    struct Fetched
    {
        std::optional<UpdateDocument> document;
        QString errorMessage;
    };
    Fetched fetchDocument() const;

    QString m_documentUrl;
    QString m_currentVersion;
    QString m_platform;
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
// the update log, CR LF, entries in the order the service lists them.
//
// The text is read in a dialog and sent in a push message, so it holds a bounded part of what a document
// may carry: at most VersionTextLimits::versions entries, each log cut after VersionTextLimits::logLines
// lines or VersionTextLimits::logChars characters, and no further entry once the text holds
// VersionTextLimits::chars characters. Where anything was left out, "……" stands in its place: at the end
// of a cut log, and on a line of its own after the last entry shown when entries were left out.
namespace VersionTextLimits {
inline constexpr int versions = 10;
inline constexpr int logLines = 30;
inline constexpr int logChars = 2000;
inline constexpr int chars = 8000;
} // namespace VersionTextLimits
inline const QString leftOutMark = QStringLiteral("……");

QString versionText(const QList<UpdateVersion>& versions, const QLocale& locale = QLocale::system(),
                    const QTimeZone& zone = QTimeZone::systemTimeZone());
