/*
 * Exercises the update-manifest parser. UpdateDocument::parse turns JSON bytes into an optional
 * document and fills an error string on failure. The parsed result is then queried through
 * versionsNewerThan and newestVersion. compareVersions and isValidVersion are tested on their own
 * with cases run in both argument orders. packageStatement and currentPackagePlatform are checked
 * for the exact statement bytes and the platform prefix, and a table of malformed inputs must each
 * fail with a keyword in the error and within two seconds.
 */
#include "core/release/UpdateDocument.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {
// Holds one of each value form the parser must accept: a numeric and a text updateTime, a partly
// uppercase sha256, a package map, an unknown futureField that must be ignored, and an updateType
// of 7.
const QByteArray good = R"({
  "latestVersion": "1.10.0",
  "versions": [
    {"version": "1.10.0", "updateType": 1, "updateTime": 1723999999123, "updateLog": "第一行\r\n第二行",
     "packages": {"linux-x86_64": {"url": "https://example.test/v.tar.gz", "size": 1234,
                                   "sha256": "00112233445566778899aabbccddeeff00112233445566778899AABBCCDDEEFF",
                                   "signature": "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0+Pw=="}},
     "futureField": [1, 2, 3]},
    {"version": "1.9.0", "updateType": 0, "updateTime": "1723999999", "updateLog": ""},
    {"version": "1.0.9", "updateType": 7, "updateTime": "0", "updateLog": "old"}
  ],
  "announcements": {"软件公告": "公告的正文"},
  "backgroundCheck": true
})";
} // namespace

TEST(UpdateDocument, ReadsEveryFieldInTheDocumentsOrder)
{
    QString error;
    // Passing &error lets a failed parse print the parser's reason through the assertion below.
    const std::optional<UpdateDocument> document = UpdateDocument::parse(good, &error);
    ASSERT_TRUE(document) << error.toStdString();
    EXPECT_EQ(document->latestVersion, QStringLiteral("1.10.0"));
    ASSERT_EQ(document->versions.size(), 3);
    const UpdateVersion& first = document->versions[0];
    EXPECT_EQ(first.updateType, 1);
    EXPECT_EQ(first.updateTime, QStringLiteral("1723999999123")); // a number is taken as its decimal text
    EXPECT_EQ(first.updateLog, QStringLiteral("第一行\r\n第二行"));
    ASSERT_TRUE(first.packages.contains(QStringLiteral("linux-x86_64")));
    const UpdatePackage& package = first.packages[QStringLiteral("linux-x86_64")];
    EXPECT_EQ(package.url, QStringLiteral("https://example.test/v.tar.gz"));
    EXPECT_EQ(package.size, 1234);
    // The JSON spells part of the hash in uppercase, and toHex always emits lowercase, so this
    // passes only if the hex text was decoded to bytes.
    EXPECT_EQ(package.sha256.toHex(),
              QByteArray("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"));
    // The test expects the base64 signature to decode to exactly 64 bytes.
    EXPECT_EQ(package.signature.size(), 64);
    EXPECT_EQ(document->versions[1].updateTime, QStringLiteral("1723999999"));
    // An entry with no packages member yields an empty map rather than a failure.
    EXPECT_TRUE(document->versions[1].packages.isEmpty());
    // The JSON gives this entry updateType 7, so an out-of-range type is expected to be mapped
    // rather than refused.
    EXPECT_EQ(document->versions[2].updateType, 2); // "no action"
    EXPECT_EQ(document->announcements.value(QStringLiteral("软件公告")), QStringLiteral("公告的正文"));
    EXPECT_TRUE(document->backgroundCheck);

    // With 1.1.0 installed, 1.0.9 is dropped and the other two keep document order. 1.10.0
    // outranks 1.9.0 only under numeric comparison, since as text "1.9" sorts after "1.1".
    const QList<UpdateVersion> newer = document->versionsNewerThan(QStringLiteral("1.1.0"));
    ASSERT_EQ(newer.size(), 2);
    EXPECT_EQ(newer[0].version, QStringLiteral("1.10.0"));
    EXPECT_EQ(newer[1].version, QStringLiteral("1.9.0"));
    // newestVersion returns a pointer, here expected to reach the 1.10.0 entry, and null when
    // versions is empty, as the next test checks.
    ASSERT_NE(document->newestVersion(), nullptr);
    EXPECT_EQ(document->newestVersion()->version, QStringLiteral("1.10.0"));
}

