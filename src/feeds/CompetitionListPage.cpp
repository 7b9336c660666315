/*
 * Lays out the shared page: heading, buttons, search row, offline banner and list. It also
 * registers the list's sink with the feed client, so every load of this kind fills the list.
 * refresh runs the load on a worker, and after a pause finishRefresh re-enables the button, sets
 * the banner and reports. Each sink change reaches rowsChanged, which updates the search and then
 * the "yours" marks. A clearing rereads the user's event names on a worker, while an append marks
 * only the new rows from the names last read. m_readingNames and m_namesOutdated fold overlapping
 * rereads into one extra pass.
 */
#include "feeds/CompetitionListPage.h"

#include "common/Background.h"
#include "common/ProfileFile.h"
#include "core/personal/EventStore.h"
#include "feeds/CompetitionListSink.h"
#include "ui/NoticeWindow.h"
#include "ui/Toast.h"
#include "ui/UiStyle.h"
#include "widgets/CompetitionList.h"
#include "widgets/CompetitionListItem.h"
#include "widgets/CompetitionListSearch.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

using UiStyle::pageHeight;
using UiStyle::pageWidth;
// Sizes are pixels inside the page's fixed pageWidth by pageHeight frame, and every button shares
// the row at buttonTop.
constexpr int margin = UiStyle::pageMargin;
constexpr int buttonTop = 14;
constexpr int buttonHeight = 34;
constexpr int searchTop = 56;
constexpr int searchHeight = 30;
// The list sits below the search row; the offline banner, when it shows, takes a strip there and the
// list moves down below it.
constexpr int belowSearch = searchTop + searchHeight + 8;
// Example: belowSearch is 56 + 30 + 8 = 94, so the list starts at 94 without the banner and at 94
// + 28 + 6 = 128 with it.
constexpr int bannerHeight = 28;
constexpr int bannerSpacing = 6;
// This is the half second refresh waits between closing the notice and showing the toast.
constexpr int pauseAfterLoadMs = 500;

// The banner is drawn in the accent colour on the accent tint, with both colours turned into style
// sheet strings by UiStyle.
QString bannerStyleSheet()
{
    return QStringLiteral("QLabel { background: %1; color: %2; border-radius: 6px; padding: 0 10px; }")
        .arg(UiStyle::styleSheetColour(UiStyle::accentTint), UiStyle::styleSheetColour(UiStyle::accent));
}

} // namespace

// Only Domestic gets the domestic text; any other kind gets the international one.
QString feedFailureText(FeedKind kind)
{
    return kind == FeedKind::Domestic ? QStringLiteral("国内赛事数据加载失败！")
                                      : QStringLiteral("国外赛事数据加载失败！");
}

