#include "DomesticListPage.h"

#include "CompetitionList.h"
#include "DomesticDetailWindow.h"

DomesticListPage::DomesticListPage(FeedClient& feeds, QWidget* mainWindow, QWidget* parent)
    : CompetitionListPage(feeds, FeedKind::Domestic, mainWindow, parent, QStringLiteral("页面_国内比赛"),
                          QStringLiteral("国内比赛"), QStringLiteral("超级列表框EX1"),
                          QStringLiteral("按钮EX1"), QStringLiteral("按钮EX2"))
{}

void DomesticListPage::showDetails()
{
    // The record is read afresh from the stored feed text; an empty name means no valid selection.
    const DomesticCompetition competition = m_feeds.domesticCompetitionAt(selectedRowIndex(list()));
    if (competition.name.isEmpty()) {
        reportInvalidSelection();
        return;
    }
    DomesticDetailWindow::openWindow(m_mainWindow)->showCompetition(sheetOf(competition));
}
