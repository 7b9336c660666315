#pragma once

#include <QString>

class QTreeWidget;
class QWidget;

// A competition list: one row per feed record, whole rows selected one at a time, no editing, rows of
// even height so that thousands of rows append and scroll quickly.
QTreeWidget* createCompetitionList(const QString& objectName, const QString& accessibleName, QWidget* parent);

// Creates the columns of the three lists with their titles and widths. `personal` may be null.
void setUpCompetitionColumns(QTreeWidget* domestic, QTreeWidget* global, QTreeWidget* personal);

// Index of the selected row (which is the index of its record in the feed), or -1 without a selection.
int selectedRowIndex(const QTreeWidget* list);