CompetitionListPage::CompetitionListPage(std::shared_ptr<FeedClient> feeds, FeedKind kind,
                                         QWidget* mainWindow, QWidget* parent, const QString& pageName,
                                         const QString& heading, const QString& listName,
                                         const QString& refreshName, const QString& detailsName)
    : QWidget(parent), m_feeds(std::move(feeds)), m_mainWindow(mainWindow), m_kind(kind)
{
    setObjectName(pageName);
    UiStyle::stylePage(this);
    resize(pageWidth, pageHeight);

    m_heading = new QLabel(heading, this);
    m_heading->setObjectName(QStringLiteral("标题"));
    m_heading->setGeometry(margin, buttonTop, 300, buttonHeight);
    m_heading->setFont(UiStyle::pixelFont(20, true));

    m_refreshButton = UiStyle::createAccentButton(refreshName, QStringLiteral("刷新"), this);
    // Buttons run from the right edge: refresh sits flush right at pageWidth - margin - 96, and
    // details ends 12 px to its left.
    m_refreshButton->setGeometry(pageWidth - margin - 96, buttonTop, 96, buttonHeight);
    m_detailsButton = UiStyle::createAccentButton(detailsName, QStringLiteral("查看详情"), this);
    m_detailsButton->setGeometry(m_refreshButton->x() - 12 - 110, buttonTop, 110, buttonHeight);

    m_list = createCompetitionList(listName, heading, this);
    const bool domestic = kind == FeedKind::Domestic;
    // The controls of the search row are numbered like the lists (超级列表框EX1, EX2).
    const QString number = domestic ? QStringLiteral("1") : QStringLiteral("2");
    m_search = new CompetitionListSearch(m_list, this,
                                         {QStringLiteral("编辑框EX_搜索") + number,
                                          QStringLiteral("组合框EX_阶段") + number,
                                          QStringLiteral("标签EX_计数") + number,
                                          domestic ? QStringLiteral("搜索赛事名称、类型或链接")
                                                   : QStringLiteral("搜索赛事名称、主办方、类型或链接")});
    m_search->setGeometry(QRect(margin, searchTop, pageWidth - 2 * margin, searchHeight));
    // Tab runs along the buttons from left to right, then into the search row and on to the list.
    setTabOrder(m_detailsButton, m_refreshButton);
    setTabOrder(m_refreshButton, m_search->searchBox());

    m_offlineBanner = new QLabel(this);
    m_offlineBanner->setObjectName(QStringLiteral("标签EX_离线数据") + number);
    m_offlineBanner->setGeometry(margin, belowSearch, pageWidth - 2 * margin, bannerHeight);
    m_offlineBanner->setFont(UiStyle::bodyFont());
    m_offlineBanner->setStyleSheet(bannerStyleSheet());
    m_offlineBanner->hide();
    // placeList reads the banner's visibility, so it can only run once the banner exists and is
    // hidden.
    placeList();

    m_sink = std::make_shared<CompetitionListSink>(m_list,
                                                   domestic ? CompetitionListLayout::eventLayout()
                                                            : CompetitionListLayout::internationalLayout());
    // The listener captures this; detach in the destructor clears it under the sink's lock, so no
    // later change can call into a destroyed page.
    m_sink->setChangeListener([this](std::optional<int> firstNewRow) { rowsChanged(firstNewRow); });
    // The sink is registered only after the list and search exist, because its listener calls into
    // both.
    if (kind == FeedKind::Domestic)
        m_feeds->setDomesticSink(m_sink);
    else
        m_feeds->setGlobalSink(m_sink);

    connect(m_refreshButton, &QPushButton::clicked, this, &CompetitionListPage::refresh);
    connect(m_detailsButton, &QPushButton::clicked, this, [this] { showDetails(); });
    // Enter on a row or a double-click on it opens its details, as the details button does.
    connect(m_list, &QAbstractItemView::activated, this, [this] { showDetails(); });
    connect(this, &CompetitionListPage::personalEventsChanged, this,
            &CompetitionListPage::refreshYourEventMarks);
}

CompetitionListPage::~CompetitionListPage()
{
    // Later loads deliver nowhere; a load still under way keeps its sink, which drops its rows.
    m_sink->detach();
    if (m_kind == FeedKind::Domestic)
        m_feeds->setDomesticSink(nullptr);
    else
        m_feeds->setGlobalSink(nullptr);
}

std::shared_ptr<CompetitionRowSink> CompetitionListPage::rowSink() const
{
    return m_sink;
}

void CompetitionListPage::refresh()
{
    // The flag, not just the disabled button, refuses a second refresh when refresh() is called
    // directly.
    if (m_refreshing)
        return;
    m_refreshing = true;
    m_refreshButton->setEnabled(false);

    auto* notice = new NoticeWindow(m_mainWindow);
    notice->show();
    // The notice may be closed before the load ends, and the guarded pointer lets the completion
    // skip it then.
    const QPointer<NoticeWindow> shownNotice(notice);
    // The worker lambda captures the client and the kind by value, not this, so the load itself
    // touches no page member.
    const FeedKind kind = m_kind;
    runInBackground(
        this, QStringLiteral("feedRefresh"),
        [feeds = m_feeds, kind] {
            return kind == FeedKind::Domestic ? feeds->loadDomesticFeed() : feeds->loadGlobalFeed();
        },
        [this, shownNotice](const FeedLoad& load) {
            // finish is called only while the notice still exists.
            if (shownNotice)
                shownNotice->finish();
            // The report follows a short pause, so the notice is seen to go before the toast comes.
            QTimer::singleShot(pauseAfterLoadMs, this, [this, load] { finishRefresh(load); });
        });
}

