/*
 * Tests UpdateService against a local TestHttpServer. checkVersion turns the JSON update document
 * into a VersionCheck: which entries are newer, the update target and its package, and failures as
 * user messages. fetchAnnouncement reads one named text from the same document. document() and
 * entry() build the JSON by plain concatenation, so a case can splice in malformed or oversized
 * members. The later tests cover formatBuildTime, usesTwentyFourHourClock and versionText, with
 * the locale and time zone passed in so results do not depend on the machine running them.
 */
#include "common/HttpRequest.h"
#include "core/release/UpdateService.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestThread.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The running version passed to every UpdateService here; "newer" in these tests means above
// 1.1.0.
const QString current = u"1.1.0"_s;

// rest is spliced in raw after the versions array. By default it adds an announcements object that
// the announcement tests replace. For example, document("1.2.0", "") starts with {"latestVersion":
// "1.2.0", "versions": []}.
QByteArray document(const QByteArray& latest, const QByteArray& versions,
                    const QByteArray& rest = R"(, "announcements": {"软件公告": "公告的正文"})")
{
    return R"({"latestVersion": ")" + latest + R"(", "versions": [)" + versions + "]" + rest + "}";
}

// time is raw JSON, so the default is a quoted string while callers may pass a bare number. log
// goes in unescaped, so callers write JSON escapes such as \r\n as literal text.
QByteArray entry(const QByteArray& version, int type = 0, const QByteArray& time = R"("1723999999")",
                 const QByteArray& log = "log")
{
    return R"({"version": ")" + version + R"(", "updateType": )" + QByteArray::number(type) +
           R"(, "updateTime": )" + time + R"(, "updateLog": ")" + log + R"("})";
}

} // namespace

TEST(UpdateService, NewVersionsAreTheNewerEntriesInTheDocumentsOrder)
{
    TestHttpServer server;
    // There are five entries: 1.10.0 with a numeric time and an escaped CRLF log, 1.9.0, 1.1.0
    // (equal to current), 1.0.9 (older), and 1.2 with type 7. Only the three newer ones must
    // remain, in document order rather than sorted.
    server.serveBody(u"/update.json"_s, document("1.10.0",
                                                 entry("1.10.0", 1, "1723999999123", R"(第一行\r\n第二行)") +
                                                     "," + entry("1.9.0") + "," + entry("1.1.0") + "," +
                                                     entry("1.0.9") + "," + entry("1.2", 7),
                                                 R"(, "backgroundCheck": true)"));
    const UpdateService service(server.baseUrl() + u"/update.json"_s, current);
    const VersionCheck check = service.checkVersion();
    ASSERT_TRUE(check.success) << check.errorMessage.toStdString();
    EXPECT_TRUE(check.hasNewVersion);
    EXPECT_TRUE(check.backgroundCheck);
    ASSERT_EQ(check.versions.size(), 3);
    EXPECT_EQ(check.versions[0].version, u"1.10.0"_s); // newer than 1.9.0: compared as numbers
    EXPECT_EQ(check.versions[0].updateType, 1);
    EXPECT_EQ(check.versions[0].updateTime, u"1723999999123"_s); // a number as its decimal text
    EXPECT_EQ(check.versions[0].updateLog, u"第一行\r\n第二行"_s);
    EXPECT_EQ(check.versions[1].version, u"1.9.0"_s);
    EXPECT_EQ(check.versions[2].version, u"1.2"_s);
    EXPECT_EQ(check.versions[2].updateType, 2); // any other type: no action

    // One GET that names the program as its user agent.
    const QList<TestHttpServer::Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, u"GET"_s);
    // The user agent is the program name, a slash and the running version passed to the service.
    EXPECT_EQ(requests[0].headers.value(u"User-Agent"_s), u"Vantrel/1.1.0"_s);
}

// listed is how many entries the check is expected to keep as newer than current.
struct NewVersionCase
{
    const char* label;
    QByteArray body;
    bool hasNewVersion;
    int listed;
};

