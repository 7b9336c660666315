#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// The update service's document: one static JSON text (UTF-8) that any web server can serve.
//
//   {
//     "latestVersion": "1.2.0",
//     "versions": [
//       {"version": "1.2.0", "updateType": 0, "updateTime": "1723999999", "updateLog": "...",
//        "packages": {"linux-x86_64": {"url": "https://...", "size": 123, "sha256": "<64 hex>",
//                                      "signature": "<base64 of the 64-byte Ed25519 signature>"}}}
//     ],
//     "announcements": {"软件公告": "..."},
//     "backgroundCheck": true
//   }
//
// Required: latestVersion (a version text), versions (an array, possibly empty) and in every entry
// version, updateType (an integer), updateTime (text; a non-negative integer is taken as its decimal
// text) and updateLog (text). Optional: announcements (an object of texts, default empty),
// backgroundCheck (true or false, default false), per entry packages (an object keyed by platform).
// A package names where its archive is (an http or https URL), its exact size in bytes, its SHA-256
// in hex and the detached Ed25519 signature of packageStatement() in Base64. Unknown members are
// ignored, so the service can grow.
//
// parse never throws, and a hostile text (huge, deeply nested, wrong types, missing members, absurd
// numbers) gives an error text rather than a crash or a long computation.

// A version text is one or more decimal numbers separated by full stops ("1.10.0"). Versions are
// compared part by part as numbers, missing parts counting as 0: "1.10.0" > "1.9.0", "1.2" == "1.2.0".
bool isValidVersion(const QString& version);
// Negative, zero or positive as a is older than, the same as or newer than b. Both must be valid.
int compareVersions(const QString& a, const QString& b);

struct UpdatePackage
{
    QString url;
    qint64 size = 0;
    QByteArray sha256;    // 32 bytes
    QByteArray signature; // 64 bytes
};

struct UpdateVersion
{
    QString version;
    int updateType = 0; // 1 mandatory, 0 optional, other values: no action
    QString updateTime;
    QString updateLog;
    QMap<QString, UpdatePackage> packages; // keyed by platform ("linux-x86_64", "windows-x86_64"...)
};

struct UpdateDocument
{
    // Limits of what parse accepts.
    static constexpr qsizetype maxTextBytes = 4 * 1024 * 1024;
    static constexpr int maxDepth = 32;
    static constexpr qsizetype maxVersions = 10'000;
    // The largest package a document may announce.
    static constexpr qint64 maxPackageBytes = qint64(1) << 30;

    QString latestVersion;
    QList<UpdateVersion> versions; // in the document's order
    QMap<QString, QString> announcements;
    bool backgroundCheck = false;

    // The document in utf8, or nothing with *error set to a short Chinese explanation of what is
    // wrong (which member, what was expected).
    static std::optional<UpdateDocument> parse(const QByteArray& utf8, QString* error = nullptr);

    // The entries newer than `current`, in the document's order.
    QList<UpdateVersion> versionsNewerThan(const QString& current) const;
    // The entry with the highest version (the first of equal ones), or null when there is none.
    const UpdateVersion* newestVersion() const;
    // The entry an update from `installed` installs: the newest one, when it is newer than `installed`;
    // null when there is nothing to install. The program asks this before it hands over to the updater,
    // and the updater installs it, so that both decide alike.
    const UpdateVersion* updateTarget(const QString& installed) const;
};

// The platform name of this build in packages: "<system>-<architecture>", for example
// "linux-x86_64" or "windows-x86_64".
QString currentPackagePlatform();

// The exact bytes that a package's signature signs: the platform, version, size and SHA-256 (hex) of
// the archive, one "name: value" line each after a fixed first line. Signing this statement rather
// than the bare archive binds the archive to its version and platform, so that an old signed archive
// cannot be offered as a newer version or for another platform.
QByteArray packageStatement(const QString& platform, const QString& version, qint64 size,
                            const QByteArray& sha256);
