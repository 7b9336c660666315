#include "FeedClient.h"
#include "HomeSummary.h"
#include "HttpRequest.h"
#include "JsonDocument.h"
#include "TestHttpServer.h"
#include "TestSupport.h"
#include "TestThread.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

QByteArray readFixture(const QString& name)
{
    QFile file(fixturePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A feed body in the published layers: percent-encoded UTF-8, then Base64 wrapped at 76 with CR LF.
QByteArray encodeFeed(const QString& json)
{
    const QByteArray base64 = json.toUtf8().toPercentEncoding().toBase64();
    QByteArray wrapped;
    for (qsizetype i = 0; i < base64.size(); i += 76)
        wrapped += base64.mid(i, 76) + "\r\n";
    return wrapped;
}

QString domesticJson(const QString& size, int objects)
{
    QStringList entries;
    for (int i = 0; i < objects; ++i)
        entries << u"{\"name\":\"赛事%1\",\"bmks\":\"2026年12月%2日 09:00\",\"status\":%3}"_s.arg(i)
                       .arg(i + 1)
                       .arg(i % 5);
    return u"{\"data\":{\"size\":%1,\"result\":[%2]}}"_s.arg(size, entries.join(u','));
}

QString globalJson(int entries)
{
    QStringList list;
    for (int i = 0; i < entries; ++i)
        list << u"{\"比赛名称\":\"CTF %1\",\"比赛状态\":\"oncoming\"}"_s.arg(i);
    return u"["_s + list.join(u',') + u"]"_s;
}

// Collects what a list would show, and how it was handed over.
class RecordingSink : public CompetitionRowSink
{
public:
    void clearRows() override
    {
        QMutexLocker lock(&mutex);
        ++clears;
        rows.clear();
    }
    void appendRows(const QList<QStringList>& batch) override
    {
        QMutexLocker lock(&mutex);
        batchSizes << batch.size();
        rows += batch;
    }

    QMutex mutex;
    int clears = 0;
    QList<qsizetype> batchSizes;
    QList<QStringList> rows;
};

class FeedClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        client.setBaseUrl(server.baseUrl() + u"/feeds/"_s);
        client.setDomesticSink(domesticSinkOwner);
        client.setGlobalSink(globalSinkOwner);
    }
    void serveFixtures()
    {
        server.serveFile(u"/feeds/CN.b64"_s, fixturePath(u"feeds/CN.b64"_s));
        server.serveFile(u"/feeds/Global.b64"_s, fixturePath(u"feeds/Global.b64"_s));
    }

    TempProgramDirectory programDirectory;
    TestHttpServer server;
    FeedClient client;
    std::shared_ptr<RecordingSink> domesticSinkOwner = std::make_shared<RecordingSink>();
    std::shared_ptr<RecordingSink> globalSinkOwner = std::make_shared<RecordingSink>();
    RecordingSink& domesticSink = *domesticSinkOwner;
    RecordingSink& globalSink = *globalSinkOwner;
};

TEST_F(FeedClientTest, LoadsTheSampleDomesticFeed)
{
    serveFixtures();
    QList<FeedKind> stages;
    client.setStageListener([&](FeedKind kind) { stages << kind; });

    EXPECT_TRUE(client.loadDomesticFeed());
    EXPECT_EQ(stages, QList<FeedKind>{FeedKind::Domestic});
    EXPECT_EQ(client.domesticFeedText(), QString::fromUtf8(readFixture(u"feeds/CN.json"_s)));
    EXPECT_EQ(server.requests().value(0).path, u"/feeds/CN.b64"_s);

    EXPECT_EQ(domesticSink.clears, 1);
    ASSERT_EQ(domesticSink.rows.size(), 23);
    EXPECT_EQ(domesticSink.rows[0], (QStringList{u"第三届星河杯网络安全挑战赛"_s, u"2026年12月01日 09:00"_s,
                                                 u"2026年12月25日 18:00"_s, u"2026年12月27日 09:00"_s,
                                                 u"2026年12月27日 21:00"_s, u"报名进行中"_s}));
    EXPECT_EQ(domesticSink.rows[1].value(1), u"2026-12-05 10:00"_s);
    // Status codes as numbers and as strings, an unknown code, a null and a missing key.
    const QStringList expectedStatus = {
        u"报名进行中"_s, u"报名进行中"_s, u"报名已结束"_s, u"比赛进行中"_s, u"比赛已结束"_s, u"报名未开始"_s,
        u"报名未开始"_s, u"报名已结束"_s, u"比赛进行中"_s, u"比赛已结束"_s, QString(),       u"报名进行中"_s,
        QString(),       QString(),       u"报名未开始"_s, u"报名进行中"_s, u"报名已结束"_s, u"比赛进行中"_s,
        u"比赛已结束"_s, u"报名未开始"_s, u"报名进行中"_s, u"报名已结束"_s, u"比赛已结束"_s};
    for (int i = 0; i < 23; ++i)
        EXPECT_EQ(domesticSink.rows[i].value(5), expectedStatus[i]) << "row " << i;
    EXPECT_EQ(domesticSink.rows[10].value(0), u"晨曦杯区块链安全挑战赛"_s); // code 7

    const DomesticCompetition missingLink = client.domesticCompetitionAt(15);
    EXPECT_EQ(missingLink.name, u"锦城网络安全公开赛"_s);
    EXPECT_EQ(missingLink.link, QString());
    EXPECT_EQ(missingLink.status, u"1"_s);
    EXPECT_EQ(client.domesticCompetitionAt(14).readmore, QString()); // null
    EXPECT_EQ(client.domesticCompetitionAt(10).status, u"7"_s);
    EXPECT_EQ(client.domesticCompetitionAt(3).link,
              u"https://panshi-cup.example.com/qualifier?year=2026&stage=1"_s);
    EXPECT_EQ(client.domesticCompetitionAt(1).readmore,
              u"3 人一队，奖金池 50% 归第一名，20% + 10% 归二三名。"_s);
    EXPECT_EQ(client.domesticCompetitionAt(-1), DomesticCompetition());
    EXPECT_EQ(client.domesticCompetitionAt(23), DomesticCompetition());
}