TEST(UpdateService, HasNewVersionComparesLatestVersionWithTheRunningOne)
{
    const NewVersionCase cases[] = {
        {"same version", document("1.1.0", entry("1.1.0")), false, 0},
        {"older latest version", document("1.0.9", ""), false, 0},
        {"equal with more parts", document("1.1.0.0", ""), false, 0},
        {"newer latest, no newer entry", document("1.2.0", entry("1.0.0")), true, 0},
        {"newer latest, empty list", document("1.1.1", ""), true, 0},
        {"newer entry but latest not newer", document("1.1.0", entry("1.2.0")), false, 1},
    };
    TestHttpServer server;
    for (const NewVersionCase& c : cases) {
        SCOPED_TRACE(c.label);
        server.serveBody(u"/u"_s, c.body);
        const VersionCheck check = UpdateService(server.baseUrl() + u"/u"_s, current).checkVersion();
        ASSERT_TRUE(check.success) << check.errorMessage.toStdString();
        EXPECT_EQ(check.hasNewVersion, c.hasNewVersion);
        EXPECT_EQ(check.versions.size(), c.listed);
        // None of these documents has backgroundCheck, and a missing member must read as false.
        EXPECT_FALSE(check.backgroundCheck);
    }
}

TEST(UpdateService, OverVerifiedTls)
{
    // This points HTTPS at the test CA. Only EXPECT checks follow, so the reset at the end of the
    // test is always reached and later tests do not keep this CA.
    setHttpCaFileForTesting(TestHttpServer::caCertificatePath());
    TestHttpServer trusted(TestHttpServer::Scheme::Https);
    trusted.serveBody(u"/u"_s, document("1.2.0", entry("1.2.0")));
    // By name, as real services are: libcurl's Schannel back-end matches names, not the addresses in a
    // certificate.
    const QString byName = QString(trusted.baseUrl()).replace(u"127.0.0.1"_s, u"localhost"_s);
    const VersionCheck trustedCheck = UpdateService(byName + u"/u"_s, current).checkVersion();
    EXPECT_TRUE(trustedCheck.success) << trustedCheck.errorMessage.toStdString();

    // The untrusted server's certificate does not chain to that CA, so verification must fail. It
    // is reported with the connection-failure prefix, not as a bad document.
    TestHttpServer untrusted(TestHttpServer::Scheme::HttpsUntrusted);
    untrusted.serveBody(u"/u"_s, document("1.2.0", entry("1.2.0")));
    const VersionCheck check = UpdateService(untrusted.baseUrl() + u"/u"_s, current).checkVersion();
    EXPECT_FALSE(check.success);
    EXPECT_TRUE(check.errorMessage.startsWith(u"无法连接更新服务器（"_s)) << check.errorMessage.toStdString();
    setHttpCaFileForTesting({});
}

// target is the expected updateTarget, empty when no entry is newer. hasPackage is whether that
// target has a package for "test-system".
struct TargetCase
{
    const char* label;
    QByteArray versions;
    const char* target;
    bool hasPackage;
};

// The version an update would install, and whether this system has a package of it: the newest entry,
// as the updater picks it, whatever the list's order.
TEST(UpdateService, UpdateTargetIsTheNewestEntryAndItsPackageForThisPlatform)
{
    const QByteArray package = R"({"url": "https://127.0.0.1/p.tar.gz", "size": 10, "sha256": ")" +
                               QByteArray(64, 'a') + R"(", "signature": ")" +
                               QByteArray(64, '\0').toBase64() + R"("})";
    // entry() ends with a closing brace. chop(1) removes it, and the suffix adds a packages member
    // and closes both objects, so {..., "updateLog": "log"} becomes {..., "updateLog": "log",
    // "packages": {"test-system": {...}}}.
    const auto withPackage = [&](const QByteArray& version, const QByteArray& platform) -> QByteArray {
        QByteArray text = entry(version);
        text.chop(1);
        return text + R"(, "packages": {")" + platform + R"(": )" + package + "}}";
    };
    // The target is the newest entry whatever the list's order, and the package flag comes only
    // from that entry. In "newest listed last", 1.2.0 has a package but 1.3.0 does not, so the
    // flag is false.
    const TargetCase cases[] = {
        {"package for this system", withPackage("1.2.0", "test-system"), "1.2.0", true},
        {"package for another system only", withPackage("1.2.0", "other-system"), "1.2.0", false},
        {"no packages", entry("1.2.0"), "1.2.0", false},
        {"newest listed last", withPackage("1.2.0", "test-system") + "," + entry("1.3.0"), "1.3.0", false},
        {"newest has the package", entry("1.2.0") + "," + withPackage("1.3.0", "test-system"), "1.3.0", true},
        {"nothing newer", withPackage("1.0.0", "test-system"), "", false},
    };
    TestHttpServer server;
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.label);
        // latestVersion is 1.3.0 throughout, so only the versions list varies between cases.
        server.serveBody(u"/u"_s, document("1.3.0", c.versions));
        const VersionCheck check =
            UpdateService(server.baseUrl() + u"/u"_s, current, u"test-system"_s).checkVersion();
        ASSERT_TRUE(check.success) << check.errorMessage.toStdString();
        EXPECT_EQ(check.updateTarget, QString::fromLatin1(c.target));
        EXPECT_EQ(check.updateTargetHasPackage, c.hasPackage);
    }
}

