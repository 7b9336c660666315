/*
 * A detail window for one GlobalCompetition. The constructor lays out nine labelled value fields
 * in a fixed order. showCompetition fills those fields, sets the copy text and shows the window.
 * findOpen and openWindow reach the single window of this kind through kindName, the objectName
 * that an open window of this kind carries.
 */
#include "ForeignDetailWindow.h"

#include "DetailCopyText.h"
#include "ValueLabel.h"

QString ForeignDetailWindow::kindName()
{
    return QStringLiteral("ForeignDetailWindow");
}

ForeignDetailWindow* ForeignDetailWindow::findOpen()
{
    // qobject_cast yields null when no window of this kind is open, or when the window found is of
    // another class.
    return qobject_cast<ForeignDetailWindow*>(CompetitionDetailWindow::findOpen(kindName()));
}

ForeignDetailWindow* ForeignDetailWindow::openWindow(QWidget* owner)
{
    return openWindowOfKind<ForeignDetailWindow>(owner);
}

ForeignDetailWindow::ForeignDetailWindow(QWidget* owner)
    : CompetitionDetailWindow(owner, kindName(), QStringLiteral("复制成功！"))
{
    标签EX_比赛名称 = addBodyField(QStringLiteral("比赛名称"), 2);
    标签EX_比赛时间 = addBodyField(QStringLiteral("比赛时间"), 2);
    标签EX_比赛形式 = addBodyField(QStringLiteral("比赛形式"), 1);
    标签EX_比赛链接 = addBodyField(QStringLiteral("比赛链接"), 2);
    标签EX_比赛标志 = addBodyField(QStringLiteral("比赛标志"), 2);
    标签EX_比赛权重 = addBodyField(QStringLiteral("比赛权重"), 1);
    标签EX_赛事主办 = addBodyField(QStringLiteral("赛事主办"), 2);
    标签EX_比赛ID = addBodyField(QStringLiteral("比赛ID"), 1);
    标签EX_比赛状态 = addBodyField(QStringLiteral("比赛状态"), 1);
    // The layout is closed 12 pixels below the last body field.
    finishLayout(bodyBottom() + 12);
}

void ForeignDetailWindow::showCompetition(const GlobalCompetition& c)
{
    标签EX_比赛名称->setText(c.比赛名称);
    标签EX_比赛时间->setText(c.比赛时间);
    标签EX_比赛形式->setText(c.比赛形式);
    标签EX_比赛链接->setText(c.比赛链接);
    标签EX_比赛标志->setText(c.比赛标志);
    标签EX_比赛权重->setText(c.比赛权重);
    标签EX_赛事主办->setText(c.赛事主办);
    标签EX_比赛ID->setText(c.比赛ID);
    标签EX_比赛状态->setText(c.比赛状态);
    setDetailCopyText(globalCopyText(c));
    present();
}
