/*
 * Counts the home page's figures. start launches one background run that reads both feed texts and
 * the personal status table, and count turns them into a Counts. On the user-interface thread,
 * show then writes the labels and emits runFinished. m_running refuses a second start until the
 * first run's result handler clears it. feedRefreshed later fills in a feed that was missing when
 * an Available run wrote the labels.
 */
#include "feeds/HomeStatistics.h"

#include "common/Background.h"
#include "feeds/HomePage.h"

HomeStatistics::HomeStatistics(std::shared_ptr<const FeedClient> feeds, HomePage* page,
                               PersonalStatusCounter countPersonalEvents, QObject* parent)
    : QObject(parent), m_feeds(std::move(feeds)), m_page(page),
      m_countPersonalEvents(std::move(countPersonalEvents))
{}

std::optional<HomeStatistics::Counts> HomeStatistics::count(Run run, const QString& domesticText,
                                                            const QString& globalText,
                                                            const QHash<QString, int>& eventsByStatus)
{
    // A Complete run needs both texts. An Available run counts whatever is present and leaves an
    // absent feed as nullopt.
    if (run == Run::Complete && (domesticText.isEmpty() || globalText.isEmpty()))
        return std::nullopt;
    Counts counts;
    if (!domesticText.isEmpty())
        counts.domestic = countFeedStatuses(domesticText, {});
    if (!globalText.isEmpty())
        counts.international = countFeedStatuses({}, globalText);
    counts.personal = countPersonalStatuses(eventsByStatus);
    return counts;
}

bool HomeStatistics::start(Run run)
{
    if (m_running)
        return false;
    m_running = true;
    runInBackground(
        this, QStringLiteral("homeStatistics"),
        [feeds = m_feeds, countPersonal = m_countPersonalEvents, run] {
            const QString domestic = feeds->domesticFeedText();
            const QString global = feeds->globalFeedText();
            // The check is repeated here, before the personal counter is called, so a Complete run
            // that lacks a feed never reads the personal events.
            if (run == Run::Complete && (domestic.isEmpty() || global.isEmpty()))
                return std::optional<Counts>();
            return count(run, domestic, global, countPersonal ? countPersonal() : QHash<QString, int>());
        },
        [this](const std::optional<Counts>& counts) {
            // The flag is cleared before show emits runFinished, so a receiver of that signal can
            // start another run at once.
            m_running = false;
            show(counts);
        });
    return true;
}

void HomeStatistics::show(const std::optional<Counts>& counts)
{
    // m_page is a QPointer and turns null once the page is destroyed. In that case, and for an
    // empty result, nothing is written and runFinished reports false.
    if (!counts || !m_page) {
        emit runFinished(false);
        return;
    }
    if (counts->domestic)
        m_page->showDomesticCounts(*counts->domestic);
    if (counts->international)
        m_page->showInternationalCounts(*counts->international);
    m_page->showPersonalCounts(counts->personal);
    // These flags record the feeds that had no text at this run, so feedRefreshed knows which
    // labels still need counts.
    m_domesticMissing = !counts->domestic;
    m_globalMissing = !counts->international;
    m_done = true;
    emit runFinished(true);
}

void HomeStatistics::feedRefreshed(FeedKind kind)
{
    // The reference selects which flag to test and, at the end, to clear.
    bool& missing = kind == FeedKind::Domestic ? m_domesticMissing : m_globalMissing;
    if (!missing || !m_page)
        return;
    const QString text = kind == FeedKind::Domestic ? m_feeds->domesticFeedText() : m_feeds->globalFeedText();
    // A refresh that still left the feed empty changes nothing, and the flag stays set for a later
    // refresh.
    if (text.isEmpty())
        return;
    if (kind == FeedKind::Domestic)
        m_page->showDomesticCounts(countFeedStatuses(text, {}));
    else
        m_page->showInternationalCounts(countFeedStatuses({}, text));
    missing = false;
}