struct FailureCase
{
    const char* label;
    int status;
    QByteArray body;
    const char* expectedPart; // UTF-8
};

TEST(UpdateService, FailuresSayWhatWentWrong)
{
    // A document nested far deeper than the parser's limit, and one beyond the size limit.
    const QByteArray deep = QByteArray(100'000, '[') + QByteArray(100'000, ']');
    QByteArray huge = R"({"latestVersion": "1.2.0", "versions": [], "pad": ")";
    // Padding of maxTextBytes + 10 characters puts the whole text above the limit whatever the
    // rest adds.
    huge += QByteArray(UpdateDocument::maxTextBytes + 10, 'x') + R"("})";
    // Any status other than 200 is reported by its status alone, even with a good body (500), an
    // empty one (204), or a huge one (404). For 200 responses the message names the parse or
    // schema fault.
    const FailureCase cases[] = {
        {"not found", 404, "not found", "更新服务器返回了错误（HTTP 404），请稍后再试。"},
        {"server error with a good body", 500, document("1.2.0", entry("1.2.0")), "（HTTP 500）"},
        {"no content", 204, "", "（HTTP 204）"},
        {"not JSON", 200, "<html>hello</html>",
         "更新服务器的回答不是有效的更新信息（更新信息不是有效的 JSON 文本）"},
        {"empty body", 200, "", "不是有效的更新信息"},
        {"array", 200, "[1, 2]", "更新信息应为 JSON 对象"},
        {"missing versions", 200, R"({"latestVersion": "1.2.0"})", "缺少 versions"},
        {"missing latestVersion", 200, R"({"versions": []})", "缺少 latestVersion"},
        {"versions not an array", 200, R"({"latestVersion": "1.2.0", "versions": {}})", "versions 应为数组"},
        {"updateType as text", 200,
         document("1.2.0", entry("1.2.0").replace("\"updateType\": 0", "\"updateType\": \"1\"")),
         "updateType 应为整数"},
        {"updateTime negative", 200, document("1.2.0", entry("1.2.0", 0, "-5")), "updateTime"},
        {"entry without updateLog", 200,
         R"({"latestVersion": "1.2.0", "versions": [{"version": "1.2.0", "updateType": 0, "updateTime": "1"}]})",
         "缺少 updateLog"},
        {"version not a version", 200, document("1.2.0", entry("1.2.0-beta")), "不是版本号"},
        {"latestVersion a number", 200, R"({"latestVersion": 2, "versions": []})", "latestVersion 应为文本"},
        {"deeply nested", 200, deep, "嵌套过深"},
        // Refused on its announced length, as a 100 MB document is: too large, not a network fault.
        {"huge", 200, huge,
         "更新服务器发来的更新信息过大（超过 4 MB），已停止读取。请稍后再试或联系软件作者。"},
        {"huge error page", 404, huge, "（HTTP 404）"},
    };
    TestHttpServer server;
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.label);
        server.serveBody(u"/u"_s, c.body, c.status);
        QElapsedTimer clock;
        clock.start();
        const VersionCheck check = UpdateService(server.baseUrl() + u"/u"_s, current).checkVersion();
        // Every failure must come back within 5 seconds, so neither deep nesting nor an oversized
        // body may stall the check.
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_FALSE(check.success);
        EXPECT_FALSE(check.hasNewVersion);
        // A failed check carries no versions and no new-version flag, so callers cannot act on a
        // half-parsed document.
        EXPECT_TRUE(check.versions.isEmpty());
        EXPECT_TRUE(check.errorMessage.contains(QString::fromUtf8(c.expectedPart)))
            << check.errorMessage.toStdString();
    }
}

