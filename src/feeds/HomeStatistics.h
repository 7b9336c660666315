#pragma once

#include "core/calendars/FeedClient.h"
#include "core/calendars/HomeSummary.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class HomePage;

// The counts of the home page. A run counts on a worker (a large personal-events file never freezes the
// window) and hands what it counted to the user-interface thread, which writes the labels and tells
// runFinished(). One run at a time.
class HomeStatistics : public QObject
{
    Q_OBJECT
public:
    // How many personal events hold each 比赛状态 value (the events subsystem reads them); called on the
    // worker of a run.
    using PersonalStatusCounter = std::function<QHash<QString, int>()>;

    enum class Run
    {
        // Counts only when both feed texts are there; otherwise writes nothing.
        Complete,
        // For a start-up that stops waiting for a calendar that failed: writes every count that can be
        // computed (a feed without text keeps its labels) and remembers which feeds were missing.
        Available,
    };

    // What a run counted; a feed without text has no counts.
    struct Counts
    {
        std::optional<HomeCounts> domestic;
        std::optional<HomeCounts> international;
        PersonalCounts personal;
    };

    HomeStatistics(std::shared_ptr<const FeedClient> feeds, HomePage* page,
                   PersonalStatusCounter countPersonalEvents, QObject* parent = nullptr);

    // Starts a run on a worker; false (and nothing starts) while a run is under way.
    bool start(Run run);
    bool isRunning() const { return m_running; }
    // A run has written the labels.
    bool isDone() const { return m_done; }

    // After a refresh that loaded `kind`: when that feed was missing at the run that wrote the labels,
    // its counts are written now. Otherwise the counts stay as they are until the next start.
    void feedRefreshed(FeedKind kind);

    // The counting itself, on any thread: nothing for a complete run that lacks a feed text.
    static std::optional<Counts> count(Run run, const QString& domesticText, const QString& globalText,
                                       const QHash<QString, int>& eventsByStatus);

signals:
    // User-interface thread, at the end of every run; `wrote` when it wrote the labels.
    void runFinished(bool wrote);

private:
    void show(const std::optional<Counts>& counts);

    const std::shared_ptr<const FeedClient> m_feeds;
    const QPointer<HomePage> m_page;
    const PersonalStatusCounter m_countPersonalEvents;
    bool m_running = false;
    bool m_done = false;
    bool m_domesticMissing = false;
    bool m_globalMissing = false;
};
