#pragma once

#include "CompetitionDetailWindow.h"
#include "CompetitionSheet.h"

class QGroupBox;

// The details of a domestic competition (also used for the user's own events): name, link, type and
// notes, and the four times in the group "赛事时间". The copy button's toast reads "已复制到剪辑版！".
class DomesticDetailWindow : public CompetitionDetailWindow, public DetailWindowKind<DomesticDetailWindow>
{
    Q_OBJECT

public:
    explicit DomesticDetailWindow(QWidget* owner);

    // Fills the eight value labels and detailCopyText() from the competition, then shows the window.
    void showCompetition(const CompetitionSheet& competition);

    ValueLabel* nameLabel = nullptr;
    ValueLabel* linkLabel = nullptr;
    ValueLabel* typeLabel = nullptr;
    ValueLabel* notesLabel = nullptr;
    QGroupBox* timesGroup = nullptr;
    ValueLabel* registrationStartLabel = nullptr;
    ValueLabel* registrationEndLabel = nullptr;
    ValueLabel* competitionStartLabel = nullptr;
    ValueLabel* competitionEndLabel = nullptr;
};
