/*
 * Turns the update document's JSON into an UpdateDocument and answers version questions about it.
 * parse caps the text size and nesting before nlohmann parses without exceptions. readVersion and
 * readPackage then walk the tree through one Reader, which turns any missing or mistyped member
 * into a Chinese message and keeps the first one. Versions are compared as digit strings of any
 * length, with leading zeros stripped by versionParts. packageStatement builds the exact bytes a
 * package signature must cover.
 */
#include "core/release/UpdateDocument.h"

#include "common/JsonNesting.h"

#include <QSysInfo>
#include <limits>
#include <nlohmann/json.hpp>

using json = nlohmann::json;

namespace {
QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A member name as an error message names it: a hostile document's names can be megabytes long.
QString shownName(const std::string& name)
{
    const QString text = fromUtf8(name);
    // Only the first 64 UTF-16 units of a long name reach a message, followed by an ellipsis.
    return text.size() <= 64 ? text : text.left(64) + QStringLiteral("…");
}

// Reads one member of an object into a typed value, or records why it cannot.
class Reader
{
public:
    // Stays empty until the first failure. parse reports this text.
    QString error;

    // Only the first message is kept, so a later failure cannot overwrite the real cause.
    // Returning false lets callers write `return reader.fail(...)`.
    bool fail(const QString& where, const QString& what)
    {
        if (error.isEmpty())
            error = where + QStringLiteral(" ") + what;
        return false;
    }

    const json* member(const json& object, const char* name, const QString& where, bool required)
    {
        const auto it = object.find(name);
        // A JSON null counts as absent. A null optional member is the same as an omitted one, and
        // a null required member reports "缺少".
        if (it == object.end() || it->is_null()) {
            if (required)
                fail(where, QStringLiteral("缺少 %1").arg(QLatin1String(name)));
            return nullptr;
        }
        return &*it;
    }

    bool text(const json& object, const char* name, const QString& where, QString* out)
    {
        const json* value = member(object, name, where, true);
        if (!value)
            return false;
        if (!value->is_string())
            return fail(where, QStringLiteral("的 %1 应为文本").arg(QLatin1String(name)));
        *out = fromUtf8(value->get_ref<const std::string&>());
        return true;
    }

