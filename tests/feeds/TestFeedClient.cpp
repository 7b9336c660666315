/*
 * FeedClient is tested against a local HTTP server. It fetches each calendar as Base64 text,
 * decodes and parses it, and passes the rows to a sink in batches: clearRows first, then
 * appendRows. It keeps the decoded text for detail reads and for the home counts. Each good body
 * is copied under Data/cache, and the fetch time and the body's SHA-256 go into one record file.
 * When a later load fails, the client falls back to that copy. The tests cover row-count rules,
 * fallback and damaged copies, recorded times, file permissions and links, two loads at once, a
 * stop request, invalid UTF-8, and the status counts.
 */
#include "common/Clock.h"
#include "common/HttpRequest.h"
#include "common/ProfileFile.h"
#include "core/calendars/FeedCache.h"
#include "core/calendars/FeedClient.h"
#include "core/calendars/HomeSummary.h"
#include "core/calendars/JsonDocument.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestThread.h"

#include <QCryptographicHash>
#include <QDir>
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

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opens and every byte is written.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The size text is placed into the JSON as it stands, so a case can pass a number, a quoted string
// or null. Status cycles through i % 5. For example, two objects give 赛事0 on day 1 with status 0
// and 赛事1 on day 2 with status 1. The two-argument arg fills %1 and %2 in one pass, so a '%'
// inside the size text is not substituted again.
QString domesticJson(const QString& size, int objects)
{
    QStringList entries;
    for (int i = 0; i < objects; ++i)
        entries << u"{\"name\":\"赛事%1\",\"bmks\":\"2026年12月%2日 09:00\",\"status\":%3}"_s.arg(i)
                       .arg(i + 1)
                       .arg(i % 5);
    return u"{\"data\":{\"size\":%1,\"result\":[%2]}}"_s.arg(size, entries.join(u','));
}

// Entries carry only a name and the status oncoming, enough for the row-count and status checks.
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

    // Loads run on other threads in some tests, so every change to the fields below happens under
    // this mutex.
    QMutex mutex;
    int clears = 0;
    // One entry per appendRows call, so the tests can check how rows were split into batches.
    QList<qsizetype> batchSizes;
    QList<QStringList> rows;
};

class FeedClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The base must end in "/feeds/", because the client adds CN.b64 or Global.b64 to it.
        client.setBaseUrl(server.baseUrl() + u"/feeds/"_s);
        client.setDomesticSink(domesticSinkOwner);
        client.setGlobalSink(globalSinkOwner);
    }
    // Tests that fix the clock rely on this to leave real time for the next test.
    void TearDown() override { Clock::setFixedNowForTesting({}); }
    void serveFixtures()
    {
        server.serveFile(u"/feeds/CN.b64"_s, fixturePath(u"feeds/CN.b64"_s));
        server.serveFile(u"/feeds/Global.b64"_s, fixturePath(u"feeds/Global.b64"_s));
    }
    // Feeds from now on come from a port with nothing listening on it, as with the network down.
    void takeServerDown()
    {
        const int port = closedLocalPort();
        ASSERT_GT(port, 0);
        // Only the base URL changes. The client and its sinks stay, so a test can compare what
        // they hold before and after.
        client.setBaseUrl(u"http://127.0.0.1:%1/feeds/"_s.arg(port));
    }
    // Cached copies live under Data/cache in the temporary program directory, one file per feed
    // name.
    QString cachePath(const QString& name) const { return programDirectory.dataPath(u"cache/"_s + name); }
    // One section per recorded copy, named after the feed file.
    static QStringList recordedCopies() { return ProfileFile(FeedCache::recordPath()).sectionNames(); }

    TempProgramDirectory programDirectory;
    TestHttpServer server;
    FeedClient client;
    std::shared_ptr<RecordingSink> domesticSinkOwner = std::make_shared<RecordingSink>();
    std::shared_ptr<RecordingSink> globalSinkOwner = std::make_shared<RecordingSink>();
    // The references are declared after their owners, so each binds to an object that already
    // exists. The client holds the shared pointers.
    RecordingSink& domesticSink = *domesticSinkOwner;
    RecordingSink& globalSink = *globalSinkOwner;
};