TEST_F(FeedClientTest, LoadsTheSampleInternationalFeedAsAHundredRows)
{
    serveFixtures();
    EXPECT_TRUE(client.loadGlobalFeed());
    EXPECT_EQ(client.globalFeedText(), QString::fromUtf8(readFixture(u"feeds/Global.json"_s)));

    ASSERT_EQ(globalSink.rows.size(), 100);
    EXPECT_EQ(globalSink.rows[0],
              (QStringList{u"Aurora Borealis CTF 2026"_s, u"2026年12月14日 02:00 - 2026年12月16日 02:00"_s,
                           u"Jeopardy"_s, u"oncoming"_s}));
    EXPECT_EQ(globalSink.rows[5].value(3), u"finished"_s);
    EXPECT_EQ(globalSink.rows[31].value(0), u"Basalt 100% Pwn + Crypto"_s);
    for (int i = 32; i < 100; ++i)
        EXPECT_EQ(globalSink.rows[i], QStringList(4, QString())) << "row " << i;

    const InternationalCompetition first = client.globalCompetitionAt(0);
    EXPECT_EQ(first.比赛权重, u"24.75"_s);
    EXPECT_EQ(first.比赛ID, u"2871"_s);
    EXPECT_EQ(first.比赛标志, u"https://logos.example.net/ctf/2871.png"_s);
    EXPECT_EQ(client.globalCompetitionAt(2).比赛权重, u"25"_s);
    EXPECT_EQ(client.globalCompetitionAt(-1), InternationalCompetition());
    EXPECT_EQ(client.globalCompetitionAt(32), InternationalCompetition());
}

struct RowCountCase
{
    const char* label;
    QString json;
    int expectedRows;
    int filledRows; // rows with a name
};

void PrintTo(const RowCountCase& c, std::ostream* os)
{
    *os << c.label;
}

class DomesticRowCount : public FeedClientTest, public ::testing::WithParamInterface<RowCountCase>
{
};

TEST_P(DomesticRowCount, ShowsExactlyDataSizeRowsUpToTheCap)
{
    const RowCountCase& c = GetParam();
    server.serveBody(u"/feeds/CN.b64"_s, encodeFeed(c.json));
    EXPECT_TRUE(client.loadDomesticFeed());
    ASSERT_EQ(domesticSink.rows.size(), c.expectedRows);
    int filled = 0;
    for (const QStringList& row : std::as_const(domesticSink.rows)) {
        EXPECT_EQ(row.size(), 6);
        filled += row.value(0).isEmpty() ? 0 : 1;
    }
    EXPECT_EQ(filled, c.filledRows);
    for (qsizetype batch : std::as_const(domesticSink.batchSizes))
        EXPECT_LE(batch, FeedClient::rowBatchSize);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DomesticRowCount,
    ::testing::Values(RowCountCase{"size smaller than the array", domesticJson(u"3"_s, 5), 3, 3},
                      RowCountCase{"size larger than the array", domesticJson(u"5"_s, 3), 5, 3},
                      RowCountCase{"size as a string", domesticJson(u"\"4\""_s, 6), 4, 4},
                      RowCountCase{"size as a float", domesticJson(u"2.0"_s, 6), 2, 2},
                      RowCountCase{"fraction cut off", domesticJson(u"3.9"_s, 6), 3, 3},
                      RowCountCase{"size as text with a unit", domesticJson(u"\"2 场\""_s, 6), 2, 2},
                      RowCountCase{"size not a number", domesticJson(u"\"many\""_s, 6), 0, 0},
                      RowCountCase{"size negative", domesticJson(u"-5"_s, 6), 0, 0},
                      RowCountCase{"size null", domesticJson(u"null"_s, 6), 0, 0},
                      RowCountCase{"huge size is capped", domesticJson(u"4000000000"_s, 2), 10000, 2},
                      RowCountCase{"size beyond 64 bits is capped",
                                   domesticJson(u"99999999999999999999999"_s, 1), 10000, 1},
                      RowCountCase{"no data at all", u"{\"code\":404}"_s, 0, 0},
                      RowCountCase{"an array instead of an object", globalJson(3), 0, 0}));

