/*
 * Tests the push client in two layers. Pure functions are checked against tables: percent-encoding
 * of query values, joining title and content onto an endpoint as the user typed it, the fixed
 * header text, and judging an answer by the marker 推送成功. Real sends then go to a local test HTTP
 * server, which records each request and serves a chosen answer. A bare one-shot socket server
 * captures the request head byte for byte, since the library server trims header values. Finally,
 * a port with no listener checks that an unreachable server counts as a failure.
 */
#include "common/HttpRequest.h"
#include "core/push/PushClient.h"
#include "tests/notify/PushTestSupport.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestSupport.h"

#include <QMutex>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// One row of the encoding table; the label is what PrintTo shows in the test name, and the
// expected encoding is plain ASCII.
struct EncodeCase
{
    const char* label;
    QString text;
    const char* expected;
};

void PrintTo(const EncodeCase& c, std::ostream* os)
{
    *os << c.label;
}

class QueryValueEncoding : public ::testing::TestWithParam<EncodeCase>
{
};

TEST_P(QueryValueEncoding, EncodesUtf8BytesForAQuery)
{
    // The expected text is read as Latin-1 because every encoded byte is ASCII: a blank becomes
    // "+", "~" and "!" are escaped, and ' ( ) * - _ . pass unchanged.
    EXPECT_EQ(PushClient::encodeQueryValue(GetParam().text), QString::fromLatin1(GetParam().expected));
}

// Each Chinese character becomes three %XX groups and the flag, outside the BMP, becomes four, so
// the encoding works on UTF-8 bytes. A zero character is dropped rather than sent as %00, and an
// empty input gives an empty result.
INSTANTIATE_TEST_SUITE_P(
    Table, QueryValueEncoding,
    ::testing::Values(EncodeCase{"Chinese", u"测试"_s, "%E6%B5%8B%E8%AF%95"},
                      EncodeCase{"blank", u"a b"_s, "a+b"}, EncodeCase{"tilde and bang", u"~!"_s, "%7E%21"},
                      EncodeCase{"unreserved marks pass", u"'()*-_."_s, "'()*-_."},
                      EncodeCase{"letters and digits pass", u"AZaz09"_s, "AZaz09"},
                      EncodeCase{"query characters", u"a&b=c?d#e/f+g%h"_s, "a%26b%3Dc%3Fd%23e%2Ff%2Bg%25h"},
                      EncodeCase{"zero characters are dropped", QStringView(u"a\0b", 3).toString(), "ab"},
                      EncodeCase{"line break", u"1\r\n2"_s, "1%0D%0A2"},
                      EncodeCase{"full-width brackets", u"【Vantrel】测试消息"_s,
                                 "%E3%80%90Vantrel%E3%80%91%E6%B5%8B%E8%AF%95%E6%B6%88%E6%81%AF"},
                      EncodeCase{"outside the BMP", u"🚩"_s, "%F0%9F%9A%A9"},
                      EncodeCase{"empty", QString(), ""}));

// One row of the URL table: the endpoint as typed and the full URL expected for title "a b" and
// content "c".
struct UrlCase
{
    const char* label;
    QString endpoint;
    QString expected; // for the title "a b" and the content "c"
};

void PrintTo(const UrlCase& c, std::ostream* os)
{
    *os << c.label;
}

class PushRequestUrl : public ::testing::TestWithParam<UrlCase>
{
};

