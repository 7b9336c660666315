/*
 * Builds the search box, the phase choice and the count label as children of the page and ties
 * them to a QTreeWidget of CompetitionListItems. Every edit of the box or the choice runs
 * applyFilter, which walks all rows through filterRows to hide rows by query and phase and to
 * rebuild the count. rowsAppended walks only the new rows and adds to the counts left by the last
 * walk. Header clicks go to sortByColumn, whose column and order rowsChanged and rowsAppended
 * apply again after each fill. updatePhaseChoice rebuilds the choice with its signals blocked, so
 * the caller then filters.
 */
#include "widgets/CompetitionListSearch.h"

#include "core/competition/ListOrder.h"
#include "core/competition/ListSearch.h"
#include "ui/UiStyle.h"
#include "widgets/CompetitionListItem.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTreeWidget>
#include <algorithm>

namespace {

// The first entry of the phase choice; its item data is an empty string, which chosenPhase returns
// and filterRows reads as no phase filter.
const QString allPhases = QStringLiteral("全部");

constexpr int searchBoxWidth = 360;
constexpr int phaseChoiceWidth = 150;
constexpr int spacing = 12;

QString controlStyleSheet()
{
    return QStringLiteral(
               "QComboBox { background: %1; border: 1px solid %2; border-radius: 6px; padding: 0 8px; }"
               "QComboBox:focus { border: 1px solid %3; }")
        .arg(UiStyle::styleSheetColour(UiStyle::windowBackground), UiStyle::styleSheetColour(UiStyle::border),
             UiStyle::styleSheetColour(UiStyle::accent));
}

} // namespace

// The object's parent is the page, so it lives as long as the controls do; the event filter on the
// search box is what lets eventFilter handle Esc and Down.
CompetitionListSearch::CompetitionListSearch(QTreeWidget* list, QWidget* page, const Names& names)
    : QObject(page), m_list(list)
{
    m_searchBox = new QLineEdit(page);
    m_searchBox->setObjectName(names.searchBox);
    m_searchBox->setAccessibleName(QStringLiteral("搜索"));
    m_searchBox->setPlaceholderText(names.placeholder);
    m_searchBox->setClearButtonEnabled(true);
    m_searchBox->setFont(UiStyle::bodyFont());
    m_searchBox->installEventFilter(this);

    m_phaseChoice = new QComboBox(page);
    m_phaseChoice->setObjectName(names.phaseChoice);
    m_phaseChoice->setAccessibleName(QStringLiteral("比赛阶段"));
    m_phaseChoice->setFont(UiStyle::bodyFont());
    m_phaseChoice->setStyleSheet(controlStyleSheet());
    m_phaseChoice->addItem(allPhases, QString());

    m_countLabel = new QLabel(page);
    m_countLabel->setObjectName(names.count);
    m_countLabel->setAccessibleDescription(QStringLiteral("显示的赛事数 / 赛事总数"));
    m_countLabel->setFont(UiStyle::bodyFont());
    UiStyle::setTextColour(m_countLabel, UiStyle::mutedText);

    QWidget::setTabOrder(m_searchBox, m_phaseChoice);
    QWidget::setTabOrder(m_phaseChoice, m_list);

    // Ctrl+F works wherever the focus is in the window while the page shows (a hidden page's shortcut
    // does not fire).
    auto* find = new QShortcut(QKeySequence::Find, page);
    connect(find, &QShortcut::activated, this, [this] {
        m_searchBox->setFocus(Qt::ShortcutFocusReason);
        m_searchBox->selectAll();
    });

    connect(m_searchBox, &QLineEdit::textChanged, this, &CompetitionListSearch::applyFilter);
    connect(m_phaseChoice, &QComboBox::currentIndexChanged, this, &CompetitionListSearch::applyFilter);

    QHeaderView* header = m_list->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    connect(header, &QHeaderView::sectionClicked, this, &CompetitionListSearch::sortByColumn);

    applyFilter();
}

void CompetitionListSearch::setGeometry(const QRect& row)
{
    m_searchBox->setGeometry(row.x(), row.y(), searchBoxWidth, row.height());
    const int choiceLeft = row.x() + searchBoxWidth + spacing;
    m_phaseChoice->setGeometry(choiceLeft, row.y(), phaseChoiceWidth, row.height());
    const int countLeft = choiceLeft + phaseChoiceWidth + spacing;
    // Example: for a row QRect(20, 10, 800, 32) the box starts at x 20, the choice at 392, and the
    // count at 554 with width 266, since right() is 819.
    m_countLabel->setGeometry(countLeft, row.y(), row.right() + 1 - countLeft, row.height());
}

QString CompetitionListSearch::chosenPhase() const
{
    return m_phaseChoice->currentData().toString();
}

void CompetitionListSearch::rowsChanged()
{
    // A fill arrives in feed order, so the remembered column is applied again. The phase choice is
    // rebuilt with its signals blocked, so an explicit applyFilter has to recount every row.
    if (m_sortColumn >= 0)
        m_list->sortItems(m_sortColumn, m_sortOrder);
    updatePhaseChoice();
    applyFilter();
}

void CompetitionListSearch::sortByColumn(int column)
{
    if (column < 0 || column >= m_list->columnCount())
        return;
    // The same column clicked while ascending turns descending; a third click or another column
    // starts ascending again. QTreeWidget::sortItems also sets the header's sort indicator, which
    // the items' comparison reads.
    m_sortOrder = column == m_sortColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                              : Qt::AscendingOrder;
    m_sortColumn = column;
    m_list->sortItems(m_sortColumn, m_sortOrder);
    // Only a current row that shows is scrolled to, so a sort never scrolls to a hidden row.
    if (QTreeWidgetItem* current = m_list->currentItem(); current && !current->isHidden())
        m_list->scrollToItem(current);
}