void CompetitionListPage::finishRefresh(const FeedLoad& load)
{
    m_refreshing = false;
    m_refreshButton->setEnabled(true);
    // A load without offlineSince hides any banner left from an earlier offline load.
    setOfflineSince(load.offlineSince);
    // The rows shown changed, from the network or from the last good copy.
    if (load.fetched || load.offlineSince)
        emit refreshed(m_kind);
    // The toast depends only on fetched. A load served from the kept copy still emits refreshed
    // but shows the failure text.
    if (load.fetched)
        showSuccessToast(m_mainWindow, QStringLiteral("刷新成功！"));
    else
        showErrorToast(m_mainWindow, feedFailureText(m_kind));
}

void CompetitionListPage::reportInvalidSelection()
{
    showErrorToast(m_mainWindow, QStringLiteral("请选择有效赛事！"));
}

int CompetitionListPage::selectedIndex() const
{
    return selectedFeedIndex(m_list);
}

void CompetitionListPage::setOfflineSince(std::optional<QDateTime> fetchedAt)
{
    if (fetchedAt) {
        m_offlineBanner->setText(QStringLiteral("离线数据 · 更新于 ") +
                                 fetchedAt->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        m_offlineBanner->show();
    } else {
        m_offlineBanner->clear();
        m_offlineBanner->hide();
    }
    // The list is placed again on every call, because the banner's visibility decides its top.
    placeList();
}

void CompetitionListPage::placeList()
{
    // Example: hidden gives top 94 and height pageHeight - 94 - margin; shown gives top 128.
    const int top = m_offlineBanner->isHidden() ? belowSearch : belowSearch + bannerHeight + bannerSpacing;
    m_list->setGeometry(margin, top, pageWidth - 2 * margin, pageHeight - top - margin);
}

void CompetitionListPage::rowsChanged(std::optional<int> firstNewRow)
{
    // Within one fill, the list's row count and the items' feed positions both restart at zero and
    // grow by one per row. So firstNewRow also equals the first new item's position.
    if (!firstNewRow) {
        // A new fill: the names are read afresh for it.
        m_search->rowsChanged();
        refreshYourEventMarks();
        return;
    }
    m_search->rowsAppended(*firstNewRow);
    applyYourEventMarks(*firstNewRow);
}

void CompetitionListPage::refreshYourEventMarks()
{
    // A read already running is not doubled: the flag makes its completion start one more. Three
    // calls during a read thus give two reads in all.
    if (m_readingNames) {
        m_namesOutdated = true;
        return;
    }
    m_readingNames = true;
    runInBackground(
        this, QStringLiteral("yourEventNames"),
        [] {
            QSet<QString> names;
            for (const QString& name : EventStore::listEvents())
                names.insert(nameKey(name));
            return names;
        },
        [this](QSet<QString> names) {
            m_readingNames = false;
            m_yourEventNames = std::move(names);
            applyYourEventMarks();
            if (m_namesOutdated) {
                m_namesOutdated = false;
                refreshYourEventMarks();
            }
        });
}

void CompetitionListPage::applyYourEventMarks(int first)
{
    // Rows are found by their record, not their place: the sort may have moved the new ones.
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        CompetitionListItem* item = CompetitionListItem::of(m_list->topLevelItem(row));
        // Blank rows are never marked, and rows before `first` keep their marks.
        if (item && item->position() >= first)
            item->setMarkedYours(!item->isBlank() && m_yourEventNames.contains(item->nameKey()));
    }
}
