/*
 * Builds the domestic detail window: four body fields come from the base class, and a group box
 * below them holds the four time fields. showCompetition fills every label, sets the copy text and
 * the timing, then presents the window.
 */
#include "widgets/DomesticDetailWindow.h"

#include "core/competition/DetailCopyText.h"
#include "widgets/ValueLabel.h"

#include <QGroupBox>

DomesticDetailWindow::DomesticDetailWindow(QWidget* owner)
    : CompetitionDetailWindow(owner, kindName(), QStringLiteral("已复制到剪辑版！"))
{
    m_nameLabel = addBodyField(QStringLiteral("比赛名称"), 2);
    m_linkLabel = addBodyField(QStringLiteral("比赛链接"), 2);
    m_typeLabel = addBodyField(QStringLiteral("比赛类型"), 1);
    m_notesLabel = addBodyField(QStringLiteral("其他说明"), 3);

    m_timesGroup = new QGroupBox(QStringLiteral("赛事时间"), frame());
    m_timesGroup->setObjectName(QStringLiteral("赛事时间"));
    const int right = windowWidth - bodyMargin;
    const int groupTop = bodyBottom() + 4;
    const int groupPadding = 16;
    // Field tops inside the group are in group coordinates; the first starts 30 below the group's
    // top edge, leaving room for its title.
    int inner = 30;
    auto timeField = [&](const QString& caption) {
        ValueLabel* label = addField(m_timesGroup, caption, QStringLiteral("标签EX_") + caption, groupPadding,
                                     inner, right - bodyMargin - groupPadding, 1);
        // Each one-line field pushes the next one down by its height plus the spacing, so after
        // four fields `inner` is the bottom of the last one.
        inner += fieldHeight(1) + fieldSpacing;
        return label;
    };
    m_registrationStartLabel = timeField(QStringLiteral("报名开始"));
    m_registrationEndLabel = timeField(QStringLiteral("报名截止"));
    m_competitionStartLabel = timeField(QStringLiteral("比赛开始"));
    m_competitionEndLabel = timeField(QStringLiteral("比赛结束"));
    const int groupHeight = inner + 10;
    m_timesGroup->setGeometry(bodyMargin, groupTop, right - bodyMargin, groupHeight);

    // The bottom of the time group is the lowest content, passed on so that the base class can
    // size the window.
    finishLayout(groupTop + groupHeight);
}

void DomesticDetailWindow::showCompetition(const CompetitionSheet& competition)
{
    m_nameLabel->setText(competition.name);
    m_linkLabel->setText(competition.link);
    m_typeLabel->setText(competition.type);
    m_notesLabel->setText(competition.notes);
    m_registrationStartLabel->setText(competition.times.registrationStart);
    m_registrationEndLabel->setText(competition.times.registrationEnd);
    m_competitionStartLabel->setText(competition.times.competitionStart);
    m_competitionEndLabel->setText(competition.times.competitionEnd);
    setDetailCopyText(competitionSheetText(competition));
    // The timing is read from the same four time texts the labels show.
    showTiming(timingOfTimes(competition.times));
    present();
}