void CompetitionListSearch::showAll()
{
    {
        // Blocked so that the clear and the index change do not each run applyFilter; a single
        // pass follows once the blockers leave scope.
        const QSignalBlocker searchBlocker(m_searchBox);
        const QSignalBlocker phaseBlocker(m_phaseChoice);
        m_searchBox->clear();
        m_phaseChoice->setCurrentIndex(0);
    }
    // Runs after "全部" is chosen, so a phase kept only because it was chosen drops out if no row
    // has it.
    updatePhaseChoice();
    applyFilter();
}

void CompetitionListSearch::updatePhaseChoice()
{
    QSet<QString> phases;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        const CompetitionListItem* item = CompetitionListItem::of(m_list->topLevelItem(row));
        if (item && !item->isBlank() && !item->phase().isEmpty())
            phases.insert(item->phase());
    }
    // A phase the user chose stays offered while it is chosen, so that a refill never changes the
    // filter under the user's hands; it then simply shows no rows.
    const QString chosen = chosenPhase();
    if (!chosen.isEmpty())
        phases.insert(chosen);
    if (phases == m_phasesOffered)
        return;
    m_phasesOffered = phases;
    const QSignalBlocker blocker(m_phaseChoice);
    m_phaseChoice->clear();
    m_phaseChoice->addItem(allPhases, QString());
    for (const QString& phase : ListOrder::orderedPhases(phases))
        m_phaseChoice->addItem(phase, phase);
    // The chosen phase was put in the set above, so findData finds it; for "" or a miss, -1
    // becomes 0, the "全部" entry.
    m_phaseChoice->setCurrentIndex(std::max(0, m_phaseChoice->findData(chosen)));
}

void CompetitionListSearch::rowsAppended(int first)
{
    // Only the new rows are checked for a phase not yet offered. The first one found rebuilds the
    // whole choice from every row, so the loop stops there.
    for (int row = first; row < m_list->topLevelItemCount(); ++row) {
        const CompetitionListItem* item = CompetitionListItem::of(m_list->topLevelItem(row));
        if (item && !item->isBlank() && !item->phase().isEmpty() &&
            !m_phasesOffered.contains(item->phase())) {
            updatePhaseChoice();
            break;
        }
    }
    // Adds to the counts of the last pass without resetting them, so rows before `first` must be
    // unchanged since then. Filtering comes before sorting because sorting would scatter the new
    // rows, and the range from `first` would no longer be them.
    filterRows(first);
    // Hidden rows stay hidden when they move.
    if (m_sortColumn >= 0)
        m_list->sortItems(m_sortColumn, m_sortOrder);
}

void CompetitionListSearch::applyFilter()
{
    m_shown = 0;
    m_counted = 0;
    filterRows(0);
}

void CompetitionListSearch::filterRows(int first)
{
    const ListQuery query(m_searchBox->text());
    const QString phase = chosenPhase();
    const bool filtering = !query.isEmpty() || !phase.isEmpty();
    for (int row = first; row < m_list->topLevelItemCount(); ++row) {
        CompetitionListItem* item = CompetitionListItem::of(m_list->topLevelItem(row));
        if (!item)
            continue;
        const bool blank = item->isBlank();
        const bool visible = !filtering || (!blank && (phase.isEmpty() || item->phase() == phase) &&
                                            query.matches(item->searchKey()));
        // Blank rows are never counted, and they show only when nothing filters. With 100 rows, 3
        // of them blank, and 20 matches, the label reads "20 / 97"; with no filter it reads "97 /
        // 97".
        if (!blank) {
            ++m_counted;
            m_shown += visible ? 1 : 0;
        }
        // Only rows whose state changes are touched: hiding a row costs the view a little.
        if (item->isFilteredOut() == visible) {
            item->setFilteredOut(!visible);
            m_list->setRowHidden(row, QModelIndex(), !visible);
        }
    }
    m_countLabel->setText(QStringLiteral("%1 / %2").arg(m_shown).arg(m_counted));

    // The selection never stays on a row the user cannot see.
    const auto hidden = [](const QTreeWidgetItem* item) {
        const CompetitionListItem* row = CompetitionListItem::of(item);
        return row && row->isFilteredOut();
    };
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    // One hidden row in the selection clears the whole selection and the current item; rows that
    // are not CompetitionListItems never count as hidden.
    if (hidden(m_list->currentItem()) || std::any_of(selected.begin(), selected.end(), hidden)) {
        m_list->clearSelection();
        m_list->setCurrentItem(nullptr);
    }
}

void CompetitionListSearch::moveToList()
{
    // The current row when it shows, else the first row shown, becomes the selected one.
    const auto shown = [](QTreeWidgetItem* item) {
        const CompetitionListItem* row = CompetitionListItem::of(item);
        return item && (!row || !row->isFilteredOut());
    };
    // When the current row is missing or filtered out, the loop walks from the top to the first
    // row shown; rows that are not CompetitionListItems count as shown.
    QTreeWidgetItem* target = m_list->currentItem();
    for (int row = 0; !shown(target) && row < m_list->topLevelItemCount(); ++row)
        target = m_list->topLevelItem(row);
    m_list->setFocus(Qt::TabFocusReason);
    if (shown(target))
        m_list->setCurrentItem(target);
}

bool CompetitionListSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_searchBox && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Esc clears only a non-empty box, which then refilters through textChanged; in an empty
        // box the key goes on as usual.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier &&
            !m_searchBox->text().isEmpty()) {
            m_searchBox->clear();
            return true;
        }
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier) {
            moveToList();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