// The endpoint is kept exactly as typed; the title opens the query, or joins the endpoint's own.
TEST_P(PushRequestUrl, KeepsTheEndpointAndAddsTitleAndContent)
{
    // The separator is chosen from the endpoint. Without a '?' the title opens a query with '?'.
    // With one, it joins with '&', unless the endpoint already ends in '?' or '&'. An '&' in a
    // path with no '?' still gets '?'. A trailing blank is kept as is, and an empty endpoint
    // yields only the query.
    EXPECT_EQ(PushClient::requestUrl(GetParam().endpoint, u"a b"_s, u"c"_s), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PushRequestUrl,
    ::testing::Values(
        UrlCase{"no query", u"https://push.example.com/send/TOKEN"_s,
                u"https://push.example.com/send/TOKEN?title=a+b&content=c"_s},
        UrlCase{"a query of its own", u"https://host/hook?token=abc"_s,
                u"https://host/hook?token=abc&title=a+b&content=c"_s},
        UrlCase{"a query and a trailing blank", u"http://h/p?k=1 "_s,
                u"http://h/p?k=1 &title=a+b&content=c"_s},
        UrlCase{"ends in a question mark", u"https://host/hook?"_s,
                u"https://host/hook?title=a+b&content=c"_s},
        UrlCase{"ends in an ampersand", u"https://host/hook?token=abc&"_s,
                u"https://host/hook?token=abc&title=a+b&content=c"_s},
        UrlCase{"an ampersand but no query", u"http://h/a&b"_s, u"http://h/a&b?title=a+b&content=c"_s},
        UrlCase{"a trailing blank without a query", u"http://h/p "_s, u"http://h/p ?title=a+b&content=c"_s},
        UrlCase{"empty endpoint", QString(), u"?title=a+b&content=c"_s}));

TEST(PushRequest, TitleAndContentAreEncoded)
{
    EXPECT_EQ(PushClient::requestUrl(u"https://push.example.com/send/TOKEN"_s, u"【Vantrel】测试消息"_s,
                                     u"Vantrel微信推送测试"_s),
              u"https://push.example.com/send/"
              u"TOKEN?title=%E3%80%90Vantrel%E3%80%91%E6%B5%8B%E8%AF%95%E6%B6%88%E6%81%AF"
              u"&content=Vantrel%E5%BE%AE%E4%BF%A1%E6%8E%A8%E9%80%81%E6%B5%8B%E8%AF%95"_s);
}

TEST(PushRequest, HeaderTextKeepsItsThreeLines)
{
    // The header text is three lines joined by CRLF, the first ending in a blank. The send tests
    // below show that only the first line arrives as the User-Agent value.
    EXPECT_EQ(
        PushClient::headerText,
        u"user-agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64) \r\nAppleWebKit/537.36 (KHTML, like Gecko) "
        u"\r\nChrome/127.0.0.0 Safari/537.36 Edg/127.0.0.0"_s);
}

TEST(PushAnswer, SucceedsOnlyWithTheMarker)
{
    // The marker only has to appear somewhere in the text, so it passes inside JSON. Another
    // success word or empty text fails.
    EXPECT_TRUE(PushClient::pushSucceeded(u"推送成功"_s));
    EXPECT_TRUE(PushClient::pushSucceeded(u"{\"code\":0,\"msg\":\"推送成功\"}"_s));
    EXPECT_FALSE(PushClient::pushSucceeded(u"发送成功"_s));
    EXPECT_FALSE(PushClient::pushSucceeded(u"推送失败"_s));
    EXPECT_FALSE(PushClient::pushSucceeded(QString()));
}

// One answer from the test server: HTTP status, raw body bytes, and whether send should report
// success.
struct AnswerCase
{
    const char* label;
    int status;
    QByteArray body;
    bool succeeded;
};

void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.label;
}

class PushSend : public ::testing::TestWithParam<AnswerCase>
{
};

// A real server sees the query exactly as built and the first header line's agent; its answer is
// decoded before it is judged.
TEST_P(PushSend, SendsTheQueryAndJudgesTheDecodedAnswer)
{
    const AnswerCase& c = GetParam();
    TestHttpServer server;
    // Guards rawQuery and userAgent, which the handler writes and the checks after send read.
    QMutex mutex;
    QString rawQuery;
    QString userAgent;
    server.serveHandler(u"/push/TOKEN"_s, [&](const TestHttpServer::Request& request) {
        QMutexLocker lock(&mutex);
        rawQuery = request.rawQuery;
        for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it) {
            // Header names are matched without regard to case; if several match, the last one
            // wins.
            if (it.key().compare(u"User-Agent"_s, Qt::CaseInsensitive) == 0)
                userAgent = it.value();
        }
        TestHttpServer::Response response;
        response.status = c.status;
        response.body = c.body;
        response.contentType = u"text/plain; charset=utf-8"_s;
        return response;
    });

    // A '+' in the content must go out as %2B, as the expected query shows, or the server would
    // read it as a blank.
    const bool sent = PushClient::send(server.baseUrl() + u"/push/TOKEN"_s, u"【Vantrel】测试消息"_s,
                                       u"Vantrel微信推送测试 a+b"_s);
    EXPECT_EQ(sent, c.succeeded);
    QMutexLocker lock(&mutex);
    EXPECT_EQ(rawQuery, u"title=%E3%80%90Vantrel%E3%80%91%E6%B5%8B%E8%AF%95%E6%B6%88%E6%81%AF"
                        u"&content=Vantrel%E5%BE%AE%E4%BF%A1%E6%8E%A8%E9%80%81%E6%B5%8B%E8%AF%95+a%2Bb"_s);
    EXPECT_EQ(userAgent, u"Mozilla/5.0 (Windows NT 10.0; Win64; x64)"_s);
}

