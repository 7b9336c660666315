#pragma once

#include "Competition.h"
#include "CompetitionDetailWindow.h"

// The details of an international competition: its nine texts. The copy button's toast reads
// "复制成功！".
class ForeignDetailWindow : public CompetitionDetailWindow
{
    Q_OBJECT

public:
    // The open window of this kind, or a new hidden one owned by `owner` (the main window).
    static ForeignDetailWindow* openWindow(QWidget* owner);
    static ForeignDetailWindow* findOpen();
    static QString kindName(); // the objectName of an open window of this kind

    explicit ForeignDetailWindow(QWidget* owner);

    // Fills the nine value labels and detailCopyText() from the competition, then shows the window.
    void showCompetition(const GlobalCompetition& competition);

    ValueLabel* 标签EX_比赛名称 = nullptr;
    ValueLabel* 标签EX_比赛时间 = nullptr;
    ValueLabel* 标签EX_比赛形式 = nullptr;
    ValueLabel* 标签EX_比赛链接 = nullptr;
    ValueLabel* 标签EX_比赛标志 = nullptr;
    ValueLabel* 标签EX_比赛权重 = nullptr;
    ValueLabel* 标签EX_赛事主办 = nullptr;
    ValueLabel* 标签EX_比赛ID = nullptr;
    ValueLabel* 标签EX_比赛状态 = nullptr;
};