TEST_F(FeedClientTest, LoadsTheSampleDomesticFeed)
{
    serveFixtures();
    QList<FeedKind> stages;
    // The listener must be called exactly once, with the kind that was loaded.
    client.setStageListener([&](FeedKind kind) { stages << kind; });

    EXPECT_TRUE(client.loadDomesticFeed());
    EXPECT_EQ(stages, QList<FeedKind>{FeedKind::Domestic});
    EXPECT_EQ(client.domesticFeedText(), QString::fromUtf8(readFixture(u"feeds/CN.json"_s)));
    EXPECT_EQ(server.requests().value(0).path, u"/feeds/CN.b64"_s);

    // One clear comes before the rows, so a reload replaces the rows instead of adding to them.
    EXPECT_EQ(domesticSink.clears, 1);
    ASSERT_EQ(domesticSink.rows.size(), 23);
    EXPECT_EQ(domesticSink.rows[0], (QStringList{u"第三届星河杯网络安全挑战赛"_s, u"2026年12月01日 09:00"_s,
                                                 u"2026年12月25日 18:00"_s, u"2026年12月27日 09:00"_s,
                                                 u"2026年12月27日 21:00"_s, u"报名进行中"_s}));
    // A date in another format is passed through as it is, not rewritten.
    EXPECT_EQ(domesticSink.rows[1].value(1), u"2026-12-05 10:00"_s);
    // Status codes as numbers and as strings, an unknown code, a null and a missing key.
    const QStringList expectedStatus = {
        u"报名进行中"_s, u"报名进行中"_s, u"报名已结束"_s, u"比赛进行中"_s, u"比赛已结束"_s, u"报名未开始"_s,
        u"报名未开始"_s, u"报名已结束"_s, u"比赛进行中"_s, u"比赛已结束"_s, QString(),       u"报名进行中"_s,
        QString(),       QString(),       u"报名未开始"_s, u"报名进行中"_s, u"报名已结束"_s, u"比赛进行中"_s,
        u"比赛已结束"_s, u"报名未开始"_s, u"报名进行中"_s, u"报名已结束"_s, u"比赛已结束"_s};
    // The fixture mixes status codes given as numbers and as strings. An unknown code, null or a
    // missing key shows an empty status.
    for (int i = 0; i < 23; ++i)
        EXPECT_EQ(domesticSink.rows[i].value(5), expectedStatus[i]) << "row " << i;
    EXPECT_EQ(domesticSink.rows[10].value(0), u"晨曦杯区块链安全挑战赛"_s); // code 7

    // The detail read keeps the raw status text ("1") and gives an empty string for a missing link
    // or a null readmore.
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
    // An index outside the list, whether negative or equal to the row count, returns a default
    // record.
    EXPECT_EQ(client.domesticCompetitionAt(-1), DomesticCompetition());
    EXPECT_EQ(client.domesticCompetitionAt(23), DomesticCompetition());
}

TEST_F(FeedClientTest, LoadsTheSampleInternationalFeedAsAHundredRows)
{
    serveFixtures();
    EXPECT_TRUE(client.loadGlobalFeed());
    EXPECT_EQ(client.globalFeedText(), QString::fromUtf8(readFixture(u"feeds/Global.json"_s)));

    // The fixture holds 32 entries, and the list is padded to 100. Rows 32 to 99 are four empty
    // strings each.
    ASSERT_EQ(globalSink.rows.size(), 100);
    EXPECT_EQ(globalSink.rows[0],
              (QStringList{u"Aurora Borealis CTF 2026"_s, u"2026年12月14日 02:00 - 2026年12月16日 02:00"_s,
                           u"Jeopardy"_s, u"oncoming"_s}));
    EXPECT_EQ(globalSink.rows[5].value(3), u"finished"_s);
    EXPECT_EQ(globalSink.rows[31].value(0), u"Basalt 100% Pwn + Crypto"_s);
    for (int i = 32; i < 100; ++i)
        EXPECT_EQ(globalSink.rows[i], QStringList(4, QString())) << "row " << i;

    const InternationalCompetition first = client.globalCompetitionAt(0);
    // The weight stays text. 24.75 keeps its fraction, and row 2 shows "25" with no decimals.
    EXPECT_EQ(first.比赛权重, u"24.75"_s);
    EXPECT_EQ(first.比赛ID, u"2871"_s);
    EXPECT_EQ(first.比赛标志, u"https://logos.example.net/ctf/2871.png"_s);
    EXPECT_EQ(client.globalCompetitionAt(2).比赛权重, u"25"_s);
    EXPECT_EQ(client.globalCompetitionAt(-1), InternationalCompetition());
    // Index 32 is past the entries even though the list shows a row there, so it returns a default
    // record.
    EXPECT_EQ(client.globalCompetitionAt(32), InternationalCompetition());
}

