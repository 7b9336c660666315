#pragma once

#include <QList>
#include <QString>
#include <functional>

class QTreeWidget;

// One item of a list's row menu: its caption and what it runs.
struct RowMenuItem
{
    QString text;
    std::function<void()> run;
};

// Gives a competition list a context menu for its rows (a child QMenu of the list, objectName "列表菜单"). A
// right click on a row makes that row the current one and opens the menu at the pointer; the context-menu key
// and Shift+F10 open it beside the current row. Outside the rows, or without a current row, no menu opens.
// The items run the page's own handlers, which act on the current row as the page's buttons do; the menu
// opens without waiting (it is not a nested event loop) and goes when it closes.
void addRowContextMenu(QTreeWidget* list, QList<RowMenuItem> items);
