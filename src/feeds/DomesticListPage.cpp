/*
 * The domestic page adds a copy button and a row menu to the shared list page. Each action reads
 * the selected record afresh from the feed client by its feed index. It stops with the
 * invalid-selection toast when the record's name comes back empty.
 */
#include "feeds/DomesticListPage.h"

#include "feeds/CalendarCopy.h"
#include "ui/LinkOpener.h"
#include "ui/UiStyle.h"
#include "widgets/CompetitionList.h"
#include "widgets/DomesticDetailWindow.h"
#include "widgets/RowContextMenu.h"

#include <QPushButton>

DomesticListPage::DomesticListPage(std::shared_ptr<FeedClient> feeds, QWidget* mainWindow, QWidget* parent)
    : CompetitionListPage(std::move(feeds), FeedKind::Domestic, mainWindow, parent,
                          QStringLiteral("页面_国内比赛"), QStringLiteral("国内比赛"),
                          QStringLiteral("超级列表框EX1"), QStringLiteral("按钮EX1"),
                          QStringLiteral("按钮EX2"))
{
    m_addToPersonalButton =
        UiStyle::createAccentButton(QStringLiteral("按钮EX5"), QStringLiteral("添加到我的赛事"), this);
    const int width = 140;
    // The button sits 12 px left of the details button, at the same row and height, continuing the
    // right-to-left run of buttons.
    m_addToPersonalButton->setGeometry(detailsButton()->x() - 12 - width, detailsButton()->y(), width,
                                       detailsButton()->height());
    // Tab goes from this button to details, and the base page carries it on to refresh.
    setTabOrder(m_addToPersonalButton, detailsButton());
    connect(m_addToPersonalButton, &QPushButton::clicked, this, &DomesticListPage::addToPersonalEvents);
    addRowContextMenu(list(), {{QStringLiteral("查看详情"), [this] { showDetails(); }},
                               {QStringLiteral("打开链接"), [this] { openSelectedLink(); }},
                               {QStringLiteral("添加到我的赛事"), [this] { addToPersonalEvents(); }}});
}

void DomesticListPage::showDetails()
{
    // The record is read afresh from the stored feed text; an empty name means no valid selection.
    const DomesticCompetition competition = m_feeds->domesticCompetitionAt(selectedIndex());
    if (competition.name.isEmpty()) {
        reportInvalidSelection();
        return;
    }
    // The window is opened or reused under the main window, not the page.
    DomesticDetailWindow::openWindow(m_mainWindow)->showCompetition(sheetOf(competition));
}

void DomesticListPage::addToPersonalEvents()
{
    const DomesticCompetition competition = m_feeds->domesticCompetitionAt(selectedIndex());
    if (competition.name.isEmpty()) {
        reportInvalidSelection();
        return;
    }
    // personalEventsChanged fires only after a stored copy, so a refused name, a cancel or a
    // failed copy leaves the marks alone.
    if (copyToPersonalEvents(m_mainWindow, sheetOf(competition), statusTextOfCode(competition.status)))
        emit personalEventsChanged();
}

void DomesticListPage::openSelectedLink()
{
    const DomesticCompetition competition = m_feeds->domesticCompetitionAt(selectedIndex());
    if (competition.name.isEmpty()) {
        reportInvalidSelection();
        return;
    }
    // Only a record with a name gets here; its link is passed on without a check of its own.
    LinkOpener::openLink(m_mainWindow, competition.link);
}
