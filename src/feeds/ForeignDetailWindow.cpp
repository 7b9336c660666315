#include "ForeignDetailWindow.h"

#include "DetailCopyText.h"
#include "ValueLabel.h"

namespace {

const QString windowName = QStringLiteral("ForeignDetailWindow");
constexpr int margin = 24;
constexpr int top = 64;
constexpr int spacing = 6;

} // namespace

ForeignDetailWindow* ForeignDetailWindow::findOpen()
{
    return qobject_cast<ForeignDetailWindow*>(CompetitionDetailWindow::findOpen(windowName));
}

ForeignDetailWindow* ForeignDetailWindow::openWindow(QWidget* owner)
{
    if (ForeignDetailWindow* open = findOpen())
        return open;
    return new ForeignDetailWindow(owner);
}

ForeignDetailWindow::ForeignDetailWindow(QWidget* owner)
    : CompetitionDetailWindow(owner, windowName, QStringLiteral("复制成功！"))
{
    const int right = windowWidth - margin;
    int y = top;
    auto field = [&](const QString& caption, int lines) {
        ValueLabel* label =
            addField(frame(), caption, QStringLiteral("标签EX_") + caption, margin, y, right, lines);
        y += fieldHeight(lines) + spacing;
        return label;
    };
    标签EX_比赛名称 = field(QStringLiteral("比赛名称"), 2);
    标签EX_比赛时间 = field(QStringLiteral("比赛时间"), 2);
    标签EX_比赛形式 = field(QStringLiteral("比赛形式"), 1);
    标签EX_比赛链接 = field(QStringLiteral("比赛链接"), 2);
    标签EX_比赛标志 = field(QStringLiteral("比赛标志"), 2);
    标签EX_比赛权重 = field(QStringLiteral("比赛权重"), 1);
    标签EX_赛事主办 = field(QStringLiteral("赛事主办"), 2);
    标签EX_比赛ID = field(QStringLiteral("比赛ID"), 1);
    标签EX_比赛状态 = field(QStringLiteral("比赛状态"), 1);
    finishLayout(y + 12);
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
