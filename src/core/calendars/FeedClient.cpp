#include "core/calendars/FeedClient.h"

#include "common/Clock.h"
#include "common/HttpRequest.h"
#include "common/ResponseText.h"
#include "core/calendars/FeedCache.h"
#include "core/calendars/FeedDecoding.h"
#include "core/calendars/JsonDocument.h"

#include <QMutexLocker>
#include <QThread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// A parsed calendar is many small blocks; once it is gone, hand the free pages back to the system
// rather than keep them resident for the rest of the run.
void releaseFreedMemory()
{
    // ThreadSanitizer's allocator replaces glibc's, whose heap malloc_trim would walk uninitialised.
#if defined(__GLIBC__) && !defined(__SANITIZE_THREAD__)
    malloc_trim(0);
#endif
}

bool stopRequested()
{
    QThread* thread = QThread::currentThread();
    return thread && thread->isInterruptionRequested();
}

// Decodes a calendar body into its JSON text and the parsed fields the rows need; false when the body
// is empty or its text is not JSON. Each layer is let go as soon as the next one is made: the body,
// then the Base64 output (the percent layer reuses its buffer), so a large calendar is never held in
// several copies at once.
bool decodeFeed(FeedKind kind, QByteArray body, QByteArray& utf8, JsonDocument& document)
{
    if (body.isEmpty())
        return false;
    QByteArray decoded = decodeFeedBase64(body);
    body = QByteArray();
    utf8 = decodeResponseUtf8(std::move(decoded));
    // The rows need a few fields of each record (those shown and those searched); the detail windows
    // parse the stored text afresh.
    static const std::vector<std::string_view> domesticRowKeys = {
        "data", "size", "result", "name", "bmks", "bmjz", "bsks", "bsjs", "status", "type", "link"};
    static const std::vector<std::string_view> globalRowKeys = {"比赛名称", "比赛时间", "比赛形式",
                                                                "比赛状态", "赛事主办", "比赛链接"};
    return document.parseUtf8(utf8, kind == FeedKind::Domestic ? domesticRowKeys : globalRowKeys);
}

} // namespace

DomesticCompetition domesticCompetitionIn(const JsonDocument& document, int index)
{
    const QString prefix = QStringLiteral("data.result[") + QString::number(index) + QStringLiteral("].");
    DomesticCompetition c;
    c.name = document.textAt(prefix + QStringLiteral("name"));
    c.link = document.textAt(prefix + QStringLiteral("link"));
    c.type = document.textAt(prefix + QStringLiteral("type"));
    c.times.registrationStart = document.textAt(prefix + QStringLiteral("bmks"));
    c.times.registrationEnd = document.textAt(prefix + QStringLiteral("bmjz"));
    c.times.competitionStart = document.textAt(prefix + QStringLiteral("bsks"));
    c.times.competitionEnd = document.textAt(prefix + QStringLiteral("bsjs"));
    c.readmore = document.textAt(prefix + QStringLiteral("readmore"));
    c.status = document.textAt(prefix + QStringLiteral("status"));
    return c;
}

InternationalCompetition globalCompetitionIn(const JsonDocument& document, int index)
{
    const QString prefix = QStringLiteral("[") + QString::number(index) + QStringLiteral("].");
    InternationalCompetition c;
    c.比赛名称 = document.textAt(prefix + QStringLiteral("比赛名称"));
    c.比赛时间 = document.textAt(prefix + QStringLiteral("比赛时间"));
    c.比赛形式 = document.textAt(prefix + QStringLiteral("比赛形式"));
    c.比赛链接 = document.textAt(prefix + QStringLiteral("比赛链接"));
    c.比赛标志 = document.textAt(prefix + QStringLiteral("比赛标志"));
    c.比赛权重 = document.textAt(prefix + QStringLiteral("比赛权重"));
    c.赛事主办 = document.textAt(prefix + QStringLiteral("赛事主办"));
    c.比赛ID = document.textAt(prefix + QStringLiteral("比赛ID"));
    c.比赛状态 = document.textAt(prefix + QStringLiteral("比赛状态"));
    return c;
}

int domesticRowCount(const JsonDocument& document)
{
    const QString text = document.textAt(QStringLiteral("data.size")).trimmed();
    constexpr int cap = FeedClient::maxDomesticRows;

    // A whole number, also in exponent form ("1e+23" is how a huge count reads back).
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    if (isNumber) {
        if (!(number >= 1)) // also NaN
            return 0;
        return number >= cap ? cap : static_cast<int>(number);
    }

    // Otherwise the leading digits, after an optional sign: "12 场" counts 12, "many" counts 0.
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    qint64 count = 0;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        count = count * 10 + (text.at(i).unicode() - u'0');
        if (count > cap)
            break; // more digits can only make it larger
    }
    if (negative)
        return 0;
    return static_cast<int>(std::min<qint64>(count, cap));
}

QStringList domesticRow(const DomesticCompetition& c)
{
    return {c.name,
            c.times.registrationStart,
            c.times.registrationEnd,
            c.times.competitionStart,
            c.times.competitionEnd,
            statusTextOfCode(c.status)};
}

QStringList globalRow(const InternationalCompetition& c)
{
    return {c.比赛名称, c.比赛时间, c.比赛形式, c.比赛状态};
}

QStringList domesticSearchTexts(const DomesticCompetition& c)
{
    return {c.type, c.link};
}

QStringList globalSearchTexts(const InternationalCompetition& c)
{
    return {c.比赛形式, c.赛事主办, c.比赛链接};
}

FeedLoad FeedClient::loadDomesticFeed()
{
    return loadFeed(FeedKind::Domestic);
}

FeedLoad FeedClient::loadGlobalFeed()
{
    return loadFeed(FeedKind::International);
}