struct RowCountCase
{
    const char* label;
    QString json;
    int expectedRows;
    int filledRows; // rows with a name
};

// gtest calls this to name each parameter in its output.
void PrintTo(const RowCountCase& c, std::ostream* os)
{
    *os << c.label;
}

class DomesticRowCount : public FeedClientTest, public ::testing::WithParamInterface<RowCountCase>
{
};

// The rows shown come from data.size, not from the array's length. A shorter array is padded with
// unnamed rows, and a longer one is cut. Every row has six columns, and no batch exceeds
// rowBatchSize.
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

// Worked cases: size 5 with 3 objects gives 5 rows and 3 names. 3.9 is cut to 3. The string "2 场"
// reads as 2. Non-numbers, negatives and null give 0. Sizes past 64 bits are capped at 10000 like
// the rest. A feed with no data object, or a top-level array, gives no rows.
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
    // Size 123456 with no objects gives empty rows up to the cap.
    server.serveBody(u"/feeds/CN.b64"_s, encodeFeed(domesticJson(u"123456"_s, 0)));
    EXPECT_TRUE(client.loadDomesticFeed());
    EXPECT_EQ(domesticSink.rows.size(), FeedClient::maxDomesticRows);
    // The count equals the cap divided by the batch size, and no batch may be larger than that
    // size. Both hold only if the cap is a whole number of batches and every batch is full.
    EXPECT_EQ(domesticSink.batchSizes.size(), FeedClient::maxDomesticRows / FeedClient::rowBatchSize);
}

TEST_F(FeedClientTest, InternationalListIsAlwaysAHundredRows)
{
    // 0, 7, 12, 100 and 130 entries all show 100 rows. Past 100, entries are dropped; below 100,
    // empty rows fill the list.
    for (const int entries : {0, 7, 12, 100, 130}) {
        server.serveBody(u"/feeds/Global.b64"_s, encodeFeed(globalJson(entries)));
        EXPECT_TRUE(client.loadGlobalFeed());
        ASSERT_EQ(globalSink.rows.size(), 100) << entries;
        for (int i = 0; i < 100; ++i) {
            const QString expected = i < entries ? u"CTF %1"_s.arg(i) : QString();
            EXPECT_EQ(globalSink.rows[i].value(0), expected) << entries << " entries, row " << i;
        }
    }
    // One clear per load, five loads in all.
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
protected:
    // Both paths get the same bad body and status, so each load in a case fails the same way.
    void serveFailure()
    {
        const FailureCase& c = GetParam();
        server.serveBody(u"/feeds/CN.b64"_s, c.body, c.status);
        server.serveBody(u"/feeds/Global.b64"_s, c.body, c.status);
    }
};

// A body that is missing, comes with an error status or does not decode to JSON is a failed load. With
// no last good copy, the stored text is empty, so later readers see no stale or half-read feed, and no
// copy is made of it.
TEST_P(FeedFailure, WithoutACopyTheTextIsEmptyAndNothingIsKept)
{
    serveFailure();
    // A default FeedLoad is a failure with no offline time.
    EXPECT_EQ(client.loadDomesticFeed(), FeedLoad());
    EXPECT_EQ(client.loadGlobalFeed(), FeedLoad());
    EXPECT_EQ(client.domesticFeedText(), QString());
    EXPECT_EQ(client.globalFeedText(), QString());
    EXPECT_EQ(domesticSink.rows.size(), 0);
    // Even on failure the international list shows its 100 empty rows, while the domestic list
    // shows none.
    EXPECT_EQ(globalSink.rows.size(), 100);
    EXPECT_EQ(globalSink.rows.value(0), QStringList(4, QString()));
    EXPECT_EQ(client.domesticCompetitionAt(0), DomesticCompetition());
    EXPECT_FALSE(QFile::exists(cachePath(u"CN.b64"_s)));
    EXPECT_FALSE(QFile::exists(cachePath(u"Global.b64"_s)));
    EXPECT_EQ(recordedCopies(), QStringList());
    // Nor is anything of the failed body left beside the copies.
    EXPECT_EQ(QDir(programDirectory.dataPath(u"cache"_s)).entryList(QDir::Files | QDir::Hidden),
              QStringList());
}

