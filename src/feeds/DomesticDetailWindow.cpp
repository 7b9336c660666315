/*
 * A domestic competition's detail window. openWindow reuses an open one before making a new one.
 * The constructor stacks captioned value labels and a group of four time fields. showCompetition
 * fills the labels, sets the shared copy text and presents the window.
 */
#include "DomesticDetailWindow.h"

#include "DetailCopyText.h"
#include "ValueLabel.h"

#include <QGroupBox>

namespace {

const QString windowName = QStringLiteral("DomesticDetailWindow");
constexpr int margin = 24;
constexpr int top = 64;
constexpr int spacing = 6;

} // namespace

DomesticDetailWindow* DomesticDetailWindow::findOpen()
{
    // The window is looked up by its object name through the base class; the cast gives null when
    // no window of this type is open.
    return qobject_cast<DomesticDetailWindow*>(CompetitionDetailWindow::findOpen(windowName));
}

DomesticDetailWindow* DomesticDetailWindow::openWindow(QWidget* owner)
{
    // Reusing an open window means every page that asks shares one domestic detail window.
    if (DomesticDetailWindow* open = findOpen())
        return open;
    return new DomesticDetailWindow(owner);
}

DomesticDetailWindow::DomesticDetailWindow(QWidget* owner)
    : CompetitionDetailWindow(owner, windowName, QStringLiteral("已复制到剪辑版！"))
{
    const int right = windowWidth - margin;
    int y = top;
    // Each field is placed at the running y and moves it down by its height plus spacing, so the
    // order of the calls below is the top-to-bottom order.
    auto field = [&](const QString& caption, int lines) {
        ValueLabel* label =
            addField(frame(), caption, QStringLiteral("标签EX_") + caption, margin, y, right, lines);
        y += fieldHeight(lines) + spacing;
        return label;
    };
    标签EX_比赛名称 = field(QStringLiteral("比赛名称"), 2);
    标签EX_比赛链接 = field(QStringLiteral("比赛链接"), 2);
    标签EX_比赛类型 = field(QStringLiteral("比赛类型"), 1);
    标签EX_其他说明 = field(QStringLiteral("其他说明"), 3);

    赛事时间 = new QGroupBox(QStringLiteral("赛事时间"), frame());
    赛事时间->setObjectName(QStringLiteral("赛事时间"));
    const int groupTop = y + 4;
    const int groupPadding = 16;
    // inner is measured in the group's own coordinates, and the first field starts 30 px below the
    // group's top.
    int inner = 30;
    auto timeField = [&](const QString& caption) {
        ValueLabel* label = addField(赛事时间, caption, QStringLiteral("标签EX_") + caption, groupPadding,
                                     inner, right - margin - groupPadding, 1);
        inner += fieldHeight(1) + spacing;
        return label;
    };
    标签EX_报名开始 = timeField(QStringLiteral("报名开始"));
    标签EX_报名截止 = timeField(QStringLiteral("报名截止"));
    标签EX_比赛开始 = timeField(QStringLiteral("比赛开始"));
    标签EX_比赛结束 = timeField(QStringLiteral("比赛结束"));
    // Example: four one-line fields leave inner at 30 + 4 × (fieldHeight(1) + 6), and 10 px more
    // go below the last field.
    const int groupHeight = inner + 10;
    赛事时间->setGeometry(margin, groupTop, right - margin, groupHeight);

    // The content ends 18 px below the group.
    finishLayout(groupTop + groupHeight + 18);
}

void DomesticDetailWindow::showCompetition(const DomesticCompetition& c)
{
    标签EX_比赛名称->setText(c.name);
    标签EX_比赛链接->setText(c.link);
    标签EX_比赛类型->setText(c.type);
    标签EX_其他说明->setText(c.readmore);
    标签EX_报名开始->setText(c.bmks);
    标签EX_报名截止->setText(c.bmjz);
    标签EX_比赛开始->setText(c.bsks);
    标签EX_比赛结束->setText(c.bsjs);
    // The copy text is replaced before present, so a copy button reads this competition and not
    // the one shown before.
    setDetailCopyText(domesticCopyText(c));
    present();
}
