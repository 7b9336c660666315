/*
 * Rows of the competition lists and how they sort. Each CompetitionListItem keeps its cell texts,
 * its feed position, a search key and a phase. It works out and caches the name key, the timing
 * and the sort value of one column the first time each is asked for. data() adds the feed index,
 * the timing tooltip and the mark of the user's own events. QTreeWidget sorting calls operator<,
 * which reads the list's sort column and order and passes them to goesBefore. A
 * CompetitionListLayout tells how each column sorts and where the times are read from.
 */
#include "widgets/CompetitionListItem.h"

#include "common/Clock.h"
#include "common/ProfileFile.h"
#include "core/competition/ListOrder.h"
#include "ui/UiStyle.h"

#include <QApplication>
#include <QCollator>
#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTreeWidget>
#include <limits>

namespace {

using Column = CompetitionListLayout::Column;

const QString yoursDescription = QStringLiteral("已在我的赛事");

// The mark's side, in device-independent pixels.
constexpr int markSide = 16;

// The mark before the name of a calendar entry that is already one of the user's events: a round tick
// in the accent colour. Other rows get a blank of the same size, so that the names line up.
const QIcon& yoursMark(bool yours)
{
    // The pixmaps are drawn at the application's device pixel ratio of the first call and kept
    // from then on.
    static const auto draw = [](bool tick) {
        const qreal ratio = qApp->devicePixelRatio();
        QPixmap pixmap(QSize(markSide, markSide) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        if (tick) {
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(UiStyle::colour(UiStyle::accent));
            painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
            QPen pen(UiStyle::colour(UiStyle::textOnColour), 1.8);
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            QPainterPath path;
            path.moveTo(4.8, 8.2);
            path.lineTo(7.0, 10.4);
            path.lineTo(11.2, 5.8);
            painter.drawPath(path);
        }
        return QIcon(pixmap);
    };
    // Each icon is drawn only once, on the first call, and shared by every row.
    static const QIcon tick = draw(true);
    static const QIcon blank = draw(false);
    return yours ? tick : blank;
}

// Chinese names in the order Chinese readers expect, digits by value ("CTF 9" before "CTF 10"), letters
// in either case alike.
const QCollator& textCollator()
{
    static const QCollator collator = [] {
        // Numeric mode compares digit runs by value, and the case setting makes letters in either
        // case compare alike.
        QCollator c(QLocale(QLocale::Chinese, QLocale::China));
        c.setNumericMode(true);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

} // namespace

const CompetitionListLayout& CompetitionListLayout::eventLayout()
{
    // Event lists hold the name, four times in columns 1 to 4 and then the phase; their times are
    // read from those separate cells.
    static const CompetitionListLayout layout{
        {Column::Text, Column::Time, Column::Time, Column::Time, Column::Time, Column::Phase}, false};
    return layout;
}

const CompetitionListLayout& CompetitionListLayout::internationalLayout()
{
    // International lists keep one period text in column 1, which timingOfPeriod parses.
    static const CompetitionListLayout layout{{Column::Text, Column::Period, Column::Text, Column::Phase},
                                              true};
    return layout;
}

CompetitionListItem::CompetitionListItem(const CompetitionListLayout& layout, Row row)
    : QTreeWidgetItem(row.texts, itemType), m_layout(&layout), m_searchKey(std::move(row.searchKey)),
      m_phase(std::move(row.phase)), m_position(row.position), m_blank(row.texts.value(0).isEmpty())
{
    // Only markable rows get a value here; an empty m_yours means no mark, no description, and
    // setMarkedYours does nothing.
    if (row.markable)
        m_yours = false;
}

CompetitionListItem* CompetitionListItem::of(QTreeWidgetItem* item)
{
    return item && item->type() == itemType ? static_cast<CompetitionListItem*>(item) : nullptr;
}

const CompetitionListItem* CompetitionListItem::of(const QTreeWidgetItem* item)
{
    return item && item->type() == itemType ? static_cast<const CompetitionListItem*>(item) : nullptr;
}

const QString& CompetitionListItem::nameKey() const
{
    // Worked out from column 0 on the first call and kept afterwards.
    if (!m_nameKey)
        m_nameKey = ::nameKey(text(0));
    return *m_nameKey;
}

const CompetitionTiming& CompetitionListItem::timing() const
{
    if (!m_timing) {
        // periodTimes decides whether one period text or four separate time cells give the timing.
        m_timing = m_layout->periodTimes ? timingOfPeriod(text(1))
                                         : timingOfTimes({text(1), text(2), text(3), text(4)});
    }
    return *m_timing;
}

void CompetitionListItem::setMarkedYours(bool yours)
{
    // Returns without signalling when the row is not markable or the state is unchanged, so the
    // view repaints only on a real change.
    if (!m_yours || *m_yours == yours)
        return;
    m_yours = yours;
    emitDataChanged();
}

QVariant CompetitionListItem::data(int column, int role) const
{
    switch (role) {
    case feedIndexRole:
        // The feed index is the same for every column.
        return m_position;
    case Qt::ToolTipRole: {
        if (isBlank())
            return {};
        // Worked out again on each request against the current clock, so the tooltip stays current
        // without a refresh.
        const QString when = whenText(timing(), Clock::secondsSinceEpoch());
        return when.isEmpty() ? QVariant() : QVariant(when);
    }
    case Qt::DecorationRole:
        // Markable rows get either the tick or the blank icon; other rows fall through to the
        // stored decoration.
        if (column == 0 && m_yours)
            return yoursMark(*m_yours);
        break;
    case Qt::AccessibleDescriptionRole:
        if (column == 0 && m_yours)
            return *m_yours ? QVariant(yoursDescription) : QVariant();
        break;
    default:
        break;
    }
    return QTreeWidgetItem::data(column, role);
}

const CompetitionListItem::SortValue& CompetitionListItem::sortValue(int column) const
{
    // Only one column's value is cached, so changing the sort column works everything out again
    // once per row.
    if (m_sortColumn == column)
        return m_sortValue;
    m_sortColumn = column;
    m_sortValue = {};
    const QString cell = text(column);
    // A column beyond the layout sorts as text.
    switch (m_layout->columns.value(column, Column::Text)) {
    case Column::Text:
        // An empty cell leaves the text unset, and goesBefore then puts it last.
        if (!cell.isEmpty())
            m_sortValue.text = textCollator().sortKey(cell);
        break;
    case Column::Time:
        m_sortValue.number = eventTimeSeconds(cell);
        break;
    case Column::Period:
        m_sortValue.number = timingOfPeriod(cell).competitionStart;
        break;
    case Column::Phase:
        // Known phases in the order of a competition's life, then other words by text.
        if (const std::optional<int> rank = ListOrder::phaseRank(m_phase)) {
            m_sortValue.number = *rank;
        } else if (!m_phase.isEmpty()) {
            // Unknown phases rank after every known phase and are then ordered by their words. An
            // empty phase leaves the number unset.
            m_sortValue.number = std::numeric_limits<int>::max();
            m_sortValue.other = m_phase;
        }
        break;
    }
    return m_sortValue;
}

bool CompetitionListItem::goesBefore(const CompetitionListItem& a, const CompetitionListItem& b, int column,
                                     bool ascending)
{
    // Blank rows go last whatever the sort order, because operator< swaps the arguments for a
    // descending sort.
    if (a.isBlank() != b.isBlank())
        return b.isBlank();
    const SortValue& va = a.sortValue(column);
    const SortValue& vb = b.sortValue(column);
    std::optional<bool> before;
    if (va.text || vb.text) {
        if (!va.text || !vb.text) {
            // This does not depend on ascending, so the row that has text goes first in both
            // orders.
            before = bool(va.text); // a missing text goes last
        } else if (const int order = va.text->compare(*vb.text); order != 0) {
            // Equal keys leave before empty, and the rows then fall back to feed position.
            before = ascending ? order < 0 : order > 0;
        }
    } else {
        before = ListOrder::goesBefore(va.number, vb.number, ascending);
        // When the numbers give no order, two unknown phases with different words are ordered by
        // those words.
        if (!before && va.other && vb.other && *va.other != *vb.other)
            before = ascending ? *va.other < *vb.other : *vb.other < *va.other;
    }
    // Ties keep feed order, so rows that compare equal stay as the feed gave them.
    return before.value_or(a.m_position < b.m_position);
}

bool CompetitionListItem::operator<(const QTreeWidgetItem& other) const
{
    const CompetitionListItem* that = of(&other);
    const QTreeWidget* list = treeWidget();
    // Comparisons with a row of another type, or of a row that is in no list, use the base class's
    // text comparison.
    if (!that || !list)
        return QTreeWidgetItem::operator<(other);
    const int column = list->sortColumn();
    const bool ascending = list->header()->sortIndicatorOrder() == Qt::AscendingOrder;
    // A descending sort asks "b < a" to learn whether a goes before b: answer that question, so that the
    // rows that go last in both orders stay last.
    return ascending ? goesBefore(*this, *that, column, true) : goesBefore(*that, *this, column, false);
}
