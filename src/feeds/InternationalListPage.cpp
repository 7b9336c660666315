#include "InternationalListPage.h"

#include "InternationalDetailWindow.h"

InternationalListPage::InternationalListPage(std::shared_ptr<FeedClient> feeds, QWidget* mainWindow,
                                             QWidget* parent)
    : CompetitionListPage(std::move(feeds), FeedKind::International, mainWindow, parent,
                          QStringLiteral("页面_国外比赛"), QStringLiteral("国外比赛"),
                          QStringLiteral("超级列表框EX2"), QStringLiteral("按钮EX3"),
                          QStringLiteral("按钮EX4"))
{}

void InternationalListPage::showDetails()
{
    // The record is read afresh from the stored feed text; an empty name means no valid selection.
    const InternationalCompetition competition = m_feeds->globalCompetitionAt(selectedIndex());
    if (competition.比赛名称.isEmpty()) {
        reportInvalidSelection();
        return;
    }
    InternationalDetailWindow::openWindow(m_mainWindow)->showCompetition(competition);
}