TEST(UpdateService, BodyWithoutAnnouncedLengthIsRefusedAsTooLarge)
{
    TestHttpServer server;
    // An endless body has no announced length; it must be cut off at the size limit with the same
    // message as an announced oversize.
    server.serveEndless(u"/u"_s);
    const VersionCheck check = UpdateService(server.baseUrl() + u"/u"_s, current).checkVersion();
    EXPECT_FALSE(check.success);
    EXPECT_EQ(check.errorMessage, UpdateService::documentTooLargeMessage());
    EXPECT_EQ(check.errorMessage,
              u"更新服务器发来的更新信息过大（超过 4 MB），已停止读取。请稍后再试或联系软件作者。"_s);
}

TEST(UpdateService, UnreachableServerGivesLibcurlsReason)
{
    // Nothing listens on this port. The message embeds libcurl's error text in its parentheses,
    // shown below.
    const UpdateService service(u"http://127.0.0.1:%1/u"_s.arg(closedLocalPort()), current);
    const VersionCheck check = service.checkVersion();
    EXPECT_FALSE(check.success);
    EXPECT_EQ(check.errorMessage,
              u"无法连接更新服务器（Couldn't connect to server），请检查网络连接后再试。"_s);
    // fetchAnnouncement goes through the same request and gives the identical message for the same
    // failure.
    const Announcement announcement = service.fetchAnnouncement(u"软件公告"_s, current);
    EXPECT_FALSE(announcement.success);
    EXPECT_EQ(announcement.errorMessage, check.errorMessage);
}

TEST(UpdateService, AnnouncementIsTheTextUnderItsName)
{
    TestHttpServer server;
    server.serveBody(
        u"/u"_s, document("1.1.0", "", R"(, "announcements": {"软件公告": "第一行\n第二行", "other": "x"})"));
    const UpdateService service(server.baseUrl() + u"/u"_s, current);
    Announcement announcement = service.fetchAnnouncement(u"软件公告"_s, current);
    ASSERT_TRUE(announcement.success) << announcement.errorMessage.toStdString();
    EXPECT_EQ(announcement.text, u"第一行\n第二行"_s);

    announcement = service.fetchAnnouncement(u"另一个"_s, current);
    EXPECT_FALSE(announcement.success);
    EXPECT_EQ(announcement.errorMessage, u"更新信息中没有名为“另一个”的公告。"_s);

    // A number under the name is a schema fault, and its message names the member.
    server.serveBody(u"/u"_s,
                     R"({"latestVersion": "1.1.0", "versions": [], "announcements": {"软件公告": 5}})");
    announcement = service.fetchAnnouncement(u"软件公告"_s, current);
    EXPECT_FALSE(announcement.success);
    EXPECT_TRUE(announcement.errorMessage.contains(u"公告 软件公告 应为文本"_s))
        << announcement.errorMessage.toStdString();
}

