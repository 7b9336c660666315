#pragma once

#include "FeedClient.h"
#include "HomeSummary.h"

#include <QMutex>
#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>

class HomePage;
class QLabel;

// The counts of the home page. Runs may come from workers and from the user-interface thread at the
// same time: one mutex serialises the counting (never held while waiting for another thread), and the
// labels are written on the user-interface thread in the order the runs counted, an older run's counts
// never over a newer one's.
class HomeStatistics
{
public:
    // How many personal events hold each 比赛状态 value (the events subsystem reads them); called on
    // the thread of a run.
    using PersonalStatusCounter = std::function<QHash<QString, int>()>;

    HomeStatistics(FeedClient& feeds, HomePage* page, PersonalStatusCounter countPersonalEvents);
    HomeStatistics(const HomeStatistics&) = delete;
    HomeStatistics& operator=(const HomeStatistics&) = delete;

    // Writes the eight counts and sets statisticsDone; does nothing while either feed text is empty.
    // Called off the user-interface thread, it counts there and hands the labels over without waiting
    // for them; statisticsDone is set once they are written.
    void computeHomeStatistics();

    // For a start-up that stops waiting for a failed feed: writes every count that can be computed (a
    // feed without text keeps its labels), remembers which feeds were missing and sets statisticsDone.
    void computeAvailableStatistics();

    // Runs off the user-interface thread, so a large personal-events file never freezes the window.
    // Starts one run on a worker of its own (see setLauncher) unless a run started this way is still
    // under way; returns whether it started one. With `ready`, the worker first waits until ready()
    // is true, and gives up without a run when its thread is asked to stop meanwhile. With
    // `availableOnly` the run is computeAvailableStatistics, otherwise computeHomeStatistics.
    bool startRun(bool availableOnly, std::function<bool()> ready = {});
    // True from startRun until that run (or its wait) has ended.
    bool runInFlight() const { return m_runInFlight; }
    // How startRun puts its work on a thread; by default a QThread of its own that deletes itself.
    void setLauncher(std::function<void(std::function<void()>)> launcher)
    {
        m_launcher = std::move(launcher);
    }

    // User-interface thread. After a refresh that loaded `kind`: when that feed was missing at the run
    // above, its counts are written now. Otherwise the counts are left as they are until the next start.
    void feedRefreshed(FeedKind kind);

private:
    // What the label writes share with this object; it outlives both (a write may still be queued when
    // this object goes).
    struct Shared
    {
        std::atomic<bool> statisticsDone{false};
        // User-interface thread only.
        quint64 writtenRun = 0; // the newest run whose labels are written
        bool domesticMissing = false;
        bool globalMissing = false;
    };
    const std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();

public:
    // Set at the end of a run that wrote the labels; cleared by the caller before start-up runs.
    std::atomic<bool>& statisticsDone = m_shared->statisticsDone;

private:
    enum class Run
    {
        Complete,
        Available
    };
    void run(Run mode);

    struct LabelText
    {
        QLabel* HomePage::*label;
        int count;
    };
    static void writeLabels(HomePage& page, const QList<LabelText>& texts);
    static QList<LabelText> domesticTexts(const HomeCounts& counts);
    static QList<LabelText> globalTexts(const HomeCounts& counts);
    static QList<LabelText> personalTexts(const PersonalCounts& counts);

    FeedClient& m_feeds;
    const QPointer<HomePage> m_page;
    const PersonalStatusCounter m_countPersonalEvents;
    std::atomic<bool> m_runInFlight{false};
    std::function<void(std::function<void()>)> m_launcher;
    QMutex m_runMutex;
    quint64 m_runsCounted = 0; // guarded by m_runMutex
};
