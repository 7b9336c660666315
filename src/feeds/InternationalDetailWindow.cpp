/*
 * A detail window for one InternationalCompetition. The constructor lays out nine labelled fields,
 * plus a "本地时间" note line only when the machine's time zone does not keep Beijing time.
 * showCompetition fills the fields and the copy text and turns 比赛时间 into a CompetitionTiming once.
 * That timing feeds both the local-time line and showTiming before the window is shown.
 */
#include "feeds/InternationalDetailWindow.h"

#include "core/competition/DetailCopyText.h"
#include "widgets/ValueLabel.h"

#include <QLabel>

InternationalDetailWindow::InternationalDetailWindow(QWidget* owner)
    : CompetitionDetailWindow(owner, kindName(), QStringLiteral("复制成功！"))
{
    nameLabel = addBodyField(QStringLiteral("比赛名称"), 2);
    timeLabel = addBodyField(QStringLiteral("比赛时间"), 2);
    formatLabel = addBodyField(QStringLiteral("比赛形式"), 1);
    linkLabel = addBodyField(QStringLiteral("比赛链接"), 2);
    logoLabel = addBodyField(QStringLiteral("比赛标志"), 2);
    weightLabel = addBodyField(QStringLiteral("比赛权重"), 1);
    organiserLabel = addBodyField(QStringLiteral("赛事主办"), 2);
    idLabel = addBodyField(QStringLiteral("比赛ID"), 1);
    statusLabel = addBodyField(QStringLiteral("比赛状态"), 1);
    if (!localZoneKeepsBeijingTime())
        m_localTimeLabel = addNoteLine(QStringLiteral("本地时间"));
    finishLayout(bodyBottom());
}

void InternationalDetailWindow::showCompetition(const InternationalCompetition& c)
{
    nameLabel->setText(c.比赛名称);
    timeLabel->setText(c.比赛时间);
    formatLabel->setText(c.比赛形式);
    linkLabel->setText(c.比赛链接);
    logoLabel->setText(c.比赛标志);
    weightLabel->setText(c.比赛权重);
    organiserLabel->setText(c.赛事主办);
    idLabel->setText(c.比赛ID);
    statusLabel->setText(c.比赛状态);
    setDetailCopyText(internationalCopyText(c));
    const CompetitionTiming timing = timingOfPeriod(c.比赛时间);
    if (m_localTimeLabel) {
        const QString local = localPeriodText(timing);
        // When localPeriodText returns an empty text, the line reads "时间未知" instead of staying
        // blank.
        m_localTimeLabel->setText(local.isEmpty() ? QStringLiteral("时间未知") : local);
    }
    showTiming(timing);
    present();
}
