#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QRect;
class QTreeWidget;
class QWidget;

// The search row above a competition list, and the filter and order it gives the list's rows (which
// are CompetitionListItems):
// - the search box filters the rows as the user types (ListQuery over each row's search key); Ctrl+F
//   anywhere on the page puts the cursor in it, Esc in it clears it, Down moves on to the list;
// - the phase choice: "全部", or one of the phases present in the list;
// - the count "23 / 100": the rows shown of the rows of the list. Rows without a name are not counted,
//   and are never shown while a search or a phase is chosen;
// - a click on a column header sorts the list by that column, a second click reverses the order; the
//   order holds for every later fill of the list.
// Filtering and sorting never change what a row stands for. A row the filter hides loses the
// selection, so that the selected row is always one the user sees.
class CompetitionListSearch : public QObject
{
    Q_OBJECT

public:
    struct Names
    {
        QString searchBox;   // objectName of the search box
        QString phaseChoice; // of the phase choice
        QString count;       // of the count label
        QString placeholder; // the search box's hint
    };

    // The row's controls become children of `page`; the list is `list`.
    CompetitionListSearch(QTreeWidget* list, QWidget* page, const Names& names);

    // Lays the row's controls out in `row` (page coordinates).
    void setGeometry(const QRect& row);

    QLineEdit* searchBox() const { return m_searchBox; }
    QComboBox* phaseChoice() const { return m_phaseChoice; }
    QLabel* countLabel() const { return m_countLabel; }

    // The phase chosen, "" for "全部".
    QString chosenPhase() const;
    // The column the list is sorted by, -1 while it keeps the order of its fill.
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    // The count's two numbers.
    int shownRows() const { return m_shown; }
    int countedRows() const { return m_counted; }

    // Call after the list's rows changed (a fill): puts them in the chosen order, updates the phase
    // choice and filters and counts them again.
    void rowsChanged();
    // Call after rows were appended from row `first` on (a part of a fill): the same for the new rows
    // only, so that a fill in many parts costs the thread no more than one in a single part.
    void rowsAppended(int first);
    // A click on the header of `column`.
    void sortByColumn(int column);
    // Clears the search words and chooses "全部", so that every row shows (the order stays).
    void showAll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyFilter();
    void filterRows(int first);
    void updatePhaseChoice();
    void moveToList();

    QTreeWidget* m_list;
    QLineEdit* m_searchBox = nullptr;
    QComboBox* m_phaseChoice = nullptr;
    QLabel* m_countLabel = nullptr;
    QSet<QString> m_phasesOffered;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_shown = 0;
    int m_counted = 0;
};
