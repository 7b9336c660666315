#pragma once

#include "core/competition/CompetitionSheet.h"
#include "widgets/CompetitionDetailWindow.h"

class QGroupBox;

// The details of a domestic competition (also used for the user's own events): name, link, type and
// notes, and the four times in the group "赛事时间", read in local time for the line "时间提示". The copy
// button's toast reads "已复制到剪辑版！".
class DomesticDetailWindow : public CompetitionDetailWindow, public DetailWindowKind<DomesticDetailWindow>
{
    Q_OBJECT

public:
    explicit DomesticDetailWindow(QWidget* owner);

    // Fills the eight value labels and detailCopyText() from the competition, then shows the window.
    void showCompetition(const CompetitionSheet& competition);

    // The controls, for the windows that place them and for tests.
    ValueLabel* nameLabel() const { return m_nameLabel; }
    ValueLabel* linkLabel() const { return m_linkLabel; }
    ValueLabel* typeLabel() const { return m_typeLabel; }
    ValueLabel* notesLabel() const { return m_notesLabel; }
    QGroupBox* timesGroup() const { return m_timesGroup; }
    ValueLabel* registrationStartLabel() const { return m_registrationStartLabel; }
    ValueLabel* registrationEndLabel() const { return m_registrationEndLabel; }
    ValueLabel* competitionStartLabel() const { return m_competitionStartLabel; }
    ValueLabel* competitionEndLabel() const { return m_competitionEndLabel; }

private:
    ValueLabel* m_nameLabel = nullptr;
    ValueLabel* m_linkLabel = nullptr;
    ValueLabel* m_typeLabel = nullptr;
    ValueLabel* m_notesLabel = nullptr;
    QGroupBox* m_timesGroup = nullptr;
    ValueLabel* m_registrationStartLabel = nullptr;
    ValueLabel* m_registrationEndLabel = nullptr;
    ValueLabel* m_competitionStartLabel = nullptr;
    ValueLabel* m_competitionEndLabel = nullptr;
};
