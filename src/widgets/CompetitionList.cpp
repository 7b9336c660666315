/*
 * Builds the competition lists and reads their selection. createCompetitionList sets up a
 * single-selection QTreeWidget and installs CellDelegate, which decides the cell tooltips.
 * setUpCompetitionColumns then applies the fixed column tables to each list. selectedListItem and
 * selectedFeedIndex read the selected row through CompetitionListItem, so a row that the search
 * has filtered out counts as no selection.
 */
#include "widgets/CompetitionList.h"

#include "ui/UiStyle.h"
#include "widgets/CompetitionListItem.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QTreeWidget>
#include <span>

namespace {

// One column of a list: its header title as UTF-8 text and its starting width in pixels.
struct Column
{
    const char* title;
    int width;
};

// The domestic list and the personal list share their columns.
constexpr Column eventColumns[] = {{"比赛名称", 240}, {"报名开始", 150}, {"报名截止", 150},
                                   {"比赛开始", 150}, {"比赛结束", 150}, {"比赛状态", 90}};
// The international list has four columns, so its name and time columns are wider.
constexpr Column globalColumns[] = {
    {"比赛名称", 340}, {"比赛时间", 350}, {"比赛形式", 150}, {"比赛状态", 90}};

// A null list is skipped, which is how a missing personal list is handled. Widths are set by index
// in the order of the table.
void setColumns(QTreeWidget* list, std::span<const Column> columns)
{
    if (!list)
        return;
    QStringList titles;
    for (const Column& column : columns)
        titles << QString::fromUtf8(column.title);
    list->setColumnCount(static_cast<int>(titles.size()));
    list->setHeaderLabels(titles);
    int index = 0;
    for (const Column& column : columns)
        list->setColumnWidth(index++, column.width);
}

// The tooltip of a cell: its full text when the column is too narrow for it, then the row's own tooltip
// (how far the competition is from now).
class CellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        // Only tooltips are handled here; other help events, such as What's This, go to the base
        // delegate.
        if (event->type() != QEvent::ToolTip)
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        QStringList lines;
        const QString text = index.data(Qt::DisplayRole).toString();
        // Room left for the text once the cell's padding (and a mark before the name) is taken off.
        const int decoration = index.data(Qt::DecorationRole).isNull() ? 0 : 20;
        // For example, a 150-pixel name cell with a mark leaves 150 - 16 - 20 = 114 pixels. A name
        // 130 pixels wide then gets its full text in the tooltip.
        const int room = option.rect.width() - 16 - decoration;
        if (!text.isEmpty() && option.fontMetrics.horizontalAdvance(text) > room)
            lines << text;
        const QString when = index.data(Qt::ToolTipRole).toString();
        if (!when.isEmpty())
            lines << when;
        // With nothing to show, any tooltip still shown is hidden so that it does not stay from
        // another cell. Returning true marks the event as handled either way.
        if (lines.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(event->globalPos(), lines.join(u'\n'), view->viewport(), option.rect);
        return true;
    }
};

} // namespace

QTreeWidget* createCompetitionList(const QString& objectName, const QString& accessibleName, QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(objectName);
    list->setAccessibleName(accessibleName);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setAlternatingRowColors(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSortingEnabled(false);
    list->setAllColumnsShowFocus(true);
    list->setTextElideMode(Qt::ElideRight);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The delegate is a child of the list and is deleted with it.
    list->setItemDelegate(new CellDelegate(list));
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    header->setFont(UiStyle::pixelFont(13, true));
    return list;
}

void setUpCompetitionColumns(QTreeWidget* domestic, QTreeWidget* global, QTreeWidget* personal)
{
    setColumns(domestic, eventColumns);
    setColumns(global, globalColumns);
    setColumns(personal, eventColumns);
}

QTreeWidgetItem* selectedListItem(const QTreeWidget* list)
{
    if (!list)
        return nullptr;
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    QTreeWidgetItem* item = selected.first();
    const CompetitionListItem* row = CompetitionListItem::of(item);
    // A row that is not a CompetitionListItem is returned as it is; only a filtered-out
    // CompetitionListItem is treated as unselected.
    return row && row->isFilteredOut() ? nullptr : item;
}

int selectedFeedIndex(const QTreeWidget* list)
{
    const QTreeWidgetItem* item = selectedListItem(list);
    if (!item)
        return -1;
    bool ok = false;
    // A row whose feedIndexRole does not convert to an int also gives -1.
    const int index = item->data(0, feedIndexRole).toInt(&ok);
    return ok ? index : -1;
}