// After a good load, a failed one shows the good copy: its rows and its text (which the home counts
// read), and when it was fetched. The copy on disk stays byte for byte what the good load received.
TEST_P(FeedFailure, TheLastGoodCopyIsShownAndKept)
{
    // The time is fixed so the fallback can be checked to report the fetch time, not the time of
    // the failed load a day later.
    const QDateTime fetched(QDate(2026, 12, 14), QTime(12, 5));
    Clock::setFixedNowForTesting(fetched);
    serveFixtures();
    // A good online load: success and no offline time.
    ASSERT_EQ(client.loadDomesticFeed(), (FeedLoad{true, std::nullopt}));
    ASSERT_EQ(client.loadGlobalFeed(), (FeedLoad{true, std::nullopt}));
    const QList<QStringList> domesticRows = domesticSink.rows;
    const QList<QStringList> globalRows = globalSink.rows;
    const QByteArray record = readBytes(FeedCache::recordPath());
    ASSERT_EQ(recordedCopies(), (QStringList{u"CN.b64"_s, u"Global.b64"_s}));

    Clock::setFixedNowForTesting(fetched.addDays(1));
    serveFailure();
    // The failed load reports success false and the time the kept copy was fetched.
    EXPECT_EQ(client.loadDomesticFeed(), (FeedLoad{false, fetched}));
    EXPECT_EQ(client.loadGlobalFeed(), (FeedLoad{false, fetched}));
    EXPECT_EQ(client.domesticFeedText(), QString::fromUtf8(readFixture(u"feeds/CN.json"_s)));
    EXPECT_EQ(client.globalFeedText(), QString::fromUtf8(readFixture(u"feeds/Global.json"_s)));
    EXPECT_EQ(domesticSink.rows, domesticRows);
    EXPECT_EQ(globalSink.rows, globalRows);
    // Detail reads also come from the kept text.
    EXPECT_EQ(client.domesticCompetitionAt(3).name, domesticRows[3][0]);

    EXPECT_EQ(readBytes(cachePath(u"CN.b64"_s)), readFixture(u"feeds/CN.b64"_s));
    EXPECT_EQ(readBytes(cachePath(u"Global.b64"_s)), readFixture(u"feeds/Global.b64"_s));
    EXPECT_EQ(readBytes(FeedCache::recordPath()), record);
    // Sorted by name. Only the two copies and the record file exist, with no temporary file left
    // from the failed loads.
    EXPECT_EQ(QDir(programDirectory.dataPath(u"cache"_s)).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{u"CN.b64"_s, u"Global.b64"_s, u"cache.ini"_s}));
}

// A 500 response fails even though its body is a valid calendar, so the status is checked and not
// only the body. The 600-deep nesting must also fail to load.
INSTANTIATE_TEST_SUITE_P(
    Table, FeedFailure,
    ::testing::Values(
        FailureCase{"empty body", 200, QByteArray()},
        FailureCase{"error page", 404, "<html><body>404 Not Found</body></html>"},
        FailureCase{"error status with a calendar for a body", 500, encodeFeed(domesticJson(u"1"_s, 1))},
        FailureCase{"Base64 of a non-JSON text", 200, "bm90IGpzb24="},
        FailureCase{"JSON cut short", 200, encodeFeed(u"{\"data\":{\"size\":3"_s)},
        FailureCase{"nested too deep", 200, encodeFeed(QString(600, u'[') + QString(600, u']'))}));

TEST_F(FeedClientTest, ServerDownReportsFailure)
{
    takeServerDown();
    EXPECT_EQ(client.loadDomesticFeed(), FeedLoad());
    EXPECT_EQ(client.loadGlobalFeed(), FeedLoad());
    EXPECT_EQ(client.domesticFeedText(), QString());
    EXPECT_EQ(client.globalFeedText(), QString());
    // A failed fetch still clears the domestic list once, so no rows from earlier stay.
    EXPECT_EQ(domesticSink.clears, 1);
    EXPECT_EQ(domesticSink.rows.size(), 0);
    EXPECT_EQ(globalSink.rows.size(), 100);
}

