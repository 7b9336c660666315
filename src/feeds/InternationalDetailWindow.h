#pragma once

#include "Competition.h"
#include "CompetitionDetailWindow.h"

// The details of an international competition: its nine texts. The copy button's toast reads
// "复制成功！".
class InternationalDetailWindow : public CompetitionDetailWindow,
                                  public DetailWindowKind<InternationalDetailWindow>
{
    Q_OBJECT

public:
    explicit InternationalDetailWindow(QWidget* owner);

    // Fills the nine value labels and detailCopyText() from the competition, then shows the window.
    void showCompetition(const InternationalCompetition& competition);

    ValueLabel* nameLabel = nullptr;
    ValueLabel* timeLabel = nullptr;
    ValueLabel* formatLabel = nullptr;
    ValueLabel* linkLabel = nullptr;
    ValueLabel* logoLabel = nullptr;
    ValueLabel* weightLabel = nullptr;
    ValueLabel* organiserLabel = nullptr;
    ValueLabel* idLabel = nullptr;
    ValueLabel* statusLabel = nullptr;
};
