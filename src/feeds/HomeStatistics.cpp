#include "HomeStatistics.h"

#include "EventStore.h"
#include "HomePage.h"
#include "StatusTexts.h"

#include <QCoreApplication>
#include <QLabel>
#include <QThread>

namespace {

bool onUiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

constexpr int uiLockSliceMs = 10;
// How often a waiting statistics worker looks at its inputs and its stop request.
constexpr int readyPollMs = 2;

} // namespace

PersonalCounts countPersonalStatuses()
{
    // One pass over grss.ini for all events.
    const QHash<QString, int> statuses = EventStore::countEventStatuses();
    PersonalCounts counts;
    counts.registrationOpen = statuses.value(StatusTexts::registrationOpen);
    counts.registrationClosed = statuses.value(StatusTexts::registrationClosed);
    counts.running = statuses.value(StatusTexts::competitionRunning);
    return counts;
}

HomeStatistics::RunLock::RunLock(HomeStatistics& owner) : m_owner(owner), m_onUiThread(onUiThread())
{
    if (!m_onUiThread) {
        m_owner.m_runMutex.lock();
        m_held = true;
        return;
    }
    if (m_owner.m_uiRunActive)
        return;
    m_owner.m_uiRunActive = true;
    while (!m_owner.m_runMutex.tryLock(uiLockSliceMs))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_held = true;
}

HomeStatistics::RunLock::~RunLock()
{
    if (!m_held)
        return;
    m_owner.m_runMutex.unlock();
    if (m_onUiThread)
        m_owner.m_uiRunActive = false;
}

HomeStatistics::HomeStatistics(FeedClient& feeds, HomePage* page) : m_feeds(feeds), m_page(page) {}

void HomeStatistics::computeHomeStatistics()
{
    run(Run::Complete);
}

void HomeStatistics::computeAvailableStatistics()
{
    run(Run::Available);
}

bool HomeStatistics::startRun(bool availableOnly, std::function<bool()> ready)
{
    bool expected = false;
    if (!m_runInFlight.compare_exchange_strong(expected, true))
        return false;
    // The work holds only what it needs; the caller keeps this object alive until its workers end.
    auto work = [this, availableOnly, ready = std::move(ready)] {
        struct InFlight
        {
            std::atomic<bool>& flag;
            ~InFlight() { flag = false; }
        } inFlight{m_runInFlight};
        if (ready) {
            while (!ready()) {
                if (QThread::currentThread()->isInterruptionRequested())
                    return;
                QThread::msleep(readyPollMs);
            }
        }
        if (QThread::currentThread()->isInterruptionRequested())
            return;
        run(availableOnly ? Run::Available : Run::Complete);
    };
    if (m_launcher) {
        m_launcher(std::move(work));
    } else {
        QThread* thread = QThread::create(std::move(work));
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        thread->start();
    }
    return true;
}

void HomeStatistics::run(Run mode)
{
    const RunLock lock(*this);
    if (!lock.held())
        return;
    const QString domestic = m_feeds.domesticFeedText();
    const QString global = m_feeds.globalFeedText();
    if (mode == Run::Complete && (domestic.isEmpty() || global.isEmpty()))
        return;

    const HomeCounts feedCounts = countFeedStatuses(domestic, global);
    QList<LabelText> texts;
    if (!domestic.isEmpty())
        texts += domesticTexts(feedCounts);
    if (!global.isEmpty())
        texts += globalTexts(feedCounts);
    texts += personalTexts(countPersonalStatuses());
    writeLabels(texts);

    m_domesticMissing = domestic.isEmpty();
    m_globalMissing = global.isEmpty();
    statisticsDone = true;
}

void HomeStatistics::feedRefreshed(FeedKind kind)
{
    const RunLock lock(*this);
    if (!lock.held())
        return;
    bool& missing = kind == FeedKind::Domestic ? m_domesticMissing : m_globalMissing;
    if (!missing)
        return;
    const QString text = kind == FeedKind::Domestic ? m_feeds.domesticFeedText() : m_feeds.globalFeedText();
    if (text.isEmpty())
        return;
    if (kind == FeedKind::Domestic)
        writeLabels(domesticTexts(countFeedStatuses(text, {})));
    else
        writeLabels(globalTexts(countFeedStatuses({}, text)));
    missing = false;
}

QList<HomeStatistics::LabelText> HomeStatistics::domesticTexts(const HomeCounts& counts)
{
    return {{&HomePage::标签EX_国内_报名进行, counts.domesticRegistrationOpen},
            {&HomePage::标签EX_国内_报名结束, counts.domesticRegistrationClosed},
            {&HomePage::标签EX_国内_比赛进行, counts.domesticRunning}};
}

QList<HomeStatistics::LabelText> HomeStatistics::globalTexts(const HomeCounts& counts)
{
    return {{&HomePage::标签EX_国外_即将开始, counts.globalOncoming},
            {&HomePage::标签EX_国外_比赛进行, counts.globalRunning}};
}

QList<HomeStatistics::LabelText> HomeStatistics::personalTexts(const PersonalCounts& counts)
{
    return {{&HomePage::标签EX_个人_报名进行, counts.registrationOpen},
            {&HomePage::标签EX_个人_报名结束, counts.registrationClosed},
            {&HomePage::标签EX_个人_比赛进行, counts.running}};
}

void HomeStatistics::writeLabels(const QList<LabelText>& texts)
{
    const QPointer<HomePage> page = m_page;
    auto write = [page, texts] {
        if (!page)
            return;
        for (const LabelText& text : texts)
            ((*page).*(text.label))->setText(QString::number(text.count) + QStringLiteral("个"));
    };
    if (onUiThread()) {
        write();
        return;
    }
    // Blocks this worker until the user-interface thread has written them (or the application is gone).
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, write, Qt::BlockingQueuedConnection);
}