TEST_F(FeedClientTest, CappedListArrivesInBatches)
{
    server.serveBody(u"/feeds/CN.b64"_s, encodeFeed(domesticJson(u"123456"_s, 0)));
    EXPECT_TRUE(client.loadDomesticFeed());
    EXPECT_EQ(domesticSink.rows.size(), FeedClient::maxDomesticRows);
    EXPECT_EQ(domesticSink.batchSizes.size(), FeedClient::maxDomesticRows / FeedClient::rowBatchSize);
}

TEST_F(FeedClientTest, InternationalListIsAlwaysAHundredRows)
{
    for (const int entries : {0, 7, 12, 100, 130}) {
        server.serveBody(u"/feeds/Global.b64"_s, encodeFeed(globalJson(entries)));
        EXPECT_TRUE(client.loadGlobalFeed());
        ASSERT_EQ(globalSink.rows.size(), 100) << entries;
        for (int i = 0; i < 100; ++i) {
            const QString expected = i < entries ? u"CTF %1"_s.arg(i) : QString();
            EXPECT_EQ(globalSink.rows[i].value(0), expected) << entries << " entries, row " << i;
        }
    }
    EXPECT_EQ(globalSink.clears, 5);
}

struct FailureCase
{
    const char* label;
    int status;
    QByteArray body;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.label;
}

class FeedFailure : public FeedClientTest, public ::testing::WithParamInterface<FailureCase>
{
};

// A body that is missing or does not decode to JSON is a failed load: false and an empty stored text, so
// later readers see no stale or half-read feed.
TEST_P(FeedFailure, FailedLoadLeavesEmptyText)
{
    const FailureCase& c = GetParam();
    server.serveFile(u"/feeds/CN.b64"_s, fixturePath(u"feeds/CN.b64"_s));
    server.serveFile(u"/feeds/Global.b64"_s, fixturePath(u"feeds/Global.b64"_s));
    ASSERT_TRUE(client.loadDomesticFeed());
    ASSERT_TRUE(client.loadGlobalFeed());

    server.serveBody(u"/feeds/CN.b64"_s, c.body, c.status);
    server.serveBody(u"/feeds/Global.b64"_s, c.body, c.status);
    EXPECT_FALSE(client.loadDomesticFeed());
    EXPECT_FALSE(client.loadGlobalFeed());
    EXPECT_EQ(client.domesticFeedText(), QString());
    EXPECT_EQ(client.globalFeedText(), QString());
    EXPECT_EQ(domesticSink.rows.size(), 0);
    EXPECT_EQ(globalSink.rows.size(), 100);
    EXPECT_EQ(globalSink.rows.value(0), QStringList(4, QString()));
    EXPECT_EQ(client.domesticCompetitionAt(0), DomesticCompetition());
}

INSTANTIATE_TEST_SUITE_P(
    Table, FeedFailure,
    ::testing::Values(FailureCase{"empty body", 200, QByteArray()},
                      FailureCase{"error page", 404, "<html><body>404 Not Found</body></html>"},
                      FailureCase{"Base64 of a non-JSON text", 200, "bm90IGpzb24="},
                      FailureCase{"JSON cut short", 200, encodeFeed(u"{\"data\":{\"size\":3"_s)},
                      FailureCase{"nested too deep", 200,
                                  encodeFeed(QString(600, u'[') + QString(600, u']'))}));

TEST_F(FeedClientTest, ServerDownReportsFailure)
{
    const int port = closedLocalPort();
    ASSERT_GT(port, 0);
    client.setBaseUrl(u"http://127.0.0.1:%1/feeds/"_s.arg(port));
    EXPECT_FALSE(client.loadDomesticFeed());
    EXPECT_FALSE(client.loadGlobalFeed());
    EXPECT_EQ(client.domesticFeedText(), QString());
    EXPECT_EQ(client.globalFeedText(), QString());
    EXPECT_EQ(domesticSink.clears, 1);
    EXPECT_EQ(domesticSink.rows.size(), 0);
    EXPECT_EQ(globalSink.rows.size(), 100);
}

