#include "CompetitionListPage.h"

#include "Background.h"
#include "CompetitionList.h"
#include "CompetitionListSink.h"
#include "NoticeWindow.h"
#include "Toast.h"
#include "UiStyle.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

using UiStyle::pageHeight;
using UiStyle::pageWidth;
constexpr int margin = UiStyle::pageMargin;
constexpr int buttonTop = 14;
constexpr int buttonHeight = 34;
constexpr int listTop = 62;
constexpr int pauseAfterLoadMs = 500;

} // namespace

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
    m_refreshButton->setGeometry(pageWidth - margin - 96, buttonTop, 96, buttonHeight);
    m_detailsButton = UiStyle::createAccentButton(detailsName, QStringLiteral("查看详情"), this);
    m_detailsButton->setGeometry(m_refreshButton->x() - 12 - 110, buttonTop, 110, buttonHeight);

    m_list = createCompetitionList(listName, heading, this);
    m_list->setGeometry(margin, listTop, pageWidth - 2 * margin, pageHeight - listTop - margin);

    m_sink = std::make_shared<CompetitionListSink>(m_list);
    if (kind == FeedKind::Domestic)
        m_feeds->setDomesticSink(m_sink);
    else
        m_feeds->setGlobalSink(m_sink);

    connect(m_refreshButton, &QPushButton::clicked, this, &CompetitionListPage::refresh);
    connect(m_detailsButton, &QPushButton::clicked, this, [this] { showDetails(); });
    // Enter on a row or a double-click on it opens its details, as the details button does.
    connect(m_list, &QAbstractItemView::activated, this, [this] { showDetails(); });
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
    if (m_refreshing)
        return;
    m_refreshing = true;
    m_refreshButton->setEnabled(false);

    auto* notice = new NoticeWindow(m_mainWindow);
    notice->show();
    const QPointer<NoticeWindow> shownNotice(notice);
    const FeedKind kind = m_kind;
    runInBackground(
        this, QStringLiteral("feedRefresh"),
        [feeds = m_feeds, kind] {
            return (kind == FeedKind::Domestic ? feeds->loadDomesticFeed() : feeds->loadGlobalFeed()).fetched;
        },
        [this, shownNotice](bool loaded) {
            if (shownNotice)
                shownNotice->finish();
            // The report follows a short pause, so the notice is seen to go before the toast comes.
            QTimer::singleShot(pauseAfterLoadMs, this, [this, loaded] { finishRefresh(loaded); });
        });
}

void CompetitionListPage::finishRefresh(bool loaded)
{
    m_refreshing = false;
    m_refreshButton->setEnabled(true);
    if (loaded) {
        emit refreshed(m_kind);
        showSuccessToast(m_mainWindow, QStringLiteral("刷新成功！"));
    } else {
        showErrorToast(m_mainWindow, feedFailureText(m_kind));
    }
}

void CompetitionListPage::reportInvalidSelection()
{
    showErrorToast(m_mainWindow, QStringLiteral("请选择有效赛事！"));
}
