#include "DomesticDetailWindow.h"

#include "DetailCopyText.h"
#include "ValueLabel.h"

#include <QGroupBox>

QString DomesticDetailWindow::kindName()
{
    return QStringLiteral("DomesticDetailWindow");
}

DomesticDetailWindow* DomesticDetailWindow::findOpen()
{
    return qobject_cast<DomesticDetailWindow*>(CompetitionDetailWindow::findOpen(kindName()));
}

DomesticDetailWindow* DomesticDetailWindow::openWindow(QWidget* owner)
{
    return openWindowOfKind<DomesticDetailWindow>(owner);
}

DomesticDetailWindow::DomesticDetailWindow(QWidget* owner)
    : CompetitionDetailWindow(owner, kindName(), QStringLiteral("已复制到剪辑版！"))
{
    标签EX_比赛名称 = addBodyField(QStringLiteral("比赛名称"), 2);
    标签EX_比赛链接 = addBodyField(QStringLiteral("比赛链接"), 2);
    标签EX_比赛类型 = addBodyField(QStringLiteral("比赛类型"), 1);
    标签EX_其他说明 = addBodyField(QStringLiteral("其他说明"), 3);

    赛事时间 = new QGroupBox(QStringLiteral("赛事时间"), frame());
    赛事时间->setObjectName(QStringLiteral("赛事时间"));
    const int right = windowWidth - bodyMargin;
    const int groupTop = bodyBottom() + 4;
    const int groupPadding = 16;
    int inner = 30;
    auto timeField = [&](const QString& caption) {
        ValueLabel* label = addField(赛事时间, caption, QStringLiteral("标签EX_") + caption, groupPadding,
                                     inner, right - bodyMargin - groupPadding, 1);
        inner += fieldHeight(1) + fieldSpacing;
        return label;
    };
    标签EX_报名开始 = timeField(QStringLiteral("报名开始"));
    标签EX_报名截止 = timeField(QStringLiteral("报名截止"));
    标签EX_比赛开始 = timeField(QStringLiteral("比赛开始"));
    标签EX_比赛结束 = timeField(QStringLiteral("比赛结束"));
    const int groupHeight = inner + 10;
    赛事时间->setGeometry(bodyMargin, groupTop, right - bodyMargin, groupHeight);

    finishLayout(groupTop + groupHeight + 18);
}

void DomesticDetailWindow::showCompetition(const CompetitionSheet& competition)
{
    标签EX_比赛名称->setText(competition.name);
    标签EX_比赛链接->setText(competition.link);
    标签EX_比赛类型->setText(competition.type);
    标签EX_其他说明->setText(competition.notes);
    标签EX_报名开始->setText(competition.registrationStart);
    标签EX_报名截止->setText(competition.registrationEnd);
    标签EX_比赛开始->setText(competition.competitionStart);
    标签EX_比赛结束->setText(competition.competitionEnd);
    setDetailCopyText(competitionSheetText(competition));
    present();
}