TEST_F(FeedClientTest, BothFeedsLoadAtOnceOnTwoThreads)
{
    serveFixtures();
    bool domesticOk = false;
    bool globalOk = false;
    std::atomic<int> running = 2;
    std::thread domestic([&] {
        domesticOk = client.loadDomesticFeed();
        --running;
    });
    std::thread global([&] {
        globalOk = client.loadGlobalFeed();
        --running;
    });
    // Readers meanwhile only ever see a whole text or none.
    const QString domesticJsonText = QString::fromUtf8(readFixture(u"feeds/CN.json"_s));
    while (running > 0) {
        const QString seen = client.domesticFeedText();
        EXPECT_TRUE(seen.isEmpty() || seen == domesticJsonText);
        QThread::msleep(1);
    }
    domestic.join();
    global.join();
    EXPECT_TRUE(domesticOk);
    EXPECT_TRUE(globalOk);
    EXPECT_EQ(domesticSink.rows.size(), 23);
    EXPECT_EQ(globalSink.rows.size(), 100);
}

TEST_F(FeedClientTest, AStopRequestEndsALoadThatWaitsForTheServer)
{
    server.serveSlow(u"/feeds/CN.b64"_s, readFixture(u"feeds/CN.b64"_s), 20'000);
    bool result = true;
    QElapsedTimer timer;
    timer.start();
    QThread* worker = startTestThread([&] { result = client.loadDomesticFeed(); });
    QThread::msleep(300);
    worker->requestInterruption();
    ASSERT_TRUE(joinTestThread(worker, 5000));
    delete worker;
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_FALSE(result);
    EXPECT_EQ(client.domesticFeedText(), QString());
    EXPECT_EQ(domesticSink.rows.size(), 0);
}

// Bytes that are not UTF-8 inside the JSON text read as U+FFFD: the record is still there, and the
// stored text and a detail read agree with the list.
TEST_F(FeedClientTest, InvalidUtf8InAFeedReadsAsReplacementCharacters)
{
    const QByteArray json =
        "{\"data\":{\"size\":1,\"result\":[{\"name\":\"a\xFF\xC3z\",\"link\":\"L\",\"status\":1}]}}";
    const QByteArray base64 = json.toPercentEncoding().toBase64();
    server.serveBody(u"/feeds/CN.b64"_s, base64);
    ASSERT_TRUE(client.loadDomesticFeed());
    ASSERT_EQ(domesticSink.rows.size(), 1);
    EXPECT_EQ(domesticSink.rows[0][0], u"a\uFFFD\uFFFDz"_s);
    EXPECT_EQ(client.domesticFeedText(), QString::fromUtf8(json));
    EXPECT_EQ(client.domesticFeedUtf8(), QString::fromUtf8(json).toUtf8());
    // The detail read parses the stored text afresh and sees the fields the list did not keep.
    const DomesticCompetition record = client.domesticCompetitionAt(0);
    EXPECT_EQ(record.name, u"a\uFFFD\uFFFDz"_s);
    EXPECT_EQ(record.link, u"L"_s);
}

TEST(FeedStatusCounts, CountsTheSampleFeeds)
{
    const HomeCounts counts = countFeedStatuses(QString::fromUtf8(readFixture(u"feeds/CN.json"_s)),
                                                QString::fromUtf8(readFixture(u"feeds/Global.json"_s)));
    EXPECT_EQ(counts, (HomeCounts{5, 4, 3, 15, 4}));
}

TEST(FeedStatusCounts, CountsOnlyTheRowsOfTheList)
{
    // Statuses 0, 1, 1, 2, 3, 4, 3 (numbers and strings) and one past data.size that is not counted.
    const QString domestic =
        uR"({"data":{"size":7,"result":[{"status":0},{"status":"1"},{"status":1},{"status":2},{"status":"3"},
            {"status":4},{"status":3},{"status":1}]}})"_s;
    QString global = uR"([{"比赛状态":"oncoming"},{"比赛状态":"nowrunning"},{"比赛状态":"finished"},
                         {"比赛状态":"oncoming"},{"比赛状态":"Oncoming"})"_s;
    for (int i = 5; i < 101; ++i)
        global += u",{\"比赛状态\":\"nowrunning\"}"_s; // entries 100 on are not shown, nor counted
    global += u"]"_s;
    EXPECT_EQ(countFeedStatuses(domestic, global), (HomeCounts{2, 1, 2, 2, 96}));
    EXPECT_EQ(countFeedStatuses(QString(), QString()), HomeCounts());
    EXPECT_EQ(countFeedStatuses(u"not json"_s, u"{}"_s), HomeCounts());
}

} // namespace