// Success depends on the marker, not the status: a 500 carrying it succeeds. A percent-encoded
// marker, even lower-case inside a form answer, is decoded before the search. The last body is
// built with an explicit length of 15 bytes (two letters, a zero byte, twelve bytes of marker) so
// the literal is not cut at the zero; the marker behind that byte is not found.
INSTANTIATE_TEST_SUITE_P(
    Table, PushSend,
    ::testing::Values(AnswerCase{"plain marker", 200, "{\"errcode\":0,\"errmsg\":\"推送成功\"}", true},
                      AnswerCase{"percent-encoded marker", 200, "%E6%8E%A8%E9%80%81%E6%88%90%E5%8A%9F", true},
                      AnswerCase{"lower-case percent-encoding in a form answer", 200,
                                 "code=0&msg=%e6%8e%a8%e9%80%81%e6%88%90%e5%8a%9f+ok", true},
                      AnswerCase{"marker on an error page", 500, "推送成功", true},
                      AnswerCase{"another success word", 200, "发送成功", false},
                      AnswerCase{"empty answer", 200, "", false},
                      AnswerCase{"marker behind a zero byte", 200, QByteArray("ok\0推送成功", 15), false}));

// Shared by the send tests below; encodedTestQuery is what requestUrl makes of testTitle and
// testContent.
const QString testTitle = u"【Vantrel】测试消息"_s;
const QString testContent = u"Vantrel微信推送测试"_s;
const QString encodedTestQuery = u"title=%E3%80%90Vantrel%E3%80%91%E6%B5%8B%E8%AF%95%E6%B6%88%E6%81%AF"
                                 u"&content=Vantrel%E5%BE%AE%E4%BF%A1%E6%8E%A8%E9%80%81%E6%B5%8B%E8%AF%95"_s;

// The request line as the server received it, and the one User-Agent header among the headers. An
// endpoint typed with a trailing blank keeps it, as %20 on the request line.
TEST(PushSendRequest, RequestLineAndTheOneUserAgentHeader)
{
    TestHttpServer server;
    // The endpoint path ends in a blank, which must reach the request line as %20.
    PushEndpoint endpoint(server, u"/push/TOKEN "_s);
    EXPECT_TRUE(PushClient::send(endpoint.url(), testTitle, testContent));

    const QList<TestHttpServer::Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    const TestHttpServer::Request& request = requests.first();
    // Rebuilds the request line from the parts the server parsed.
    EXPECT_EQ(request.method + u' ' + request.path + u'?' + request.rawQuery + u' ' + request.version,
              u"GET /push/TOKEN%20?"_s + encodedTestQuery + u" HTTP/1.1"_s);
    QStringList agentHeaders;
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it) {
        if (it.key().compare(u"user-agent"_s, Qt::CaseInsensitive) == 0)
            agentHeaders.append(it.key() + u": "_s + it.value());
    }
    // A repeated header would show up joined with ", ".
    EXPECT_EQ(agentHeaders, QStringList{u"User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64)"_s});
}

