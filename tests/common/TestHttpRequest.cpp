#include "common/HttpRequest.h"
#include "common/HttpRules.h"
#include "tests/common/IsolatedRun.h"
#include "tests/support/TestHttpServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <iostream>
#include <net/if.h>
#include <netinet/in.h>
#include <optional>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

namespace {
// The header text the push channel sends: only its first line is a header.
const QString pushHeaderText = QStringLiteral(
    "user-agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64) \r\nAppleWebKit/537.36 (KHTML, like Gecko) "
    "\r\nChrome/127.0.0.0 Safari/537.36 Edg/127.0.0.0");

// ---- URL rules ----

struct UrlCase
{
    const char* url;
    bool https;
    const char* host;
    int port;
    const char* path;
};

class ParseHttpUrlTest : public ::testing::TestWithParam<UrlCase>
{
};

TEST_P(ParseHttpUrlTest, SplitsSchemeHostPortAndPath)
{
    const UrlCase& c = GetParam();
    const std::optional<HttpTarget> target = parseHttpUrl(QString::fromUtf8(c.url));
    ASSERT_TRUE(target) << c.url;
    EXPECT_EQ(target->https, c.https) << c.url;
    EXPECT_EQ(target->host, QString::fromUtf8(c.host)) << c.url;
    EXPECT_EQ(target->port, c.port) << c.url;
    EXPECT_EQ(target->path, QString::fromUtf8(c.path)) << c.url;
}

INSTANTIATE_TEST_SUITE_P(
    Urls, ParseHttpUrlTest,
    ::testing::Values(
        UrlCase{"HTTPS://example.com/x", true, "example.com", 443, "/x"},
        UrlCase{"hTtPs://example.com:8443/a/b?c=d&e=f", true, "example.com", 8443, "/a/b?c=d&e=f"},
        UrlCase{"http://example.com", false, "example.com", 80, "/"},
        UrlCase{"HTTP://example.com:8080", false, "example.com", 8080, "/"},
        UrlCase{"example.com/x", false, "example.com", 80, "/x"},
        UrlCase{"example.com:8080/x", false, "example.com", 8080, "/x"},
        UrlCase{"https://example.com:/x", true, "example.com", 443, "/x"},
        UrlCase{"http://example.com/send ?title=a b", false, "example.com", 80, "/send ?title=a b"},
        UrlCase{"http://example.com?title=a", false, "example.com", 80, "/?title=a"},
        UrlCase{"http://[::1]:8080/x", false, "[::1]", 8080, "/x"},
        UrlCase{"https://[::1]", true, "[::1]", 443, "/"},
        UrlCase{"https://例子.测试/中", true, "例子.测试", 443, "/中"}));

TEST(ParseHttpUrl, RefusesUrlsWithoutAUsableHostOrPort)
{
    const char* urls[] = {"",
                          "http://",
                          "https:///x",
                          "http://example.com:0/x",
                          "http://example.com:65536/x",
                          "http://example.com:80a/x",
                          "http://user@example.com/x",
                          "http://user:secret@example.com/x",
                          "http://exa mple.com/x",
                          " http://example.com/x",
                          "http://[::1/x",
                          "http://[::1]8080/x",
                          "http://a\\b/x"};
    for (const char* url : urls)
        EXPECT_FALSE(parseHttpUrl(QString::fromUtf8(url))) << url;
}

struct EncodeCase
{
    const char* text;
    const char* encoded;
};

class PercentEncodeTest : public ::testing::TestWithParam<EncodeCase>
{
};

TEST_P(PercentEncodeTest, EncodesOnlyBytesThatCannotGoOutRaw)
{
    EXPECT_EQ(percentEncodeUnsafeBytes(QString::fromUtf8(GetParam().text)), QByteArray(GetParam().encoded));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PercentEncodeTest,
    ::testing::Values(EncodeCase{"/send ?title=a", "/send%20?title=a"},
                      EncodeCase{"/测试", "/%E6%B5%8B%E8%AF%95"}, EncodeCase{"/%41%2f%zz%", "/%41%2f%zz%"},
                      EncodeCase{"/a\r\nb\tc\x7f", "/a%0D%0Ab%09c%7F"},
                      EncodeCase{"/{}|\"<>^`\\'!$&()*+,;=:@[]~#?", "/{}|\"<>^`\\'!$&()*+,;=:@[]~#?"}));

TEST(TransferUrl, PutsTheParsedPartsBackWithAnExplicitPort)
{
    const struct
    {
        const char* url;
        const char* expected;
    } cases[] = {
        {"HTTPS://Example.com/x", "https://Example.com:443/x"},
        {"example.com", "http://example.com:80/"},
        {"http://127.0.0.1:8080/push ?title=测", "http://127.0.0.1:8080/push%20?title=%E6%B5%8B"},
        {"https://[::1]:1234/a/../b", "https://[::1]:1234/a/../b"},
    };
    for (const auto& c : cases) {
        const std::optional<HttpTarget> target = parseHttpUrl(QString::fromUtf8(c.url));
        ASSERT_TRUE(target) << c.url;
        EXPECT_EQ(transferUrl(*target), QByteArray(c.expected)) << c.url;
    }
}

// ---- Header rules ----

struct HeaderCase
{
    const char* name;
    QString headerText;
    QStringList expected; // for the URL "http://h/x"
};

class HeaderLinesTest : public ::testing::TestWithParam<HeaderCase>
{
};

TEST_P(HeaderLinesTest, KeepsCapitalisesAndAppends)
{
    EXPECT_EQ(httpHeaderLines(GetParam().headerText, QStringLiteral("http://h/x")), GetParam().expected);
}

const QStringList allAppended = {QStringLiteral("Accept: */*"), QStringLiteral("Referer: http://h/x"),
                                 QStringLiteral("Accept-Language: zh-cn"),
                                 QStringLiteral("Cache-Control: no-cache"),
                                 QStringLiteral("Pragma: no-cache")};

INSTANTIATE_TEST_SUITE_P(
    HeaderTexts, HeaderLinesTest,
    ::testing::Values(
        HeaderCase{"Empty", {}, allAppended},
        HeaderCase{"PushAgent", pushHeaderText,
                   QStringList{QStringLiteral("User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64) ")} +
                       allAppended},
        HeaderCase{"PresentNamesInAnyCaseAreNotAppended",
                   QStringLiteral("accept: text/html\r\nREFERER: r\r\naccept-LANGUAGE: en\r\npragma:x"),
                   {QStringLiteral("Accept: text/html"), QStringLiteral("REFERER: r"),
                    QStringLiteral("Accept-LANGUAGE: en"), QStringLiteral("Pragma:x"),
                    QStringLiteral("Cache-Control: no-cache")}},
        HeaderCase{"EveryHyphenatedWordCapitalised", QStringLiteral("x-my-own-header: 1"),
                   QStringList{QStringLiteral("X-My-Own-Header: 1")} + allAppended},
        HeaderCase{"LinesWithoutColonOrValidNameDropped",
                   QStringLiteral("no colon here\r\n: empty name\r\nbad name: x\r\n  x-a : v:w\r\n\r\n"),
                   QStringList{QStringLiteral("X-A: v:w")} + allAppended},
        HeaderCase{"AnyLineBreakSplitsAndControlsAreRemoved", QStringLiteral("a: 1\nb: 2\rc: 3\x01\x7f"),
                   QStringList{QStringLiteral("A: 1"), QStringLiteral("B: 2"), QStringLiteral("C: 3")} +
                       allAppended}),
    [](const ::testing::TestParamInfo<HeaderCase>& testInfo) { return std::string(testInfo.param.name); });

TEST(HeaderLines, RefererCarriesTheUrlWithUnsafeBytesEncoded)
{
    const QStringList lines = httpHeaderLines({}, QStringLiteral("http://h/push ?title=测"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Referer: http://h/push%20?title=%E6%B5%8B")))
        << lines.join(u'|').toStdString();
}

TEST(UserAgent, TrimmedValueOfTheFirstUserAgentLineElseTheDefault)
{
    const struct
    {
        QString headerText;
        QString expected;
    } cases[] = {
        {{}, QStringLiteral("Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)")},
        {QStringLiteral("accept: x"), QStringLiteral("Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)")},
        {pushHeaderText, QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64)")},
        {QStringLiteral("USER-AGENT:   spaced agent  "), QStringLiteral("spaced agent")},
        {QStringLiteral("x: 1\r\nuser-agent: first\r\nUser-Agent: second"), QStringLiteral("first")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(httpUserAgent(c.headerText), c.expected) << c.headerText.toStdString();
}

// ---- Raw sockets for the failures a real server library will not produce ----

// A listening TCP socket on 127.0.0.1 that is driven by hand.
class RawListener
{
public:
    explicit RawListener(int backlog = 8)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_fd, backlog) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("raw listener");
        m_port = ntohs(address.sin_port);
    }
    ~RawListener()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int port() const { return m_port; }
    int fd() const { return m_fd; }
    void close()
    {
        ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

// Accepts connections and answers each with a TCP reset, or holds them open without a byte.
class RawPeer
{
public:
    enum class Mode
    {
        Reset,
        Silent
    };
    explicit RawPeer(Mode mode) : m_mode(mode)
    {
        m_thread = std::thread([this] {
            for (;;) {
                const int client = ::accept(m_listener.fd(), nullptr, nullptr);
                if (client < 0 || m_stop)
                    break;
                if (m_mode == Mode::Reset) {
                    const linger abortive{1, 0};
                    ::setsockopt(client, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
                    ::close(client);
                } else {
                    m_held.push_back(client);
                }
            }
        });
    }
    ~RawPeer()
    {
        m_stop = true;
        ::shutdown(m_listener.fd(), SHUT_RDWR); // wakes the accept
        m_thread.join();
        for (const int client : m_held)
            ::close(client);
    }
    int port() const { return m_listener.port(); }

private:
    Mode m_mode;
    RawListener m_listener;
    std::atomic<bool> m_stop{false};
    std::vector<int> m_held;
    std::thread m_thread;
};

// A listener whose accept queue is full and never drained: the system drops further connection
// attempts, so a client's connect hangs as it would towards a host that has gone silent.
class FullBacklog
{
public:
    FullBacklog() : m_listener(0)
    {
        for (int i = 0; i < 3; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<uint16_t>(m_listener.port()));
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
            m_fillers.push_back(fd);
        }
        std::this_thread::sleep_for(100ms); // let the handshakes of the fillers complete
    }
    ~FullBacklog()
    {
        for (const int fd : m_fillers)
            ::close(fd);
    }
    int port() const { return m_listener.port(); }

private:
    RawListener m_listener;
    std::vector<int> m_fillers;
};

qint64 elapsedMs(const QElapsedTimer& timer)
{
    return timer.elapsed();
}

// ---- Against real servers ----

class HttpRequestTest : public ::testing::Test
{
protected:
    void SetUp() override { setHttpCaFileForTesting(TestHttpServer::caCertificatePath()); }
    void TearDown() override
    {
        setHttpCaFileForTesting({});
        resetHttpShutdownForTesting();
    }

    static QString hostPort(const TestHttpServer& server)
    {
        return QStringLiteral("127.0.0.1:") + QString::number(server.port());
    }
};

TEST_F(HttpRequestTest, SchemeInCapitalsHostPortAndBareUrlsReachTheRightServer)
{
    TestHttpServer http;
    TestHttpServer https(TestHttpServer::Scheme::Https);
    http.serveBody(QStringLiteral("/x"), "plain body");
    http.serveBody(QStringLiteral("/"), "plain root");
    https.serveBody(QStringLiteral("/x"), "tls body");
    https.serveBody(QStringLiteral("/"), "tls root");

    const struct
    {
        QString url;
        QByteArray expected;
    } cases[] = {
        {QStringLiteral("HTTPS://") + hostPort(https) + QStringLiteral("/x"), "tls body"},
        {QStringLiteral("https://") + hostPort(https), "tls root"},
        {hostPort(http) + QStringLiteral("/x"), "plain body"},
        {QStringLiteral("HTTP://") + hostPort(http), "plain root"},
        {QStringLiteral("http://localhost:") + QString::number(http.port()) + QStringLiteral("/x"),
         "plain body"},
        {QStringLiteral("https://localhost:") + QString::number(https.port()) + QStringLiteral("/x"),
         "tls body"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HttpRequest(c.url), c.expected) << c.url.toStdString();

    for (const TestHttpServer::Request& request : http.requests() + https.requests()) {
        EXPECT_EQ(request.method, QStringLiteral("GET"));
        EXPECT_EQ(request.version, QStringLiteral("HTTP/1.1"));
    }
    EXPECT_EQ(http.requests().size(), 3);
    EXPECT_EQ(https.requests().size(), 3);
}

TEST_F(HttpRequestTest, ErrorPagesReturnTheirBody)
{
    TestHttpServer server;
    server.serveBody(QStringLiteral("/gone"), "<h1>gone</h1>", 404);
    server.serveBody(QStringLiteral("/broken"), "server trouble", 500);
    EXPECT_EQ(HttpRequest(server.baseUrl() + QStringLiteral("/gone")), QByteArray("<h1>gone</h1>"));
    EXPECT_EQ(HttpRequest(server.baseUrl() + QStringLiteral("/broken")), QByteArray("server trouble"));
    EXPECT_EQ(HttpRequest(server.baseUrl() + QStringLiteral("/unknown")), QByteArray("not found"));
}

TEST_F(HttpRequestTest, ServerSeesTheHeaderLinesAndOneUserAgent)
{
    TestHttpServer server;
    server.serveBody(QStringLiteral("/push"), "ok");
    const QString url = server.baseUrl() + QStringLiteral("/push?title=a");

    const struct
    {
        QString headerText;
        QString userAgent;
    } cases[] = {
        {pushHeaderText, QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64)")},
        {{}, QStringLiteral("Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)")},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(HttpRequest(url, c.headerText), QByteArray("ok"));
        const QMap<QString, QString> headers = server.requests().constLast().headers;
        // Joined values would show a header sent twice.
        EXPECT_EQ(headers.value(QStringLiteral("User-Agent")), c.userAgent);
        EXPECT_EQ(headers.value(QStringLiteral("Accept")), QStringLiteral("*/*"));
        EXPECT_EQ(headers.value(QStringLiteral("Referer")), url);
        EXPECT_EQ(headers.value(QStringLiteral("Accept-Language")), QStringLiteral("zh-cn"));
        EXPECT_EQ(headers.value(QStringLiteral("Cache-Control")), QStringLiteral("no-cache"));
        EXPECT_EQ(headers.value(QStringLiteral("Pragma")), QStringLiteral("no-cache"));
        int agentHeaders = 0;
        for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
            EXPECT_FALSE(it.key().contains(QStringLiteral("AppleWebKit")) ||
                         it.key().contains(QStringLiteral("Chrome")))
                << it.key().toStdString();
            if (it.key().compare(QStringLiteral("User-Agent"), Qt::CaseInsensitive) == 0)
                ++agentHeaders;
        }
        EXPECT_EQ(agentHeaders, 1);
    }
}

TEST_F(HttpRequestTest, OtherMethodsSendTheirBodyAsGivenAndReturnTheAnswersHeaders)
{
    TestHttpServer server;
    server.serveHandler(QStringLiteral("/hook"), [](const TestHttpServer::Request& request) {
        TestHttpServer::Response response;
        response.status = request.method == QStringLiteral("DELETE") ? 204 : 201;
        response.body = request.method == QStringLiteral("DELETE") ? QByteArray() : "made";
        response.headers.insert(QStringLiteral("ETag"), QStringLiteral("\"v2\""));
        response.headers.insert(QStringLiteral("Retry-After"), QStringLiteral("7"));
        return response;
    });
    const QByteArray json = "{\"msg_type\":\"text\",\"content\":{\"text\":\"比赛开始\"}}";
    const struct
    {
        QByteArray method;
        QByteArray body;
        QString headerText;
        long status;
    } cases[] = {
        {"POST", json, QStringLiteral("Content-Type: application/json; charset=utf-8"), 201},
        {"PUT", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n",
         QStringLiteral("Content-Type: text/calendar\r\nIf-None-Match: *"), 201},
        {"DELETE", {}, QStringLiteral("If-Match: \"v1\""), 204},
        {"PATCH", {}, {}, 201},
    };
    for (const auto& c : cases) {
        HttpOutcome outcome;
        HttpOptions options;
        options.method = c.method;
        options.body = c.body;
        options.outcome = &outcome;
        HttpRequest(server.baseUrl() + QStringLiteral("/hook"), c.headerText, options);
        EXPECT_TRUE(outcome.ok) << c.method.constData();
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.header("etag"), QByteArray("\"v2\""));
        EXPECT_EQ(outcome.header("Retry-After"), QByteArray("7"));

        const TestHttpServer::Request request = server.requests().constLast();
        EXPECT_EQ(request.method.toUtf8(), c.method);
        EXPECT_EQ(request.body, c.body) << c.method.constData();
        EXPECT_EQ(request.headers.value(QStringLiteral("Content-Length")), QString::number(c.body.size()));
        EXPECT_FALSE(request.headers.contains(QStringLiteral("Expect")));
        for (const QString& line : c.headerText.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const qsizetype colon = line.indexOf(u':');
            EXPECT_EQ(request.headers.value(line.left(colon)), line.mid(colon + 1).trimmed());
        }
    }
}

TEST_F(HttpRequestTest, OnlyGetFollowsRedirects)
{
    TestHttpServer server;
    server.serveRedirect(QStringLiteral("/moved"), QStringLiteral("/target"), 301);
    server.serveBody(QStringLiteral("/target"), "here");

    EXPECT_EQ(HttpRequest(server.baseUrl() + QStringLiteral("/moved")), QByteArray("here"));

    HttpOutcome outcome;
    HttpOptions options;
    options.method = "POST";
    options.body = "{}";
    options.outcome = &outcome;
    HttpRequest(server.baseUrl() + QStringLiteral("/moved"), {}, options);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.status, 301);
    EXPECT_EQ(outcome.header("Location"), QByteArray("/target"));
    EXPECT_EQ(server.requests().constLast().path, QStringLiteral("/moved"));
}

TEST_F(HttpRequestTest, UnsafeCharactersInTheUrlAreEncodedAndTheRestGoesOutAsTyped)
{
    TestHttpServer server;
    const struct
    {
        QString pathAndQuery; // appended to the base URL
        QString path;         // as the server saw them
        QString rawQuery;
    } cases[] = {
        {QStringLiteral("/send ?title=测试 a&content=%E6%B5%8B"), QStringLiteral("/send%20"),
         QStringLiteral("title=%E6%B5%8B%E8%AF%95%20a&content=%E6%B5%8B")},
        {QStringLiteral("/测试/a+b?x=%41'()*"), QStringLiteral("/%E6%B5%8B%E8%AF%95/a+b"),
         QStringLiteral("x=%41'()*")},
        {QStringLiteral("/a/../b/./c"), QStringLiteral("/a/../b/./c"), QString()},
        {QStringLiteral("/x\r\nX-Injected: 1"), QStringLiteral("/x%0D%0AX-Injected:%201"), QString()},
    };
    for (const auto& c : cases) {
        HttpRequest(server.baseUrl() + c.pathAndQuery);
        ASSERT_FALSE(server.requests().isEmpty()) << c.pathAndQuery.toStdString();
        const TestHttpServer::Request seen = server.requests().constLast();
        EXPECT_EQ(seen.path, c.path) << c.pathAndQuery.toStdString();
        EXPECT_EQ(seen.rawQuery, c.rawQuery) << c.pathAndQuery.toStdString();
        EXPECT_FALSE(seen.headers.contains(QStringLiteral("X-Injected")));
    }
    EXPECT_EQ(server.requests().size(), std::size(cases));
}

TEST_F(HttpRequestTest, MalformedUrlsFailWithoutAnyRequest)
{
    TestHttpServer server;
    server.serveBody(QStringLiteral("/x"), "body");
    const QString port = QString::number(server.port());
    for (const QString& url :
         {QString(QStringLiteral("http://user@127.0.0.1:") + port + QStringLiteral("/x")),
          QString(QStringLiteral("http://127.0.0.1:") + port + QStringLiteral("x/x")),
          QString(QStringLiteral(" http://127.0.0.1:") + port + QStringLiteral("/x")), QString()})
        EXPECT_TRUE(HttpRequest(url).isEmpty()) << url.toStdString();
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(HttpRequestTest, RedirectsAreFollowedBetweenHttpAndHttpsOnly)
{
    TestHttpServer http;
    TestHttpServer https(TestHttpServer::Scheme::Https);
    http.serveBody(QStringLiteral("/final"), "plain final");
    https.serveBody(QStringLiteral("/final"), "tls final");
    http.serveRedirect(QStringLiteral("/to-https"), https.baseUrl() + QStringLiteral("/final"), 301);
    https.serveRedirect(QStringLiteral("/to-http"), http.baseUrl() + QStringLiteral("/final"), 302);
    http.serveRedirect(QStringLiteral("/to-file"), QStringLiteral("file:///etc/hostname"));
    http.serveRedirect(QStringLiteral("/to-ftp"), QStringLiteral("ftp://127.0.0.1:") +
                                                      QString::number(http.port()) +
                                                      QStringLiteral("/final"));
    http.serveRedirect(QStringLiteral("/relative"), QStringLiteral("/final"), 307);

    const struct
    {
        QString url;
        QByteArray expected;
    } cases[] = {
        {http.baseUrl() + QStringLiteral("/to-https"), "tls final"},
        {https.baseUrl() + QStringLiteral("/to-http"), "plain final"},
        {http.baseUrl() + QStringLiteral("/relative"), "plain final"},
        {http.baseUrl() + QStringLiteral("/to-file"), {}},
        {http.baseUrl() + QStringLiteral("/to-ftp"), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HttpRequest(c.url), c.expected) << c.url.toStdString();
}

TEST_F(HttpRequestTest, AtMostTenRedirectsAndLoopsEndEmpty)
{
    TestHttpServer server;
    for (int hop = 0; hop < 11; ++hop)
        server.serveRedirect(QStringLiteral("/hop/%1").arg(hop), QStringLiteral("/hop/%1").arg(hop + 1));
    server.serveBody(QStringLiteral("/hop/11"), "arrived");
    server.serveRedirect(QStringLiteral("/loop"), QStringLiteral("/loop"));

    EXPECT_EQ(HttpRequest(server.baseUrl() + QStringLiteral("/hop/1")),
              QByteArray("arrived"));                                                // 10 redirects
    EXPECT_TRUE(HttpRequest(server.baseUrl() + QStringLiteral("/hop/0")).isEmpty()); // 11 redirects

    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(HttpRequest(server.baseUrl() + QStringLiteral("/loop")).isEmpty());
    // Far below the 60 s a transfer may take: the loop is cut at the eleventh redirect.
    EXPECT_LT(elapsedMs(timer), 10000);
    std::cout << "[ measured ] redirect loop rejected after " << elapsedMs(timer) << " ms\n";
}

TEST_F(HttpRequestTest, CookiesSetDuringRedirectsComeBack)
{
    TestHttpServer server;
    server.serveHandler(QStringLiteral("/login"), [](const TestHttpServer::Request&) {
        TestHttpServer::Response response;
        response.status = 302;
        response.headers.insert(QStringLiteral("Set-Cookie"), QStringLiteral("session=abc; Path=/"));
        response.headers.insert(QStringLiteral("Location"), QStringLiteral("/home"));
        return response;
    });
    server.serveHandler(QStringLiteral("/home"), [](const TestHttpServer::Request& request) {
        TestHttpServer::Response response;
        response.body = request.headers.value(QStringLiteral("Cookie")).toUtf8();
        return response;
    });
    EXPECT_EQ(HttpRequest(server.baseUrl() + QStringLiteral("/login")), QByteArray("session=abc"));
}

TEST_F(HttpRequestTest, CertificatesAreVerified)
{
    TestHttpServer untrusted(TestHttpServer::Scheme::HttpsUntrusted);
    TestHttpServer trusted(TestHttpServer::Scheme::Https);
    untrusted.serveBody(QStringLiteral("/x"), "should not be read");
    trusted.serveBody(QStringLiteral("/x"), "trusted");

    EXPECT_TRUE(HttpRequest(untrusted.baseUrl() + QStringLiteral("/x")).isEmpty());
    EXPECT_TRUE(untrusted.requests().isEmpty());
    EXPECT_EQ(HttpRequest(trusted.baseUrl() + QStringLiteral("/x")), QByteArray("trusted"));

    // Without the test authority the system store alone decides, and it does not know ours.
    setHttpCaFileForTesting({});
    EXPECT_TRUE(HttpRequest(trusted.baseUrl() + QStringLiteral("/x")).isEmpty());
}

TEST_F(HttpRequestTest, BodyIsCappedAt32MiB)
{
    constexpr qsizetype cap = 32 * 1024 * 1024;
    TestHttpServer server;
    server.serveBody(QStringLiteral("/at-cap"), QByteArray(cap, 'a'));
    server.serveBody(QStringLiteral("/over-cap"), QByteArray(cap + 1, 'b'));
    server.serveEndless(QStringLiteral("/endless"));

    EXPECT_EQ(HttpRequest(server.baseUrl() + QStringLiteral("/at-cap")).size(), cap);
    EXPECT_TRUE(HttpRequest(server.baseUrl() + QStringLiteral("/over-cap")).isEmpty());

    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(HttpRequest(server.baseUrl() + QStringLiteral("/endless")).isEmpty());
    // Cut at the 32 MiB cap, long before the 60 s whole-request limit.
    EXPECT_LT(elapsedMs(timer), 30000);
    std::cout << "[ measured ] endless body abandoned after " << elapsedMs(timer) << " ms\n";
}

TEST_F(HttpRequestTest, RefusedAndResetConnectionsFailQuickly)
{
    RawListener closed;
    const int closedPort = closed.port();
    closed.close();
    RawPeer reset(RawPeer::Mode::Reset);

    const struct
    {
        const char* what;
        QString url;
    } cases[] = {
        {"closed port", QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort)},
        {"closed port, TLS", QStringLiteral("https://127.0.0.1:%1/x").arg(closedPort)},
        {"reset", QStringLiteral("http://127.0.0.1:%1/x").arg(reset.port())},
        {"reset, TLS", QStringLiteral("https://127.0.0.1:%1/x").arg(reset.port())},
    };
    for (const auto& c : cases) {
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(HttpRequest(c.url).isEmpty()) << c.what;
        // At once, not after the 10 s connect limit.
        EXPECT_LT(elapsedMs(timer), 5000) << c.what;
        std::cout << "[ measured ] " << c.what << ": empty after " << elapsedMs(timer) << " ms\n";
    }
}

TEST_F(HttpRequestTest, ProxySettingsOfTheEnvironmentAreIgnored)
{
    RawListener deadProxy;
    const QByteArray proxy = "http://127.0.0.1:" + QByteArray::number(deadProxy.port());
    deadProxy.close();
    TestHttpServer http;
    TestHttpServer https(TestHttpServer::Scheme::Https);
    http.serveBody(QStringLiteral("/x"), "direct");
    https.serveBody(QStringLiteral("/x"), "direct tls");

    const char* variables[] = {"http_proxy",  "HTTP_PROXY", "https_proxy",
                               "HTTPS_PROXY", "all_proxy",  "ALL_PROXY"};
    for (const char* name : variables)
        ::setenv(name, proxy.constData(), 1);
    const QByteArray plain = HttpRequest(http.baseUrl() + QStringLiteral("/x"));
    const QByteArray tls = HttpRequest(https.baseUrl() + QStringLiteral("/x"));
    for (const char* name : variables)
        ::unsetenv(name);

    EXPECT_EQ(plain, QByteArray("direct"));
    EXPECT_EQ(tls, QByteArray("direct tls"));
}

// ---- Stopping a transfer that would otherwise wait for a long time ----

enum class StopBy
{
    CancelledOption,
    ThreadInterruption,
    Shutdown
};
enum class StallIn
{
    Connect,
    TlsHandshake,
    Answer
};

struct StopCase
{
    StopBy stopBy;
    StallIn stallIn;
};

class HttpStopTest : public HttpRequestTest, public ::testing::WithParamInterface<StopCase>
{
};

TEST_P(HttpStopTest, AStalledTransferEndsWellWithinASecondOfTheStop)
{
    const StopCase c = GetParam();
    TestHttpServer hung;
    hung.serveHung(QStringLiteral("/hung"));
    RawPeer silent(RawPeer::Mode::Silent);
    FullBacklog full;
    QString url;
    switch (c.stallIn) {
    case StallIn::Connect:
        url = QStringLiteral("http://127.0.0.1:%1/x").arg(full.port());
        break;
    case StallIn::TlsHandshake:
        url = QStringLiteral("https://127.0.0.1:%1/x").arg(silent.port());
        break;
    case StallIn::Answer:
        url = hung.baseUrl() + QStringLiteral("/hung");
        break;
    }

    std::atomic<bool> cancelFlag{false};
    HttpOptions options;
    options.cancelled = [&cancelFlag] { return cancelFlag.load(); };

    std::atomic<qint64> stopToReturnMs{-1};
    QElapsedTimer sinceStop;
    std::atomic<bool> returnedEmpty{false};
    std::atomic<bool> stopped{false};
    QThread* thread = QThread::create([&] {
        returnedEmpty = HttpRequest(url, {}, options).isEmpty();
        if (stopped)
            stopToReturnMs = sinceStop.elapsed();
    });
    thread->start();
    std::this_thread::sleep_for(330ms); // well into the stall

    sinceStop.start();
    stopped = true;
    switch (c.stopBy) {
    case StopBy::CancelledOption:
        cancelFlag = true;
        break;
    case StopBy::ThreadInterruption:
        thread->requestInterruption();
        break;
    case StopBy::Shutdown:
        requestHttpShutdown();
        break;
    }
    ASSERT_TRUE(thread->wait(QDeadlineTimer(5000)));
    delete thread;

    EXPECT_TRUE(returnedEmpty);
    EXPECT_GE(stopToReturnMs, 0) << "returned before the stop";
    // A stop takes effect within a second.
    EXPECT_LT(stopToReturnMs, 2000);
    std::cout << "[ measured ] stop took effect after " << stopToReturnMs << " ms\n";

    if (c.stopBy == StopBy::Shutdown) {
        // Shutdown also refuses every later transfer.
        hung.serveBody(QStringLiteral("/x"), "x");
        EXPECT_TRUE(HttpRequest(hung.baseUrl() + QStringLiteral("/x")).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Stops, HttpStopTest,
                         ::testing::Values(StopCase{StopBy::CancelledOption, StallIn::Answer},
                                           StopCase{StopBy::ThreadInterruption, StallIn::Answer},
                                           StopCase{StopBy::Shutdown, StallIn::Answer},
                                           StopCase{StopBy::ThreadInterruption, StallIn::TlsHandshake},
                                           StopCase{StopBy::CancelledOption, StallIn::Connect}));

TEST_F(HttpRequestTest, AConnectThatNeverCompletesGivesUpAfterTenSeconds)
{
    FullBacklog full;
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(HttpRequest(QStringLiteral("http://127.0.0.1:%1/x").arg(full.port())).isEmpty());
    EXPECT_GE(elapsedMs(timer), 9500);
    EXPECT_LT(elapsedMs(timer), 15000);
    std::cout << "[ measured ] unanswered connect given up after " << elapsedMs(timer) << " ms\n";
}

TEST_F(HttpRequestTest, TestServerStopsPromptlyDuringAHungAnswer)
{
    auto server = std::make_optional<TestHttpServer>();
    server->serveHung(QStringLiteral("/hung"));
    const QString url = server->baseUrl() + QStringLiteral("/hung");
    std::atomic<bool> cancel{false};
    HttpOptions options;
    options.cancelled = [&cancel] { return cancel.load(); };
    // The client stays connected while the server goes away.
    std::thread client([&] { HttpRequest(url, {}, options); });
    std::this_thread::sleep_for(200ms);

    QElapsedTimer timer;
    timer.start();
    server.reset();
    const qint64 destructionMs = timer.elapsed();
    cancel = true;
    client.join();

    EXPECT_LT(destructionMs, 5000);
    std::cout << "[ measured ] server stopped during a hung answer in " << destructionMs << " ms\n";
}
} // namespace

// ---- Name look-up that never gets an answer ----

namespace {
// In the child of an isolated run (own mount and network namespaces): brings the loopback device up,
// binds a UDP socket on 127.0.0.1:53 that never answers, and puts a resolv.conf that names it (with
// the system resolver's own limits far beyond ours) and an nsswitch.conf that asks only the files and
// DNS over the machine's own. Ends the child as "unavailable" where the machine does not allow it.
void useSilentNameServer(const QString& scratch)
{
    const int control = ::socket(AF_INET, SOCK_DGRAM, 0);
    ifreq loopback{};
    std::strncpy(loopback.ifr_name, "lo", IFNAMSIZ - 1);
    if (control < 0 || ::ioctl(control, SIOCGIFFLAGS, &loopback) != 0)
        isolated::unavailable("no loopback device in the network namespace");
    loopback.ifr_flags |= IFF_UP | IFF_RUNNING;
    if (::ioctl(control, SIOCSIFFLAGS, &loopback) != 0)
        isolated::unavailable(std::string("cannot bring the loopback device up: ") + std::strerror(errno));
    ::close(control);

    const int silent = ::socket(AF_INET, SOCK_DGRAM, 0); // kept open until the child ends
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(53);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (silent < 0 || ::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        isolated::unavailable(std::string("cannot bind 127.0.0.1:53: ") + std::strerror(errno));

    const auto writeFile = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            isolated::unavailable("cannot write " + path.toStdString());
    };
    writeFile(scratch + QStringLiteral("/resolv.conf"),
              "nameserver 127.0.0.1\noptions timeout:30 attempts:3\n");
    writeFile(scratch + QStringLiteral("/nsswitch.conf"), "hosts: files dns\n");
    for (const char* file : {"resolv.conf", "nsswitch.conf"}) {
        const std::string error = isolated::bindFile(QString(scratch + QLatin1Char('/')).toStdString() + file,
                                                     std::string("/etc/") + file);
        if (!error.empty())
            isolated::unavailable(error);
    }
}

// A host name that is in no hosts file.
const QString unresolvableUrl = QStringLiteral("http://calendar.vantrel-lookup-check.example/CN.b64");

// A stop during a name look-up that gets no answer takes effect within a second, as in every other
// phase of a transfer; the system resolver on its own would wait 30 s per attempt.
TEST(HttpNameLookup, AStopDuringAnUnansweredLookUpTakesEffectWithinASecond)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    ISOLATED_RUN(CLONE_NEWNET, [&]() -> std::string {
        useSilentNameServer(scratch.path());
        QElapsedTimer timer;
        timer.start();
        HttpOptions options;
        options.cancelled = [&timer] { return timer.elapsed() >= 300; };
        const bool empty = HttpRequest(unresolvableUrl, {}, options).isEmpty();
        const qint64 afterStop = timer.elapsed() - 300;
        std::cout << "[ measured ] stop during the look-up took effect after " << afterStop << " ms"
                  << std::endl;
        std::string failures;
        if (!empty)
            failures += "the request returned a body; ";
        if (afterStop < 0)
            failures += "returned before the stop (the look-up did not hang?); ";
        if (afterStop >= 2000) // the promise is one second
            failures += "the stop took " + std::to_string(afterStop) + " ms; ";
        return failures;
    });
}

// The connect limit of 10 s covers the name look-up.
TEST(HttpNameLookup, AnUnansweredLookUpEndsAtTheConnectLimit)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    ISOLATED_RUN(CLONE_NEWNET, [&]() -> std::string {
        useSilentNameServer(scratch.path());
        QElapsedTimer timer;
        timer.start();
        const bool empty = HttpRequest(unresolvableUrl).isEmpty();
        const qint64 elapsed = timer.elapsed();
        std::cout << "[ measured ] unanswered look-up given up after " << elapsed << " ms" << std::endl;
        std::string failures;
        if (!empty)
            failures += "the request returned a body; ";
        if (elapsed < 9500)
            failures += "gave up after " + std::to_string(elapsed) +
                        " ms, before the limit (did the look-up fail?); ";
        if (elapsed >= 15000)
            failures += "gave up only after " + std::to_string(elapsed) + " ms; ";
        return failures;
    });
}
} // namespace