FeedLoad FeedClient::loadFeed(FeedKind kind)
{
    const bool domestic = kind == FeedKind::Domestic;

    std::shared_ptr<CompetitionRowSink> sink;
    std::function<void(FeedKind)> stageListener;
    QString baseUrl;
    {
        QMutexLocker lock(&m_mutex);
        baseUrl = m_baseUrl;
        sink = domestic ? m_domesticSink : m_globalSink;
        stageListener = m_stageListener;
    }
    if (stageListener)
        stageListener(kind);

    const QString fileName = domestic ? QStringLiteral("CN.b64") : QStringLiteral("Global.b64");
    FeedLoad result;
    QByteArray utf8;
    JsonDocument document;
    std::unique_ptr<FeedCache::PendingCopy> pendingCopy;
    QDateTime fetchedAt;
    {
        HttpOutcome outcome;
        HttpOptions options;
        options.outcome = &outcome;
        QByteArray body = HttpRequest(baseUrl + fileName, {}, options);
        fetchedAt = Clock::now();
        if (stopRequested()) {
            storeText(kind, {});
            return {};
        }
        // An error page is no calendar, whatever it decodes to.
        if (outcome.ok && outcome.status >= 200 && outcome.status < 300 && !body.isEmpty()) {
            // The body goes to disk before it is decoded, to become the last good copy if it decodes:
            // then it need not be held in memory beside its decoded forms.
            pendingCopy = FeedCache::prepare(fileName, body);
            result.fetched = decodeFeed(kind, std::move(body), utf8, document);
        }
    }
    if (!result.fetched) {
        pendingCopy.reset(); // never kept
        utf8 = QByteArray();
        document = JsonDocument();
        if (std::optional<FeedCache::Copy> copy = FeedCache::load(fileName)) {
            const QDateTime copyFetchedAt = copy->fetchedAt;
            const QByteArray digest = copy->digest;
            if (decodeFeed(kind, std::move(copy->body), utf8, document)) {
                result.offlineSince = copyFetchedAt;
            } else {
                FeedCache::discard(fileName, digest);
                utf8 = QByteArray();
                document = JsonDocument();
            }
        }
    }
    storeText(kind, utf8);
    utf8 = QByteArray();
    const bool delivered = deliverRows(kind, sink.get(), document);
    document = JsonDocument();
    releaseFreedMemory();
    // Kept once the rows are on their way, which need not wait for the disk.
    if (pendingCopy)
        pendingCopy->keep(fetchedAt);
    if (!delivered)
        return {};
    return result;
}

bool FeedClient::deliverRows(FeedKind kind, CompetitionRowSink* sink, const JsonDocument& document)
{
    const bool domestic = kind == FeedKind::Domestic;
    if (!sink)
        return !stopRequested();

    const int rowCount = domestic ? domesticRowCount(document) : globalRowCount;
    sink->clearRows();
    QList<QStringList> batch;
    QList<QStringList> searchTexts;
    batch.reserve(std::min(rowCount, rowBatchSize));
    searchTexts.reserve(std::min(rowCount, rowBatchSize));
    for (int i = 0; i < rowCount; ++i) {
        if (domestic) {
            const DomesticCompetition competition = domesticCompetitionIn(document, i);
            batch.append(domesticRow(competition));
            searchTexts.append(domesticSearchTexts(competition));
        } else {
            const InternationalCompetition competition = globalCompetitionIn(document, i);
            batch.append(globalRow(competition));
            searchTexts.append(globalSearchTexts(competition));
        }
        if (batch.size() == rowBatchSize || i == rowCount - 1) {
            if (stopRequested())
                return false;
            sink->appendSearchableRows(batch, searchTexts);
            batch.clear();
            searchTexts.clear();
        }
    }
    return true;
}

void FeedClient::storeText(FeedKind kind, const QByteArray& utf8)
{
    QMutexLocker lock(&m_mutex);
    (kind == FeedKind::Domestic ? m_domesticFeedUtf8 : m_globalFeedUtf8) = utf8;
}

QString FeedClient::domesticFeedText() const
{
    return QString::fromUtf8(domesticFeedUtf8());
}

QString FeedClient::globalFeedText() const
{
    return QString::fromUtf8(globalFeedUtf8());
}

QByteArray FeedClient::domesticFeedUtf8() const
{
    QMutexLocker lock(&m_mutex);
    return m_domesticFeedUtf8;
}

QByteArray FeedClient::globalFeedUtf8() const
{
    QMutexLocker lock(&m_mutex);
    return m_globalFeedUtf8;
}

DomesticCompetition FeedClient::domesticCompetitionAt(int index) const
{
    JsonDocument document;
    document.parseUtf8(domesticFeedUtf8());
    return domesticCompetitionIn(document, index);
}

InternationalCompetition FeedClient::globalCompetitionAt(int index) const
{
    JsonDocument document;
    document.parseUtf8(globalFeedUtf8());
    return globalCompetitionIn(document, index);
}

void FeedClient::setBaseUrl(const QString& url)
{
    QMutexLocker lock(&m_mutex);
    m_baseUrl = url;
}

QString FeedClient::baseUrl() const
{
    QMutexLocker lock(&m_mutex);
    return m_baseUrl;
}

void FeedClient::setDomesticSink(std::shared_ptr<CompetitionRowSink> sink)
{
    QMutexLocker lock(&m_mutex);
    m_domesticSink = std::move(sink);
}

void FeedClient::setGlobalSink(std::shared_ptr<CompetitionRowSink> sink)
{
    QMutexLocker lock(&m_mutex);
    m_globalSink = std::move(sink);
}

void FeedClient::setStageListener(std::function<void(FeedKind)> listener)
{
    QMutexLocker lock(&m_mutex);
    m_stageListener = std::move(listener);
}
