#include "GlobalListPage.h"

#include "CompetitionList.h"
#include "ForeignDetailWindow.h"

GlobalListPage::GlobalListPage(FeedClient& feeds, QWidget* mainWindow, QWidget* parent)
    : CompetitionListPage(feeds, FeedKind::Global, mainWindow, parent, QStringLiteral("页面_国外比赛"),
                          QStringLiteral("国外比赛"), QStringLiteral("超级列表框EX2"),
                          QStringLiteral("按钮EX3"), QStringLiteral("按钮EX4"))
{
    超级列表框EX2 = list();
    按钮EX3 = refreshButton();
    按钮EX4 = detailsButton();
}

void GlobalListPage::showDetails()
{
    // The record is read afresh from the stored feed text; an empty name means no valid selection.
    const GlobalCompetition competition = m_feeds.globalCompetitionAt(selectedRowIndex(超级列表框EX2));
    if (competition.比赛名称.isEmpty()) {
        reportInvalidSelection();
        return;
    }
    ForeignDetailWindow::openWindow(m_mainWindow)->showCompetition(competition);
}