// The server library above reads header values without their surrounding blanks; the bytes themselves
// come from a bare socket that answers once.
class OneShotRawServer
{
public:
    // Listens on a local port, then a thread accepts one client, reads up to the blank line ending
    // the head, and answers with the given body before closing. If listening fails, no thread
    // starts and the port stays 0.
    explicit OneShotRawServer(QByteArray answer)
    {
        m_listener = TestSocket::listenLocal(&m_port);
        if (m_listener == -1)
            return;
        m_thread = std::thread([this, answer] {
            const TestSocket::Handle client = TestSocket::acceptOne(m_listener);
            if (client == -1)
                return;
            char buffer[4096];
            // Stops at the end of the head, or when the client closes or errors; a GET sends no
            // body to read.
            while (!m_head.contains("\r\n\r\n")) {
                const qint64 got = TestSocket::receive(client, buffer, sizeof buffer);
                if (got <= 0)
                    break;
                m_head.append(buffer, got);
            }
            // Content-Length is taken from the answer so the client reads exactly those bytes.
            const QByteArray response =
                "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(answer.size()) +
                "\r\nConnection: close\r\n\r\n" + answer;
            TestSocket::sendAll(client, response);
            TestSocket::close(client);
        });
    }
    // Shutting the listener down wakes an accept still waiting when no client came, so the join
    // below cannot hang.
    ~OneShotRawServer()
    {
        TestSocket::shutdownBoth(m_listener);
#ifdef _WIN32
        // Winsock wakes a blocked accept only when the socket is closed.
        TestSocket::close(m_listener);
        m_listener = -1;
#endif
        if (m_thread.joinable())
            m_thread.join();
        TestSocket::close(m_listener);
    }
    int port() const
    {
        return m_port;
    }
    // The request head; waits until it has been answered.
    QByteArray head()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_head;
    }

private:
    TestSocket::Handle m_listener = -1;
    int m_port = 0;
    QByteArray m_head;
    std::thread m_thread;
};

TEST(PushSendRequest, TheRequestLineAndUserAgentLineByteForByte)
{
    OneShotRawServer server(QByteArrayLiteral("推送成功"));
    ASSERT_GT(server.port(), 0);
    EXPECT_TRUE(
        PushClient::send(u"http://127.0.0.1:%1/push/TOKEN "_s.arg(server.port()), testTitle, testContent));
    // Splitting on '\n' leaves each line's '\r', which the expected lines therefore include.
    const QList<QByteArray> lines = server.head().split('\n');
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "GET /push/TOKEN%20?" + encodedTestQuery.toLatin1() + " HTTP/1.1\r");
    QList<QByteArray> agentLines;
    for (const QByteArray& line : lines) {
        if (line.toLower().startsWith("user-agent:"))
            agentLines.append(line);
    }
    // Byte for byte, the User-Agent line keeps the blank that ends the header text's first line.
    EXPECT_EQ(agentLines, QList<QByteArray>{"User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64) \r"});
}

// An endpoint with a query of its own: the service reads its token unchanged and the title and content
// as parameters of their own.
TEST(PushSendRequest, AnEndpointWithItsOwnQueryKeepsItsToken)
{
    TestHttpServer server;
    PushEndpoint endpoint(server, u"/hook"_s);
    // The endpoint's own token parameter comes first, and the title and content follow after '&'.
    EXPECT_TRUE(PushClient::send(endpoint.url() + u"?token=abc"_s, testTitle, testContent));

    const QList<TestHttpServer::Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().path, u"/hook"_s);
    EXPECT_EQ(requests.first().rawQuery, u"token=abc&"_s + encodedTestQuery);
    const QUrlQuery query(requests.first().rawQuery);
    EXPECT_EQ(query.queryItemValue(u"token"_s), u"abc"_s);
    EXPECT_EQ(query.queryItemValue(u"title"_s, QUrl::FullyDecoded), testTitle);
    EXPECT_EQ(query.queryItemValue(u"content"_s, QUrl::FullyDecoded), testContent);
}

TEST(PushSendFailure, NoServerIsAFailure)
{
    // Nothing listens on this port, so the connection fails and send must report false.
    const int port = closedLocalPort();
    ASSERT_GT(port, 0);
    EXPECT_FALSE(PushClient::send(u"http://127.0.0.1:%1/push"_s.arg(port), u"t"_s, u"c"_s));
}

} // namespace