// A later good load replaces the copy, and a start without network (a new client on the same Data)
// shows the lists of the latest good load, with the time it was fetched; the home counts come from
// the same texts.
TEST_F(FeedClientTest, AStartWithoutNetworkShowsTheLatestGoodCopies)
{
    // The second time carries seconds, so the recorded time must keep them.
    const QDateTime first(QDate(2026, 12, 1), QTime(8, 0));
    const QDateTime second(QDate(2026, 12, 14), QTime(12, 5, 30));
    Clock::setFixedNowForTesting(first);
    serveFixtures();
    ASSERT_TRUE(client.loadDomesticFeed());
    ASSERT_TRUE(client.loadGlobalFeed());
    const QByteArray newerDomestic = encodeFeed(domesticJson(u"2"_s, 2));
    server.serveBody(u"/feeds/CN.b64"_s, newerDomestic);
    Clock::setFixedNowForTesting(second);
    ASSERT_TRUE(client.loadDomesticFeed());
    // The newer body replaces the older copy on disk.
    EXPECT_EQ(readBytes(cachePath(u"CN.b64"_s)), newerDomestic);

    // A second client on the same Data folder, with no server, stands for a fresh start with the
    // network down.
    FeedClient restarted;
    const auto domesticRows = std::make_shared<RecordingSink>();
    const auto globalRows = std::make_shared<RecordingSink>();
    restarted.setDomesticSink(domesticRows);
    restarted.setGlobalSink(globalRows);
    restarted.setBaseUrl(u"http://127.0.0.1:%1/feeds/"_s.arg(closedLocalPort()));
    Clock::setFixedNowForTesting(second.addDays(2));
    // Each calendar reports its own copy's time: the domestic copy was replaced at the second
    // time, the international one was stored at the first.
    EXPECT_EQ(restarted.loadDomesticFeed(), (FeedLoad{false, second}));
    EXPECT_EQ(restarted.loadGlobalFeed(), (FeedLoad{false, first}));
    ASSERT_EQ(domesticRows->rows.size(), 2);
    // Row 1 of the two-object feed: day 2 from i + 1, status 1, and the fields the generator
    // leaves out are empty.
    EXPECT_EQ(domesticRows->rows[1], (QStringList{u"赛事1"_s, u"2026年12月2日 09:00"_s, QString(), QString(),
                                                  QString(), u"报名进行中"_s}));
    ASSERT_EQ(globalRows->rows.size(), 100);
    EXPECT_EQ(globalRows->rows[0].value(0), u"Aurora Borealis CTF 2026"_s);
    // The fields count domestic statuses 1, 2 and 3, then international oncoming and nowrunning.
    // The newer domestic body has statuses 0 and 1, giving 1, 0, 0. The international part matches
    // the fixture's own counts.
    EXPECT_EQ(countFeedStatuses(restarted.domesticFeedText(), restarted.globalFeedText()),
              (HomeCounts{1, 0, 0, 15, 4}));
}

struct DamagedCopyCase
{
    const char* label;
    QByteArray body;
};

void PrintTo(const DamagedCopyCase& c, std::ostream* os)
{
    *os << c.label;
}

class DamagedCopy : public FeedClientTest, public ::testing::WithParamInterface<DamagedCopyCase>
{
};

// A copy that does not decode is ignored, as if there were none, and deleted with its record; the
// other calendar's copy stays.
TEST_P(DamagedCopy, IsIgnoredAndDeleted)
{
    serveFixtures();
    ASSERT_TRUE(client.loadDomesticFeed());
    ASSERT_TRUE(client.loadGlobalFeed());
    // Only the domestic copy is damaged. The record still holds its section until the next offline
    // load.
    ASSERT_TRUE(writeBytes(cachePath(u"CN.b64"_s), GetParam().body));

    takeServerDown();
    // The load fails as if no copy existed, and the damaged file and its record section are
    // removed.
    EXPECT_EQ(client.loadDomesticFeed(), FeedLoad());
    EXPECT_EQ(client.domesticFeedText(), QString());
    EXPECT_EQ(domesticSink.rows.size(), 0);
    EXPECT_FALSE(QFile::exists(cachePath(u"CN.b64"_s)));
    EXPECT_EQ(recordedCopies(), QStringList{u"Global.b64"_s});
    // The undamaged international copy still serves an offline load.
    EXPECT_TRUE(client.loadGlobalFeed().offlineSince.has_value());
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedCopy,
                         ::testing::Values(DamagedCopyCase{"empty file", QByteArray()},
                                           DamagedCopyCase{"Base64 of a non-JSON text", "bm90IGpzb24="},
                                           DamagedCopyCase{"cut short",
                                                           readFixture(u"feeds/CN.b64"_s).left(500)},
                                           DamagedCopyCase{"not Base64 at all", "\x89PNG\r\n\x1a\n\0\0"}));

