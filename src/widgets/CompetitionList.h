#pragma once

#include <QString>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// A competition list: one row per feed record, whole rows selected one at a time, no editing, rows of
// even height so that thousands of rows append and scroll quickly. Its rows are CompetitionListItems;
// a cell whose text does not fit shows it whole as a tooltip, above how far the competition is from now.
QTreeWidget* createCompetitionList(const QString& objectName, const QString& accessibleName, QWidget* parent);

// Creates the columns of the three lists with their titles and widths. `personal` may be null.
void setUpCompetitionColumns(QTreeWidget* domestic, QTreeWidget* global, QTreeWidget* personal);

// The selected row, or null without one (a row hidden by the list's search is never selected).
QTreeWidgetItem* selectedListItem(const QTreeWidget* list);
// The feed index of the record that the selected row shows (its feedIndexRole, not its place in the
// list, which sorting and filtering change), or -1 without a selection.
int selectedFeedIndex(const QTreeWidget* list);