// What reaches the home page's panel and the messages from a document is bounded: a huge announcement is
// cut, and so is a huge member name that an error message repeats.
TEST(UpdateService, LongAnnouncementsAndNamesAreCut)
{
    TestHttpServer server;
    // One service is reused while the server's body changes between cases, so each fetch reads the
    // current document.
    const UpdateService service(server.baseUrl() + u"/u"_s, current);
    QString lines;
    for (int i = 1; i <= 100; ++i)
        lines += u"第%1行\r\n"_s.arg(i);
    QString thirtyLines;
    for (int i = 1; i <= 30; ++i)
        thirtyLines += u"第%1行\r\n"_s.arg(i);
    // The cut keeps 30 whole lines but drops the CRLF after the 30th, and the ellipsis follows
    // directly.
    thirtyLines.chop(2);
    const struct
    {
        const char* label;
        QString text;
        QString shown;
    } cases[] = {
        {"one long line", QString(1'000'000, u'公'), QString(2000, u'公') + u"……"_s},
        {"many lines", lines, thirtyLines + u"……"_s},
        {"short", u"公告的正文"_s, u"公告的正文"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        server.serveBody(u"/u"_s, document("1.1.0", "",
                                           R"(, "announcements": {"软件公告": ")" +
                                               c.text.toUtf8().replace("\r\n", "\\r\\n") + R"("})"));
        const Announcement announcement = service.fetchAnnouncement(u"软件公告"_s, current);
        ASSERT_TRUE(announcement.success) << announcement.errorMessage.toStdString();
        EXPECT_EQ(announcement.text, c.shown);
    }

    // A member name of 1,000,000 characters with a number value forces a schema error that quotes
    // the name. The message must show only its first 64 characters and one ellipsis, and stay
    // under 200 characters.
    const QByteArray longName(1'000'000, 'k');
    server.serveBody(u"/u"_s, document("1.1.0", "", R"(, "announcements": {")" + longName + R"(": 5})"));
    const Announcement broken = service.fetchAnnouncement(u"软件公告"_s, current);
    EXPECT_FALSE(broken.success);
    EXPECT_TRUE(broken.errorMessage.contains(u"公告 "_s + QString(64, u'k') + u"… 应为文本"_s))
        << broken.errorMessage.left(200).toStdString();
    EXPECT_LT(broken.errorMessage.size(), 200);
}

TEST(UpdateService, HungServerEndsWhenTheThreadIsAskedToStop)
{
    TestHttpServer server;
    // The server accepts the request and never answers, so only the interruption can end the
    // transfer.
    server.serveHung(u"/u"_s);
    const UpdateService service(server.baseUrl() + u"/u"_s, current);
    VersionCheck check;
    // check starts as success, so finding it false afterwards proves that checkVersion returned
    // and wrote its result.
    check.success = true;
    QThread* thread = startTestThread([&] { check = service.checkVersion(); });
    // The transfer is under way once the server holds the request.
    ASSERT_TRUE(waitFor([&] { return !server.requests().isEmpty(); }, 5000));
    QElapsedTimer clock;
    clock.start();
    thread->requestInterruption();
    ASSERT_TRUE(joinTestThread(thread, 5000));
    // Stopping must take under a second after requestInterruption, so the transfer watches the
    // thread's interruption flag while it waits.
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_FALSE(check.success);
    // The thread is deleted only after the join has succeeded.
    delete thread;
}

// The instant 2024-08-18 16:53:19 UTC.
constexpr const char* seconds = "1723999999";
// The same instant as seconds, written in milliseconds.
constexpr const char* milliseconds = "1723999999000";

struct BuildTimeCase
{
    const char* label;
    const char* updateTime;
    const char* locale;
    const char* zone;
    const char* expected;
};