struct CopyTimeCase
{
    const char* label;
    QByteArray record; // the cache's profile file; %1 stands for the SHA-256 of the copy
    bool fromRecord;   // the time is the recorded one, otherwise the file's modification time
};

void PrintTo(const CopyTimeCase& c, std::ostream* os)
{
    *os << c.label;
}

class CopyTime : public FeedClientTest, public ::testing::WithParamInterface<CopyTimeCase>
{
};

// The time shown with a copy is the recorded one, written in UTC so that a Data folder copied from a
// machine in another zone tells the same moment. A copy whose record is missing or belongs to another
// body (a kill between the two writes) counts as fetched when its file was written.
TEST_P(CopyTime, ComesFromTheRecordOfTheSameBody)
{
    const CopyTimeCase& c = GetParam();
    const QByteArray body = readFixture(u"feeds/CN.b64"_s);
    ASSERT_TRUE(QDir().mkpath(programDirectory.dataPath(u"cache"_s)));
    ASSERT_TRUE(writeBytes(cachePath(u"CN.b64"_s), body));
    // The file's modification time is set to a known UTC moment. It is the answer whenever the
    // record cannot be used.
    const QDateTime modified(QDate(2026, 11, 30), QTime(23, 59), Qt::UTC);
    {
        QFile file(cachePath(u"CN.b64"_s));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    // Lowercase hex of the body's SHA-256, put in where the case's record text holds %1.
    const QByteArray digest = QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex();
    ASSERT_TRUE(writeBytes(FeedCache::recordPath(), QByteArray(c.record).replace("%1", digest)));

    takeServerDown();
    const FeedLoad load = client.loadDomesticFeed();
    ASSERT_TRUE(load.offlineSince.has_value());
    // A usable record gives 04:05 UTC on 2026-12-14. Any other case gives the file's modification
    // time.
    EXPECT_EQ(*load.offlineSince,
              c.fromRecord ? QDateTime(QDate(2026, 12, 14), QTime(4, 5), Qt::UTC) : modified);
    // The copy is served in every case. Only the time it reports changes.
    EXPECT_EQ(domesticSink.rows.size(), 23);
}

// "cn.B64" with its keys in reverse order still matches, so a section is found whatever its case
// or key order. A digest that differs from the body, or a section with no time, falls back to the
// file time.
INSTANTIATE_TEST_SUITE_P(
    Table, CopyTime,
    ::testing::Values(
        CopyTimeCase{"recorded", "[CN.b64]\r\nFetchedAt=2026-12-14T04:05:00Z\r\nSha256=%1\r\n", true},
        CopyTimeCase{"recorded among others",
                     "[Global.b64]\r\nFetchedAt=2020-01-01T00:00:00Z\r\nSha256=00\r\n"
                     "[cn.B64]\r\nSha256=%1\r\nFetchedAt=2026-12-14T04:05:00Z\r\n",
                     true},
        CopyTimeCase{"no record", "", false},
        CopyTimeCase{"the record of another body",
                     "[CN.b64]\r\nFetchedAt=2026-12-14T04:05:00Z\r\nSha256=0123abcd\r\n", false},
        CopyTimeCase{"a record without a time", "[CN.b64]\r\nSha256=%1\r\n", false}));

#if !defined(Q_OS_WIN)
// The copies follow the rules of the other Data files: a folder and files of the user's own, and
// never read or written through a symbolic link in the folder's place.
TEST_F(FeedClientTest, TheCopiesArePrivateAndNeverGoThroughALink)
{
    // After a load, the cache folder must be owner-only (rwx) and each file owner read and write
    // only.
    serveFixtures();
    ASSERT_TRUE(client.loadDomesticFeed());
    EXPECT_EQ(QFile::permissions(programDirectory.dataPath(u"cache"_s)),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                  QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    for (const QString& file : {cachePath(u"CN.b64"_s), FeedCache::recordPath()})
        EXPECT_EQ(QFile::permissions(file), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadUser | QFileDevice::WriteUser)
            << file.toStdString();

    // Elsewhere, a whole cache with a good copy; Data/cache is a link to it.
    QTemporaryDir elsewhere;
    // Data/cache is replaced by a symbolic link to a folder that holds a good copy.
    ASSERT_TRUE(QDir(programDirectory.dataPath(u"cache"_s)).removeRecursively());
    ASSERT_TRUE(writeBytes(elsewhere.filePath(u"CN.b64"_s), readFixture(u"feeds/CN.b64"_s)));
    ASSERT_TRUE(QFile::link(elsewhere.path(), programDirectory.dataPath(u"cache"_s)));

    takeServerDown();
    // Offline, the copy behind the link is not read, so the load fails as if no copy existed.
    EXPECT_EQ(client.loadDomesticFeed(), FeedLoad());
    EXPECT_EQ(domesticSink.rows.size(), 0);
    client.setBaseUrl(server.baseUrl() + u"/feeds/"_s);
    server.serveBody(u"/feeds/CN.b64"_s, encodeFeed(domesticJson(u"1"_s, 1)));
    // Online, the load succeeds, but nothing is written through the link: the folder elsewhere
    // keeps its one file, byte for byte.
    EXPECT_TRUE(client.loadDomesticFeed());
    EXPECT_EQ(readBytes(elsewhere.filePath(u"CN.b64"_s)), readFixture(u"feeds/CN.b64"_s));
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"CN.b64"_s});
}
#endif

