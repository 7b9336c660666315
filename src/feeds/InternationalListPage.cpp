/*
 * The list page of the international feed, built on CompetitionListPage, with an extra "添加到我的赛事"
 * button and a row context menu. Each action (details, open link, add to personal events) reads
 * the selected record afresh through globalCompetitionAt. An empty 比赛名称 counts as no valid
 * selection: the action reports it and does nothing else. Adding emits personalEventsChanged only
 * when copyToPersonalEvents returns true.
 */
#include "feeds/InternationalListPage.h"

#include "core/calendars/InternationalCopy.h"
#include "core/personal/EventStatus.h"
#include "feeds/CalendarCopy.h"
#include "feeds/InternationalDetailWindow.h"
#include "ui/LinkOpener.h"
#include "ui/UiStyle.h"
#include "widgets/CompetitionList.h"
#include "widgets/RowContextMenu.h"

#include <QPushButton>

InternationalListPage::InternationalListPage(std::shared_ptr<FeedClient> feeds, QWidget* mainWindow,
                                             QWidget* parent)
    : CompetitionListPage(std::move(feeds), FeedKind::International, mainWindow, parent,
                          QStringLiteral("页面_国外比赛"), QStringLiteral("国外比赛"),
                          QStringLiteral("超级列表框EX2"), QStringLiteral("按钮EX3"),
                          QStringLiteral("按钮EX4"))
{
    // Placed as on the domestic page: left of the details button.
    m_addToPersonalButton = UiStyle::createAccentButton(QStringLiteral("按钮EX_国外添加"),
                                                        QStringLiteral("添加到我的赛事"), this);
    const int width = 140;
    // With the details button at x = X, this button spans X − 152 to X − 12, with the same top and
    // height.
    m_addToPersonalButton->setGeometry(detailsButton()->x() - 12 - width, detailsButton()->y(), width,
                                       detailsButton()->height());
    // Keyboard focus reaches this button just before the details button, matching their
    // left-to-right order.
    setTabOrder(m_addToPersonalButton, detailsButton());
    connect(m_addToPersonalButton, &QPushButton::clicked, this, &InternationalListPage::addToPersonalEvents);
    // Each menu entry calls the same slot as its button, so the selection checks are shared.
    addRowContextMenu(list(), {{QStringLiteral("查看详情"), [this] { showDetails(); }},
                               {QStringLiteral("打开链接"), [this] { openSelectedLink(); }},
                               {QStringLiteral("添加到我的赛事"), [this] { addToPersonalEvents(); }}});
}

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

void InternationalListPage::addToPersonalEvents()
{
    const InternationalCompetition competition = m_feeds->globalCompetitionAt(selectedIndex());
    if (competition.比赛名称.isEmpty()) {
        reportInvalidSelection();
        return;
    }
    const CompetitionSheet copy = personalCopyOf(competition);
    // The calendar's status words are not phases: the phase stored is the one its times give now.
    EventTimes times = copy.times;
    // Nothing is emitted when the copy does not succeed, so listeners refresh only after a real
    // change.
    if (copyToPersonalEvents(m_mainWindow, copy, eventPhase(times)))
        emit personalEventsChanged();
}

void InternationalListPage::openSelectedLink()
{
    const InternationalCompetition competition = m_feeds->globalCompetitionAt(selectedIndex());
    if (competition.比赛名称.isEmpty()) {
        reportInvalidSelection();
        return;
    }
    // The link passed on is the 比赛链接 text exactly as stored in the feed record.
    LinkOpener::openLink(m_mainWindow, competition.比赛链接);
}
