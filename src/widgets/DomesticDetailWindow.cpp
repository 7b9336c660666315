#include "DomesticDetailWindow.h"

#include "DetailCopyText.h"
#include "ValueLabel.h"

#include <QGroupBox>

DomesticDetailWindow::DomesticDetailWindow(QWidget* owner)
    : CompetitionDetailWindow(owner, kindName(), QStringLiteral("已复制到剪辑版！"))
{
    nameLabel = addBodyField(QStringLiteral("比赛名称"), 2);
    linkLabel = addBodyField(QStringLiteral("比赛链接"), 2);
    typeLabel = addBodyField(QStringLiteral("比赛类型"), 1);
    notesLabel = addBodyField(QStringLiteral("其他说明"), 3);

    timesGroup = new QGroupBox(QStringLiteral("赛事时间"), frame());
    timesGroup->setObjectName(QStringLiteral("赛事时间"));
    const int right = windowWidth - bodyMargin;
    const int groupTop = bodyBottom() + 4;
    const int groupPadding = 16;
    int inner = 30;
    auto timeField = [&](const QString& caption) {
        ValueLabel* label = addField(timesGroup, caption, QStringLiteral("标签EX_") + caption, groupPadding,
                                     inner, right - bodyMargin - groupPadding, 1);
        inner += fieldHeight(1) + fieldSpacing;
        return label;
    };
    registrationStartLabel = timeField(QStringLiteral("报名开始"));
    registrationEndLabel = timeField(QStringLiteral("报名截止"));
    competitionStartLabel = timeField(QStringLiteral("比赛开始"));
    competitionEndLabel = timeField(QStringLiteral("比赛结束"));
    const int groupHeight = inner + 10;
    timesGroup->setGeometry(bodyMargin, groupTop, right - bodyMargin, groupHeight);

    finishLayout(groupTop + groupHeight + 18);
}

void DomesticDetailWindow::showCompetition(const CompetitionSheet& competition)
{
    nameLabel->setText(competition.name);
    linkLabel->setText(competition.link);
    typeLabel->setText(competition.type);
    notesLabel->setText(competition.notes);
    registrationStartLabel->setText(competition.registrationStart);
    registrationEndLabel->setText(competition.registrationEnd);
    competitionStartLabel->setText(competition.competitionStart);
    competitionEndLabel->setText(competition.competitionEnd);
    setDetailCopyText(competitionSheetText(competition));
    present();
}