// A ten-digit value is read as seconds and shown in UTC+8 whatever zone is passed. A 12-hour
// locale shows the hour modulo 12 with 0 as 12 and no AM or PM marker, so 1724061599 gives
// 17:59:59 under de_DE and 05:59:59 under en_US. Other lengths are read as milliseconds in the
// given zone, 24-hour. Text that is not a non-negative number that fits is returned as given.
TEST(FormatBuildTime, BothBranchesInTwoZonesAndTwoLocales)
{
    const BuildTimeCase cases[] = {
        // Ten digits: seconds, shown in UTC+8 whatever the machine's zone.
        {"seconds, 24-hour locale, Shanghai", seconds, "zh_CN", "Asia/Shanghai", "2024-08-19 00:53:19"},
        {"seconds, 24-hour locale, New York", seconds, "zh_CN", "America/New_York", "2024-08-19 00:53:19"},
        {"seconds, another 24-hour locale", seconds, "de_DE", "America/New_York", "2024-08-19 00:53:19"},
        {"seconds, 12-hour locale: midnight is 12", seconds, "en_US", "Asia/Shanghai", "2024-08-19 12:53:19"},
        {"seconds, 12-hour locale, afternoon", "1724061599", "en_US", "America/New_York",
         "2024-08-19 05:59:59"},
        {"seconds, 24-hour locale, afternoon", "1724061599", "de_DE", "Asia/Shanghai", "2024-08-19 17:59:59"},
        {"ten zeros", "0000000000", "zh_CN", "America/New_York", "1970-01-01 08:00:00"},
        // Any other length: milliseconds in the machine's zone, always 24-hour.
        {"milliseconds, Shanghai", milliseconds, "en_US", "Asia/Shanghai", "2024-08-19 00:53:19"},
        {"milliseconds, New York", milliseconds, "zh_CN", "America/New_York", "2024-08-18 12:53:19"},
        {"milliseconds, UTC", milliseconds, "en_US", "UTC", "2024-08-18 16:53:19"},
        {"short number", "0", "zh_CN", "UTC", "1970-01-01 00:00:00"},
        {"eleven digits", "17239999990", "zh_CN", "UTC", "1970-07-19 12:53:19"},
        // Not a number: shown as the service sent it.
        {"empty", "", "zh_CN", "UTC", ""},
        {"text", "2024-08-19", "zh_CN", "UTC", "2024-08-19"},
        {"ten characters, not digits", "17239999x9", "zh_CN", "UTC", "17239999x9"},
        {"negative", "-1723999999", "zh_CN", "UTC", "-1723999999"},
        {"too large", "99999999999999999999999", "zh_CN", "UTC", "99999999999999999999999"},
    };
    for (const BuildTimeCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The zone comes from its IANA name. An invalid zone would make every case meaningless,
        // hence the ASSERT.
        const QTimeZone zone(QByteArray(c.zone));
        ASSERT_TRUE(zone.isValid()) << c.zone;
        EXPECT_EQ(
            formatBuildTime(QString::fromUtf8(c.updateTime), QLocale(QString::fromLatin1(c.locale)), zone),
            QString::fromUtf8(c.expected));
    }
}

TEST(FormatBuildTime, LocalesTellTheirClock)
{
    // en_GB shares the language of en_US but uses a 24-hour clock, so the choice follows the full
    // locale, not the language alone.
    EXPECT_FALSE(usesTwentyFourHourClock(QLocale(u"en_US"_s)));
    EXPECT_TRUE(usesTwentyFourHourClock(QLocale(u"zh_CN"_s)));
    EXPECT_TRUE(usesTwentyFourHourClock(QLocale(u"de_DE"_s)));
    EXPECT_TRUE(usesTwentyFourHourClock(QLocale(u"en_GB"_s)));
}

TEST(VersionText, OneBlockPerEntryInOrder)
{
    UpdateVersion first;
    first.version = u"1.3.0"_s;
    first.updateTime = QString::fromLatin1(seconds);
    first.updateLog = u"修复了问题\r\n新增了功能"_s;
    UpdateVersion second;
    second.version = u"1.2.0"_s;
    second.updateTime = QString::fromLatin1(milliseconds);
    second.updateLog = QString();
    const QTimeZone utc(QByteArray("UTC"));
    // Each block is "ver:" with the version, " Build:" with the formatted time and a CRLF, then
    // the log and a CRLF. An empty log thus leaves an empty line, and an empty list gives empty
    // text. The seconds entry shows its fixed UTC+8 time; only the milliseconds entry uses the UTC
    // zone passed here.
    EXPECT_EQ(versionText({first, second}, QLocale(u"zh_CN"_s), utc),
              u"ver:1.3.0 Build:2024-08-19 00:53:19\r\n修复了问题\r\n新增了功能\r\n"
              u"ver:1.2.0 Build:2024-08-18 16:53:19\r\n\r\n"_s);
    EXPECT_EQ(versionText({}, QLocale(u"zh_CN"_s), utc), QString());
}

// expected is the whole text versionText must return for versions.
struct BoundCase
{
    const char* label;
    QList<UpdateVersion> versions;
    QString expected;
};

// The default time is the ten-digit seconds value, so header() can hard-code its formatted build
// time.
UpdateVersion version(const QString& name, const QString& log, const QString& time = u"1723999999"_s)
{
    UpdateVersion entry;
    entry.version = name;
    entry.updateTime = time;
    entry.updateLog = log;
    return entry;
}