TEST(UpdateDocument, OptionalMembersHaveDefaults)
{
    // Only latestVersion and versions are required; announcements and backgroundCheck may be left
    // out.
    const auto document = UpdateDocument::parse(R"({"latestVersion": "1.1.0", "versions": []})");
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->versions.isEmpty());
    EXPECT_TRUE(document->announcements.isEmpty());
    EXPECT_FALSE(document->backgroundCheck);
    EXPECT_EQ(document->newestVersion(), nullptr);
}

// order is the expected sign of compareVersions(a, b); the loop also checks that the swapped call
// gives its negation.
struct VersionCase
{
    const char* a;
    const char* b;
    int order;
};

TEST(UpdateDocument, ComparesVersionsPartByPartAsNumbers)
{
    const VersionCase cases[] = {
        {"1.10.0", "1.9.0", 1}, {"1.2", "1.2.0", 0},
        {"1.2.0.1", "1.2", 1},  {"01.002", "1.2", 0},
        {"2", "1.99.99", 1},    {"1.1.0", "1.1.0", 0},
        {"0.9", "1.0", -1},     {"1.99999999999999999999", "1.99999999999999999998", 1}, // beyond 64 bits
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(compareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.order);
        // Swapping the arguments must flip the sign, so rows with order 0 must compare equal both
        // ways.
        EXPECT_EQ(compareVersions(QString::fromLatin1(c.b), QString::fromLatin1(c.a)), -c.order);
    }
    // Each refused form breaks the shape of digits separated by single dots: empty parts, letters,
    // a sign, a trailing space or a comma.
    for (const char* bad : {"", ".", "1.", ".1", "1..2", "1.2a", "v1.2", "1.2 ", "-1", "1,2"})
        EXPECT_FALSE(isValidVersion(QString::fromLatin1(bad))) << bad;
}

struct BadDocument
{
    const char* name;
    QByteArray text;
    const char* mentions; // a word of the error text
};

