#include "HomeStatistics.h"

#include "HomePage.h"
#include "UiThread.h"

#include <QLabel>
#include <QMutexLocker>
#include <QThread>

namespace {

// How often a waiting statistics worker looks at its inputs and its stop request.
constexpr int readyPollMs = 2;

} // namespace

HomeStatistics::HomeStatistics(FeedClient& feeds, HomePage* page, PersonalStatusCounter countPersonalEvents)
    : m_feeds(feeds), m_page(page), m_countPersonalEvents(std::move(countPersonalEvents))
{}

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
    QList<LabelText> texts;
    bool domesticMissing = false;
    bool globalMissing = false;
    quint64 runNumber = 0;
    {
        const QMutexLocker lock(&m_runMutex);
        const QString domestic = m_feeds.domesticFeedText();
        const QString global = m_feeds.globalFeedText();
        if (mode == Run::Complete && (domestic.isEmpty() || global.isEmpty()))
            return;

        const HomeCounts feedCounts = countFeedStatuses(domestic, global);
        if (!domestic.isEmpty())
            texts += domesticTexts(feedCounts);
        if (!global.isEmpty())
            texts += globalTexts(feedCounts);
        texts += personalTexts(
            countPersonalStatuses(m_countPersonalEvents ? m_countPersonalEvents() : QHash<QString, int>()));
        domesticMissing = domestic.isEmpty();
        globalMissing = global.isEmpty();
        runNumber = ++m_runsCounted;
    }

    runOnUi(nullptr, [page = m_page, shared = m_shared, texts, domesticMissing, globalMissing, runNumber] {
        if (!page || runNumber < shared->writtenRun)
            return;
        shared->writtenRun = runNumber;
        writeLabels(*page, texts);
        shared->domesticMissing = domesticMissing;
        shared->globalMissing = globalMissing;
        shared->statisticsDone = true;
    });
}

void HomeStatistics::feedRefreshed(FeedKind kind)
{
    bool& missing = kind == FeedKind::Domestic ? m_shared->domesticMissing : m_shared->globalMissing;
    if (!missing || !m_page)
        return;
    const QString text = kind == FeedKind::Domestic ? m_feeds.domesticFeedText() : m_feeds.globalFeedText();
    if (text.isEmpty())
        return;
    if (kind == FeedKind::Domestic)
        writeLabels(*m_page, domesticTexts(countFeedStatuses(text, {})));
    else
        writeLabels(*m_page, globalTexts(countFeedStatuses({}, text)));
    missing = false;
}

QList<HomeStatistics::LabelText> HomeStatistics::domesticTexts(const HomeCounts& counts)
{
    return {{&HomePage::domesticRegistrationOpenLabel, counts.domesticRegistrationOpen},
            {&HomePage::domesticRegistrationClosedLabel, counts.domesticRegistrationClosed},
            {&HomePage::domesticRunningLabel, counts.domesticRunning}};
}

QList<HomeStatistics::LabelText> HomeStatistics::globalTexts(const HomeCounts& counts)
{
    return {{&HomePage::internationalOncomingLabel, counts.globalOncoming},
            {&HomePage::internationalRunningLabel, counts.globalRunning}};
}

QList<HomeStatistics::LabelText> HomeStatistics::personalTexts(const PersonalCounts& counts)
{
    return {{&HomePage::personalRegistrationOpenLabel, counts.registrationOpen},
            {&HomePage::personalRegistrationClosedLabel, counts.registrationClosed},
            {&HomePage::personalRunningLabel, counts.running}};
}

void HomeStatistics::writeLabels(HomePage& page, const QList<LabelText>& texts)
{
    for (const LabelText& text : texts)
        (page.*(text.label))->setText(QString::number(text.count) + QStringLiteral("个"));
}
