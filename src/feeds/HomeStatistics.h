#pragma once

#include "FeedClient.h"

#include <QMutex>
#include <QPointer>
#include <atomic>
#include <functional>

class HomePage;
class QLabel;

// The personal events counted on the home page, by the 比赛状态 of every section of grss.ini.
struct PersonalCounts
{
    int registrationOpen = 0;   // "报名进行中"
    int registrationClosed = 0; // "报名已结束"
    int running = 0;            // "比赛进行中"

    bool operator==(const PersonalCounts&) const = default;
};
PersonalCounts countPersonalStatuses();

// The counts of the home page. Runs may come from a worker and from the user-interface thread at the
// same time; one mutex serialises them, and the labels are always written on the user-interface thread
// (a worker waits until they are written).
class HomeStatistics
{
public:
    HomeStatistics(FeedClient& feeds, HomePage* page);
    HomeStatistics(const HomeStatistics&) = delete;
    HomeStatistics& operator=(const HomeStatistics&) = delete;

    // Writes the eight counts and sets statisticsDone; does nothing while either feed text is empty.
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

    // After a refresh that loaded `kind`: when that feed was missing at the run above, its counts are
    // written now. Otherwise the counts are left as they are until the next start.
    void feedRefreshed(FeedKind kind);

    std::atomic<bool> statisticsDone{false};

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
    void writeLabels(const QList<LabelText>& texts);
    static QList<LabelText> domesticTexts(const HomeCounts& counts);
    static QList<LabelText> globalTexts(const HomeCounts& counts);
    static QList<LabelText> personalTexts(const PersonalCounts& counts);

    // Holds the run mutex for one run. On the user-interface thread it keeps serving queued calls while
    // it waits, so a worker that holds the mutex and waits for its labels can finish; a run that would
    // re-enter itself on that thread gets no lock (the caller skips the run).
    class RunLock
    {
    public:
        explicit RunLock(HomeStatistics& owner);
        ~RunLock();
        RunLock(const RunLock&) = delete;
        RunLock& operator=(const RunLock&) = delete;
        bool held() const { return m_held; }

    private:
        HomeStatistics& m_owner;
        bool m_held = false;
        bool m_onUiThread = false;
    };

    FeedClient& m_feeds;
    QPointer<HomePage> m_page;
    std::atomic<bool> m_runInFlight{false};
    std::function<void(std::function<void()>)> m_launcher;
    QMutex m_runMutex;
    bool m_uiRunActive = false;     // user-interface thread only
    bool m_domesticMissing = false; // guarded by m_runMutex
    bool m_globalMissing = false;   // guarded by m_runMutex
};