// Hostile and malformed documents: each is refused with an error naming what is wrong.
TEST(UpdateDocument, RefusesMalformedDocumentsWithAClearError)
{
    // A valid packages member: 64 hex characters for sha256 and a base64 signature. Each package
    // case copies it and replaces one field, so only that field is invalid.
    const QByteArray pkg = R"("packages": {"p": {"url": "https://x/y", "size": 10, "sha256": ")" +
                           QByteArray(64, 'a') + R"(", "signature": ")" + QByteArray(64, 'A').toBase64() +
                           "\"}}";
    // Wraps one versions entry in an otherwise valid document, so only the entry can cause the
    // refusal.
    auto withVersion = [](const QByteArray& entry) -> QByteArray {
        return R"({"latestVersion": "1.2.0", "versions": [)" + entry + "]}";
    };
    // The keywords 对象 (object), 公告 (announcement), 嵌套 (nesting) and 过大 (too large) are the Chinese
    // words the error must contain. The 40-bracket case puts the innermost array at depth 41 when
    // the enclosing object is counted, so the depth limit must lie below that.
    const QList<BadDocument> cases = {
        {"not json", "<html>502 Bad Gateway</html>", "JSON"},
        {"empty", "", "JSON"},
        {"array root", "[1, 2]", "对象"},
        {"missing latestVersion", R"({"versions": []})", "latestVersion"},
        {"latestVersion a number", R"({"latestVersion": 1.2, "versions": []})", "latestVersion"},
        {"latestVersion not a version", R"({"latestVersion": "latest", "versions": []})", "latestVersion"},
        {"missing versions", R"({"latestVersion": "1.2.0"})", "versions"},
        {"versions an object", R"({"latestVersion": "1.2.0", "versions": {}})", "versions"},
        {"entry not an object", withVersion("3"), "versions[0]"},
        {"entry without version", withVersion(R"({"updateType": 0, "updateTime": "1", "updateLog": ""})"),
         "version"},
        {"updateType text",
         withVersion(R"({"version": "1.2", "updateType": "1", "updateTime": "1", "updateLog": ""})"),
         "updateType"},
        {"updateType fraction",
         withVersion(R"({"version": "1.2", "updateType": 0.5, "updateTime": "1", "updateLog": ""})"),
         "updateType"},
        {"updateTime negative",
         withVersion(R"({"version": "1.2", "updateType": 0, "updateTime": -5, "updateLog": ""})"),
         "updateTime"},
        {"updateLog missing", withVersion(R"({"version": "1.2", "updateType": 0, "updateTime": "1"})"),
         "updateLog"},
        {"packages an array",
         withVersion(
             R"({"version": "1.2", "updateType": 0, "updateTime": "1", "updateLog": "", "packages": []})"),
         "packages"},
        {"package size huge",
         withVersion(R"({"version": "1.2", "updateType": 0, "updateTime": "1", "updateLog": "", )" +
                     QByteArray(pkg).replace("\"size\": 10", "\"size\": 18446744073709551615") + "}"),
         "size"},
        {"package size zero",
         withVersion(R"({"version": "1.2", "updateType": 0, "updateTime": "1", "updateLog": "", )" +
                     QByteArray(pkg).replace("\"size\": 10", "\"size\": 0") + "}"),
         "size"},
        {"package url ftp",
         withVersion(R"({"version": "1.2", "updateType": 0, "updateTime": "1", "updateLog": "", )" +
                     QByteArray(pkg).replace("https://x/y", "ftp://x/y") + "}"),
         "url"},
        {"package sha256 short",
         withVersion(R"({"version": "1.2", "updateType": 0, "updateTime": "1", "updateLog": "", )" +
                     QByteArray(pkg).replace(QByteArray(64, 'a'), "abc") + "}"),
         "sha256"},
        {"package signature not base64",
         withVersion(R"({"version": "1.2", "updateType": 0, "updateTime": "1", "updateLog": "", )" +
                     QByteArray(pkg).replace(QByteArray(64, 'A').toBase64(), "!!!!") + "}"),
         "signature"},
        {"announcement a number",
         R"({"latestVersion": "1.2.0", "versions": [], "announcements": {"软件公告": 5}})", "公告"},
        {"backgroundCheck text", R"({"latestVersion": "1.2.0", "versions": [], "backgroundCheck": "yes"})",
         "backgroundCheck"},
        {"deeply nested", QByteArray(100000, '[') + QByteArray(100000, ']'), "嵌套"},
        {"nested inside a string is fine but outside not",
         R"({"latestVersion": "1.2.0", "versions": [], "x": )" + QByteArray(40, '[') + QByteArray(40, ']') +
             "}",
         "嵌套"},
        {"huge",
         "{\"latestVersion\": \"1.2.0\", \"versions\": [], \"x\": \"" + QByteArray(5 * 1024 * 1024, 'a') +
             "\"}",
         "过大"},
        {"truncated", QByteArray(R"({"latestVersion": "1.2.0", "versions": [{"version": "1.2")"), "JSON"},
    };
    for (const BadDocument& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(UpdateDocument::parse(c.text, &error));
        // Every case needs a non-empty keyword match, so a refusal that leaves the error empty
        // fails here.
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.mentions))) << error.toStdString();
        // The 2000 ms bound also covers the 100000-deep and 5 MiB inputs, so these must be refused
        // quickly, not merely refused.
        EXPECT_LT(timer.elapsed(), 2000);
    }
}

TEST(UpdateDocument, BracketsInsideStringsDoNotCountAsNesting)
{
    // The string holds 1000 '[' characters, then an escaped quote and a ']', so its decoded value
    // is 1000 + 1 + 1 = 1002 characters. A depth count that ignored string context would refuse
    // it.
    const QByteArray text = R"({"latestVersion": "1.2.0", "versions": [], "announcements": {"a": ")" +
                            QByteArray(1000, '[') + R"(\"]"}})";
    const auto document = UpdateDocument::parse(text);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->announcements.value(QStringLiteral("a")).size(), 1002);
}

TEST(UpdateDocument, StatementBindsPlatformVersionSizeAndHash)
{
    // 32 bytes of 0x01 match the length of a SHA-256 digest, so the hash appears as 64 hex
    // characters in the statement.
    const QByteArray hash(32, '\x01');
    const QByteArray statement =
        packageStatement(QStringLiteral("linux-x86_64"), QStringLiteral("1.2.0"), 42, hash);
    // The statement is a header line followed by newline-terminated lines in a fixed order, with
    // the hash as lowercase hex. The test pins every byte of this layout.
    EXPECT_EQ(statement,
              QByteArray("vantrel-update-package-v1\nplatform: linux-x86_64\nversion: 1.2.0\nsize: 42\n"
                         "sha256: " +
                         hash.toHex() + "\n"));
#if defined(Q_OS_WIN)
    // Only the prefix is checked, so the part after the dash is not fixed by this test.
    EXPECT_TRUE(currentPackagePlatform().startsWith(QStringLiteral("windows-")));
#else
    EXPECT_TRUE(currentPackagePlatform().startsWith(QStringLiteral("linux-")));
#endif
}