TEST_F(FeedClientTest, BothFeedsLoadAtOnceOnTwoThreads)
{
    serveFixtures();
    FeedLoad domesticLoad;
    FeedLoad globalLoad;
    // Each thread counts down when its load returns, so the reading loop below runs only while a
    // load may still be writing.
    std::atomic<int> running = 2;
    std::thread domestic([&] {
        domesticLoad = client.loadDomesticFeed();
        --running;
    });
    std::thread global([&] {
        globalLoad = client.loadGlobalFeed();
        --running;
    });
    // Readers meanwhile only ever see a whole text or none.
    const QString domesticJsonText = QString::fromUtf8(readFixture(u"feeds/CN.json"_s));
    // A text seen while the loads run must be empty or the whole fixture text, never a part of it.
    while (running > 0) {
        const QString seen = client.domesticFeedText();
        EXPECT_TRUE(seen.isEmpty() || seen == domesticJsonText);
        QThread::msleep(1);
    }
    domestic.join();
    global.join();
    // A FeedLoad tests true on success.
    EXPECT_TRUE(domesticLoad);
    EXPECT_TRUE(globalLoad);
    EXPECT_EQ(domesticSink.rows.size(), 23);
    EXPECT_EQ(globalSink.rows.size(), 100);
    // Both copies were recorded in the one record file, neither update lost.
    EXPECT_EQ(recordedCopies().size(), 2);
}

