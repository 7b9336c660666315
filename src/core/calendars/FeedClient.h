#pragma once

#include "core/calendars/Competition.h"

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class JsonDocument;

enum class FeedKind
{
    Domestic,
    International
};

// Where the rows of a feed list go. FeedClient calls it from whatever thread runs the load; an
// implementation that owns widgets hands the rows over to the UI thread itself.
class CompetitionRowSink
{
public:
    virtual ~CompetitionRowSink() = default;
    virtual void clearRows() = 0;
    virtual void appendRows(const QList<QStringList>& rows) = 0; // called in batches, in row order
    // The rows with the texts that the lists' search looks at besides the name (searchTexts[i] belongs
    // to rows[i]): what the feed loads deliver. By default the search texts are let go.
    virtual void appendSearchableRows(const QList<QStringList>& rows, const QList<QStringList>& searchTexts)
    {
        Q_UNUSED(searchTexts);
        appendRows(rows);
    }
};

// Reading records out of a parsed feed. A record that is not there comes back with all texts empty.
DomesticCompetition domesticCompetitionIn(const JsonDocument& document, int index);
InternationalCompetition globalCompetitionIn(const JsonDocument& document, int index);

// The number of rows of the domestic feed: "data.size" read as a number (fractions cut off; a text
// that is not a number counts its leading digits, and gives 0 without any), held to
// 0..FeedClient::maxDomesticRows so that a broken count cannot freeze the program.
int domesticRowCount(const JsonDocument& document);

// The row texts of the lists: domestic name, bmks, bmjz, bsks, bsjs and the status text of the code;
// international 比赛名称, 比赛时间, 比赛形式 and 比赛状态 as given.
QStringList domesticRow(const DomesticCompetition& competition);
QStringList globalRow(const InternationalCompetition& competition);
// The texts besides the name that the lists' search looks at: domestic type and link; international
// 比赛形式, 赛事主办 and 比赛链接.
QStringList domesticSearchTexts(const DomesticCompetition& competition);
QStringList globalSearchTexts(const InternationalCompetition& competition);

// What became of a load. `fetched` is false when the download or its decoding failed (or the thread was
// asked to stop); the list then shows the last good copy of the calendar when there is one, and
// `offlineSince` tells when that copy was fetched. Taken as a truth value, a load is whether it fetched.
struct FeedLoad
{
    bool fetched = false;
    std::optional<QDateTime> offlineSince; // local time

    explicit operator bool() const { return fetched; }
    bool operator==(const FeedLoad&) const = default;
};

// Downloads and decodes the two competition calendars, keeps their JSON texts and hands their rows to
// the lists. One instance for the process.
class FeedClient
{
public:
    static constexpr int maxDomesticRows = 10000;
    static constexpr int globalRowCount = 100;
    static constexpr int rowBatchSize = 500;

    FeedClient() = default;
    FeedClient(const FeedClient&) = delete;
    FeedClient& operator=(const FeedClient&) = delete;

    // The folder both calendars lie in (CN.b64 and Global.b64 are appended to it); the caller reads it
    // from the settings. Empty until set: a load then requests just the file name and fails.
    void setBaseUrl(const QString& url);
    QString baseUrl() const;

    // Download, decode and store the feed and deliver its rows to the sink, on the calling thread (a
    // worker). The domestic list gets data.size rows (see domesticRowCount), the international list
    // always globalRowCount rows; rows past the end of the feed are empty.
    //
    // A load fetched the feed when the server answered with a success status and a body that decodes
    // to JSON; that body then replaces the calendar's last good copy (FeedCache). When it did not, the
    // last good copy takes its place: its text is stored and its rows delivered, and the result says
    // when it was fetched; a copy that does not decode is deleted. Without a copy, the stored text is
    // empty and the lists get what an empty feed gives. A load that the thread was asked to stop stores
    // an empty text and delivers nothing. The caller tells whoever waits for the load.
    FeedLoad loadDomesticFeed();
    FeedLoad loadGlobalFeed();

    // The stored texts (kept as UTF-8, converted on each call).
    QString domesticFeedText() const;
    QString globalFeedText() const;
    QByteArray domesticFeedUtf8() const;
    QByteArray globalFeedUtf8() const;

    // Parse the stored text afresh and read the record at a 0-based index (-1 and any index past the
    // end give an empty record).
    DomesticCompetition domesticCompetitionAt(int index) const;
    InternationalCompetition globalCompetitionAt(int index) const;

    // A load keeps the sink it started with until it ends; null delivers no rows.
    void setDomesticSink(std::shared_ptr<CompetitionRowSink> sink);
    void setGlobalSink(std::shared_ptr<CompetitionRowSink> sink);
    // Called at the start of every load, on the loading thread.
    void setStageListener(std::function<void(FeedKind)> listener);

private:
    FeedLoad loadFeed(FeedKind kind);
    bool deliverRows(FeedKind kind, CompetitionRowSink* sink, const JsonDocument& document);
    void storeText(FeedKind kind, const QByteArray& utf8);

    mutable QMutex m_mutex; // guards everything below
    QString m_baseUrl;
    QByteArray m_domesticFeedUtf8;
    QByteArray m_globalFeedUtf8;
    std::shared_ptr<CompetitionRowSink> m_domesticSink;
    std::shared_ptr<CompetitionRowSink> m_globalSink;
    std::function<void(FeedKind)> m_stageListener;
};