    bool version(const json& object, const char* name, const QString& where, QString* out)
    {
        if (!text(object, name, where, out))
            return false;
        // The text check comes first, so a non-string version gets the type message rather than
        // the format message.
        if (!isValidVersion(*out))
            return fail(where, QStringLiteral("的 %1 不是版本号（如 1.2.0）").arg(QLatin1String(name)));
        return true;
    }
};

// Returns true for empty text; readPackage checks the length of 64 first.
bool isHex(const QString& text)
{
    for (const QChar c : text) {
        if (!(c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
              (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
            return false;
    }
    return true;
}

bool readPackage(Reader& reader, const json& value, const QString& where, UpdatePackage* out)
{
    if (!value.is_object())
        return reader.fail(where, QStringLiteral("应为对象"));
    if (!reader.text(value, "url", where, &out->url))
        return false;
    const QString lowerUrl = out->url.toLower();
    if (!lowerUrl.startsWith(QLatin1String("http://")) && !lowerUrl.startsWith(QLatin1String("https://")))
        return reader.fail(where, QStringLiteral("的 url 应为 http 或 https 地址"));

    const json* size = reader.member(value, "size", where, true);
    if (!size)
        return false;
    qint64 bytes = 0;
    // An unsigned value above the limit becomes -1, so a huge number is never cast to qint64 and
    // fails the range check below. Floats, strings and booleans leave bytes at 0 and fail the same
    // check. For example, 1073741824 (2^30) is accepted and 1073741825 is rejected.
    if (size->is_number_unsigned())
        bytes = size->get<std::uint64_t>() > std::uint64_t(UpdateDocument::maxPackageBytes)
                    ? -1
                    : qint64(size->get<std::uint64_t>());
    else if (size->is_number_integer())
        bytes = size->get<std::int64_t>();
    if (bytes <= 0 || bytes > UpdateDocument::maxPackageBytes)
        return reader.fail(
            where, QStringLiteral("的 size 应为 1 到 %1 之间的整数").arg(UpdateDocument::maxPackageBytes));
    out->size = bytes;

    QString sha256;
    if (!reader.text(value, "sha256", where, &sha256))
        return false;
    // 64 hex digits of either case decode to 32 bytes, the same form sha256OfFile returns. That
    // lets verifyPackageFile compare the two directly.
    if (sha256.size() != 64 || !isHex(sha256))
        return reader.fail(where, QStringLiteral("的 sha256 应为 64 位十六进制数"));
    out->sha256 = QByteArray::fromHex(sha256.toLatin1());

    QString signature;
    if (!reader.text(value, "signature", where, &signature))
        return false;
    // With AbortOnBase64DecodingErrors, a stray character fails decoding instead of being skipped.
    // Characters outside Latin-1 become '?' in toLatin1 and fail the same way.
    const auto decoded =
        QByteArray::fromBase64Encoding(signature.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != 64)
        return reader.fail(where, QStringLiteral("的 signature 应为 64 字节签名的 Base64 文本"));
    out->signature = decoded.decoded;
    return true;
}

bool readVersion(Reader& reader, const json& value, const QString& where, UpdateVersion* out)
{
    if (!value.is_object())
        return reader.fail(where, QStringLiteral("应为对象"));
    if (!reader.version(value, "version", where, &out->version))
        return false;

    const json* type = reader.member(value, "updateType", where, true);
    if (!type)
        return false;
    // is_number_integer is also true for unsigned numbers, so only floats and non-numbers fail
    // here.
    if (!type->is_number_integer())
        return reader.fail(where, QStringLiteral("的 updateType 应为整数"));
    // Any value other than 0 and 1 means "no action"; clamp so that a huge number stays one of those.
    if (type->is_number_unsigned())
        out->updateType = type->get<std::uint64_t>() > 1 ? 2 : int(type->get<std::uint64_t>());
    else
        out->updateType = type->get<std::int64_t>() < 0
                              ? -1
                              : (type->get<std::int64_t>() > 1 ? 2 : int(type->get<std::int64_t>()));

    const json* time = reader.member(value, "updateTime", where, true);
    if (!time)
        return false;
    // A number becomes its decimal text: 1723999999 gives "1723999999". A negative number or a
    // float fails.
    if (time->is_string())
        out->updateTime = fromUtf8(time->get_ref<const std::string&>());
    else if (time->is_number_unsigned())
        out->updateTime = QString::number(time->get<std::uint64_t>());
    else if (time->is_number_integer() && time->get<std::int64_t>() >= 0)
        out->updateTime = QString::number(time->get<std::int64_t>());
    else
        return reader.fail(where, QStringLiteral("的 updateTime 应为文本或非负整数"));

    if (!reader.text(value, "updateLog", where, &out->updateLog))
        return false;

    // Error paths name the platform, as in "versions[0].packages.linux-x86_64". One bad package
    // fails the whole document.
    if (const json* packages = reader.member(value, "packages", where, false)) {
        if (!packages->is_object())
            return reader.fail(where, QStringLiteral("的 packages 应为对象"));
        for (auto it = packages->begin(); it != packages->end(); ++it) {
            const QString platform = fromUtf8(it.key());
            UpdatePackage package;
            if (!readPackage(reader, it.value(), where + QStringLiteral(".packages.") + shownName(it.key()),
                             &package))
                return false;
            out->packages.insert(platform, package);
        }
    }
    return true;
}

// The numeric parts of a valid version, without leading zeros.
QList<QStringView> versionParts(const QString& version)
{
    // Leading zeros are stripped but one digit is kept: "01.002.00" gives "1", "2", "0".
    QList<QStringView> parts;
    for (QStringView part : QStringView(version).split(QLatin1Char('.'))) {
        while (part.size() > 1 && part.front() == QLatin1Char('0'))
            part = part.mid(1);
        parts.append(part);
    }
    return parts;
}
} // namespace

bool isValidVersion(const QString& version)
{
    // The 64-character cap also bounds the work in compareVersions.
    if (version.isEmpty() || version.size() > 64)
        return false;
    // Reset at each full stop. So "1..2" fails at the second stop, ".1" at the first, and "1." at
    // the end.
    bool partHasDigit = false;
    for (const QChar c : version) {
        if (c == QLatin1Char('.')) {
            if (!partHasDigit)
                return false;
            partHasDigit = false;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            partHasDigit = true;
        } else {
            return false;
        }
    }
    return partHasDigit;
}

int compareVersions(const QString& a, const QString& b)
{
    const QList<QStringView> left = versionParts(a);
    const QList<QStringView> right = versionParts(b);
    // Missing parts compare as "0", so "1.2" equals "1.2.0".
    const QStringView zero = u"0";
    for (qsizetype i = 0; i < qMax(left.size(), right.size()); ++i) {
        const QStringView l = i < left.size() ? left[i] : zero;
        const QStringView r = i < right.size() ? right[i] : zero;
        // Numbers of any length: the longer digit string (leading zeros gone) is the larger number.
        if (l.size() != r.size())
            return l.size() < r.size() ? -1 : 1;
        // Digit strings of equal length compare in the same order as the numbers they spell, so
        // "10" is below "19".
        if (const int order = l.compare(r); order != 0)
            return order < 0 ? -1 : 1;
    }
    return 0;
}

std::optional<UpdateDocument> UpdateDocument::parse(const QByteArray& utf8, QString* error)
{
    auto failed = [error](const QString& why) -> std::optional<UpdateDocument> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // Size, then nesting, then parsing: the parser never sees oversized or overly deep text.
    if (utf8.size() > maxTextBytes)
        return failed(QStringLiteral("更新信息过大（超过 %1 字节）").arg(maxTextBytes));
    if (jsonNestsDeeperThan(std::string_view(utf8.constData(), size_t(utf8.size())), maxDepth))
        return failed(QStringLiteral("更新信息嵌套过深"));
    // A null callback and allow_exceptions false make invalid JSON come back as a discarded value
    // instead of throwing.
    const json root = json::parse(utf8.cbegin(), utf8.cend(), nullptr, false);
    if (root.is_discarded())
        return failed(QStringLiteral("更新信息不是有效的 JSON 文本"));
    if (!root.is_object())
        return failed(QStringLiteral("更新信息应为 JSON 对象"));

    Reader reader;
    UpdateDocument document;
    const QString top = QStringLiteral("更新信息");
    if (!reader.version(root, "latestVersion", top, &document.latestVersion))
        return failed(reader.error);

    const json* versions = reader.member(root, "versions", top, true);
    if (!versions)
        return failed(reader.error);
    if (!versions->is_array())
        return failed(QStringLiteral("更新信息的 versions 应为数组"));
    // The entry count is checked before any entry is read.
    if (qsizetype(versions->size()) > maxVersions)
        return failed(QStringLiteral("更新信息的 versions 条目过多"));
    for (std::size_t i = 0; i < versions->size(); ++i) {
        UpdateVersion entry;
        // The array index goes into the message path. The first bad entry ends the parse.
        if (!readVersion(reader, (*versions)[i], QStringLiteral("versions[%1]").arg(i), &entry))
            return failed(reader.error);
        document.versions.append(entry);
    }

    if (const json* announcements = reader.member(root, "announcements", top, false)) {
        if (!announcements->is_object())
            return failed(QStringLiteral("更新信息的 announcements 应为对象"));
        for (auto it = announcements->begin(); it != announcements->end(); ++it) {
            // Every announcement must be text; one non-text value rejects the whole document.
            if (!it.value().is_string())
                return failed(QStringLiteral("公告 %1 应为文本").arg(shownName(it.key())));
            document.announcements.insert(fromUtf8(it.key()),
                                          fromUtf8(it.value().get_ref<const std::string&>()));
        }
    }

    if (const json* background = reader.member(root, "backgroundCheck", top, false)) {
        if (!background->is_boolean())
            return failed(QStringLiteral("更新信息的 backgroundCheck 应为 true 或 false"));
        document.backgroundCheck = background->get<bool>();
    }
    return document;
}

QList<UpdateVersion> UpdateDocument::versionsNewerThan(const QString& current) const
{
    QList<UpdateVersion> newer;
    for (const UpdateVersion& entry : versions) {
        if (compareVersions(entry.version, current) > 0)
            newer.append(entry);
    }
    return newer;
}

const UpdateVersion* UpdateDocument::newestVersion() const
{
    const UpdateVersion* newest = nullptr;
    for (const UpdateVersion& entry : versions) {
        // The strict comparison keeps the first of equal versions. With "1.2" listed before
        // "1.2.0", the "1.2" entry is returned.
        if (!newest || compareVersions(entry.version, newest->version) > 0)
            newest = &entry;
    }
    return newest;
}

const UpdateVersion* UpdateDocument::updateTarget(const QString& installed) const
{
    const UpdateVersion* newest = newestVersion();
    // Null when there are no entries or when the newest entry is not newer than the installed
    // version.
    return newest && compareVersions(newest->version, installed) > 0 ? newest : nullptr;
}

QString currentPackagePlatform()
{
#if defined(Q_OS_WIN)
    const QString system = QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    const QString system = QStringLiteral("macos");
#else
    const QString system = QStringLiteral("linux");
#endif
    // For example, "linux-" joined with "x86_64" gives "linux-x86_64".
    return system + QLatin1Char('-') + QSysInfo::buildCpuArchitecture();
}

QByteArray packageStatement(const QString& platform, const QString& version, qint64 size,
                            const QByteArray& sha256)
{
    // For platform linux-x86_64, version 1.2.0 and size 123, this is the fixed line, then
    // "platform: linux-x86_64", "version: 1.2.0", "size: 123", then "sha256: " with the hash in
    // lower-case hex. Each line ends in "\n", including the last.
    QByteArray statement = "vantrel-update-package-v1\n";
    statement += "platform: " + platform.toUtf8() + '\n';
    statement += "version: " + version.toUtf8() + '\n';
    statement += "size: " + QByteArray::number(size) + '\n';
    statement += "sha256: " + sha256.toHex() + '\n';
    return statement;
}
