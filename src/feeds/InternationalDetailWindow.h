#pragma once

#include "core/calendars/Competition.h"
#include "widgets/CompetitionDetailWindow.h"

// The details of an international competition: its nine texts. The copy button's toast reads
// "复制成功！". Its 比赛时间 is Beijing time; on a machine whose time zone is not Beijing's, the line
// "本地时间" (标签EX_本地时间) gives the period in the machine's own time.
class InternationalDetailWindow : public CompetitionDetailWindow,
                                  public DetailWindowKind<InternationalDetailWindow>
{
    Q_OBJECT

public:
    explicit InternationalDetailWindow(QWidget* owner);

    // Fills the nine value labels and detailCopyText() from the competition, then shows the window.
    void showCompetition(const InternationalCompetition& competition);

    // The line "本地时间", or null where the machine keeps Beijing time.
    QLabel* localTimeLabel() const { return m_localTimeLabel; }

    ValueLabel* nameLabel = nullptr;
    ValueLabel* timeLabel = nullptr;
    ValueLabel* formatLabel = nullptr;
    ValueLabel* linkLabel = nullptr;
    ValueLabel* logoLabel = nullptr;
    ValueLabel* weightLabel = nullptr;
    ValueLabel* organiserLabel = nullptr;
    ValueLabel* idLabel = nullptr;
    ValueLabel* statusLabel = nullptr;

private:
    QLabel* m_localTimeLabel = nullptr;
};