QString header(const QString& name)
{
    // The build time is what formatBuildTime gives for the default seconds value.
    return u"ver:"_s + name + u" Build:2024-08-19 00:53:19\r\n"_s;
}

QString numberedLines(int count)
{
    QString text;
    for (int i = 1; i <= count; ++i)
        text += u"第%1行\r\n"_s.arg(i);
    return text;
}

// What a document may carry is shown in part: the first versions in the list's order, the start of each
// log, "……" where anything was left out.
TEST(VersionText, HoldsABoundedPartOfTheListAndOfEachLog)
{
    // 10,000 entries from 2.10000 down to 2.1, each with a one-word log. Only the first ten are
    // expected, in list order, followed by one "……" line.
    QList<UpdateVersion> many;
    for (int i = 10'000; i > 0; --i)
        many.append(version(u"2.%1"_s.arg(i), u"修复"_s));
    QString firstTen;
    for (int i = 10'000; i > 9'990; --i)
        firstTen += header(u"2.%1"_s.arg(i)) + u"修复\r\n"_s;

    QString thirtyLines = numberedLines(30);
    thirtyLines.chop(2);
    // 1999 characters plus two emoji, each a surrogate pair. A cut at 2000 UTF-16 units would
    // split the first emoji, so the cut keeps only the 1999 characters before the ellipsis.
    const QString nearlyFull = QString(1999, u'a');

    // Thirty lines are kept whole with no ellipsis, and the log's own trailing CRLF stays before
    // the block's CRLF. A build time that is no number is cut to 100 characters.
    const BoundCase cases[] = {
        {"10,000 versions", many, firstTen + u"……\r\n"_s},
        {"exactly ten versions", many.mid(0, 10), firstTen},
        {"150,000 log lines",
         {version(u"1.2.0"_s, numberedLines(150'000))},
         header(u"1.2.0"_s) + thirtyLines + u"……\r\n"_s},
        {"thirty lines are whole",
         {version(u"1.2.0"_s, numberedLines(30))},
         header(u"1.2.0"_s) + numberedLines(30) + u"\r\n"_s},
        {"1.3 million characters on one line",
         {version(u"1.2.0"_s, QString(1'300'000, u'更'))},
         header(u"1.2.0"_s) + QString(2000, u'更') + u"……\r\n"_s},
        {"no surrogate half",
         {version(u"1.2.0"_s, nearlyFull + u"😀😀"_s)},
         header(u"1.2.0"_s) + nearlyFull + u"……\r\n"_s},
        {"a release time that is no number",
         {version(u"1.2.0"_s, u"x"_s, QString(5000, u'9') + u"x"_s)},
         u"ver:1.2.0 Build:"_s + QString(100, u'9') + u"……\r\nx\r\n"_s},
    };
    const QTimeZone utc(QByteArray("UTC"));
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.label);
        const QString text = versionText(c.versions, QLocale(u"zh_CN"_s), utc);
        EXPECT_EQ(text, c.expected) << text.right(120).toStdString();
    }
}

TEST(VersionText, StopsOnceTheWholeTextIsLong)
{
    QList<UpdateVersion> versions;
    for (int i = 9; i > 0; --i)
        versions.append(version(u"1.%1"_s.arg(i), QString(3000, u'长')));
    const QString text = versionText(versions, QLocale(u"zh_CN"_s), QTimeZone(QByteArray("UTC")));
    // Each log is cut at 2,000 characters; the fourth fills the rest, and no fifth follows.
    EXPECT_TRUE(text.startsWith(header(u"1.9"_s) + QString(2000, u'长') + u"……\r\n"_s + header(u"1.8"_s)));
    EXPECT_TRUE(text.contains(header(u"1.6"_s)));
    EXPECT_FALSE(text.contains(u"ver:1.5"_s));
    // The text ends with two ellipses: one for the cut log of the last block, one for the entries
    // left out.
    EXPECT_TRUE(text.endsWith(u"……\r\n……\r\n"_s));
    // The total may pass VersionTextLimits::chars only by a little, the ellipses and line ends
    // after the cut.
    EXPECT_LE(text.size(), VersionTextLimits::chars + 100);
}