// Stopping is the program going down: the load ends at once, shows nothing and keeps nothing, and the
// copy stays as it was.
TEST_F(FeedClientTest, AStopRequestEndsALoadThatWaitsForTheServer)
{
    // A good copy and its record are stored first, so the test can show that a stopped load
    // neither falls back to them nor changes them.
    ASSERT_TRUE(FeedCache::store(u"CN.b64"_s, readFixture(u"feeds/CN.b64"_s), Clock::now()));
    const QByteArray record = readBytes(FeedCache::recordPath());
    server.serveSlow(u"/feeds/CN.b64"_s, encodeFeed(domesticJson(u"1"_s, 1)), 20'000);
    // The result starts as a success, so the check below shows the load itself returned a failure.
    FeedLoad result{true, std::nullopt};
    QElapsedTimer timer;
    timer.start();
    QThread* worker = startTestThread([&] { result = client.loadDomesticFeed(); });
    QThread::msleep(300);
    // The stop comes while the server is still holding back its body.
    worker->requestInterruption();
    ASSERT_TRUE(joinTestThread(worker, 5000));
    delete worker;
    // The load must end well before the slow server would answer.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(result, FeedLoad());
    // No fallback text, even though a good copy exists.
    EXPECT_EQ(client.domesticFeedText(), QString());
    EXPECT_EQ(domesticSink.rows.size(), 0);
    EXPECT_EQ(readBytes(cachePath(u"CN.b64"_s)), readFixture(u"feeds/CN.b64"_s));
    EXPECT_EQ(readBytes(FeedCache::recordPath()), record);
}

// Bytes that are not UTF-8 inside the JSON text read as U+FFFD: the record is still there, and the
// stored text and a detail read agree with the list.
TEST_F(FeedClientTest, InvalidUtf8InAFeedReadsAsReplacementCharacters)
{
    const QByteArray json =
        "{\"data\":{\"size\":1,\"result\":[{\"name\":\"a\xFF\xC3z\",\"link\":\"L\",\"status\":1}]}}";
    // The body is built by hand as Base64 of the percent-encoded JSON, so the invalid bytes reach
    // the client unchanged.
    const QByteArray base64 = json.toPercentEncoding().toBase64();
    server.serveBody(u"/feeds/CN.b64"_s, base64);
    ASSERT_TRUE(client.loadDomesticFeed());
    ASSERT_EQ(domesticSink.rows.size(), 1);
    // The lone 0xFF, and the 0xC3 that no continuation byte follows, each read as one U+FFFD.
    EXPECT_EQ(domesticSink.rows[0][0], u"a\uFFFD\uFFFDz"_s);
    EXPECT_EQ(client.domesticFeedText(), QString::fromUtf8(json));
    // The stored UTF-8 is the decoded text encoded again, so it holds the replacement characters
    // and not the raw bytes.
    EXPECT_EQ(client.domesticFeedUtf8(), QString::fromUtf8(json).toUtf8());
    // The detail read parses the stored text afresh and sees the fields the list did not keep.
    const DomesticCompetition record = client.domesticCompetitionAt(0);
    // The detail read parses the stored text afresh and still agrees with the row.
    EXPECT_EQ(record.name, u"a\uFFFD\uFFFDz"_s);
    EXPECT_EQ(record.link, u"L"_s);
}

TEST(FeedStatusCounts, CountsTheSampleFeeds)
{
    const HomeCounts counts = countFeedStatuses(QString::fromUtf8(readFixture(u"feeds/CN.json"_s)),
                                                QString::fromUtf8(readFixture(u"feeds/Global.json"_s)));
    // Fields in order: domestic statuses 1, 2 and 3, then international oncoming and nowrunning.
    EXPECT_EQ(counts, (HomeCounts{5, 4, 3, 15, 4}));
}

TEST(FeedStatusCounts, CountsOnlyTheRowsOfTheList)
{
    // Statuses 0, 1, 1, 2, 3, 4, 3 (numbers and strings) and one past data.size that is not counted.
    const QString domestic =
        uR"({"data":{"size":7,"result":[{"status":0},{"status":"1"},{"status":1},{"status":2},{"status":"3"},
            {"status":4},{"status":3},{"status":1}]}})"_s;
    // "Oncoming" with a capital letter is not counted, so the status match is case-sensitive.
    QString global = uR"([{"比赛状态":"oncoming"},{"比赛状态":"nowrunning"},{"比赛状态":"finished"},
                         {"比赛状态":"oncoming"},{"比赛状态":"Oncoming"})"_s;
    for (int i = 5; i < 101; ++i)
        global += u",{\"比赛状态\":\"nowrunning\"}"_s; // entries 100 on are not shown, nor counted
    global += u"]"_s;
    // Domestic: two 1s, one 2 and two 3s; 0, 4 and the entry past size 7 are not counted.
    // International: oncoming at entries 0 and 3. Nowrunning at entry 1 plus entries 5 to 99, 96
    // in all; entry 100 is not counted.
    EXPECT_EQ(countFeedStatuses(domestic, global), (HomeCounts{2, 1, 2, 2, 96}));
    EXPECT_EQ(countFeedStatuses(QString(), QString()), HomeCounts());
    // Text that is not JSON, or an object where a list is expected, counts as nothing rather than
    // failing.
    EXPECT_EQ(countFeedStatuses(u"not json"_s, u"{}"_s), HomeCounts());
}

} // namespace
