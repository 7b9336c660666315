#pragma once

#include "Competition.h"
#include "CompetitionDetailWindow.h"

// The details of an international competition: its nine texts. The copy button's toast reads
// "复制成功！".
class InternationalDetailWindow : public CompetitionDetailWindow
{
    Q_OBJECT

public:
    // The open window of this kind, or a new hidden one owned by `owner` (the main window).
    static InternationalDetailWindow* openWindow(QWidget* owner);
    static InternationalDetailWindow* findOpen();
    static QString kindName(); // the objectName of an open window of this kind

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
