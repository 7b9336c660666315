#pragma once

#include "core/competition/CompetitionTiming.h"

#include <QCollatorSortKey>
#include <QList>
#include <QTreeWidgetItem>
#include <optional>

// What a competition list's columns hold, for sorting them and for the "when" of its rows.
struct CompetitionListLayout
{
    enum class Column
    {
        Text,   // sorted as text (Chinese collation, numbers by value)
        Time,   // an event time, read in local time
        Period, // an international 比赛时间 "<start> - <end>" in Beijing time, sorted by its start
        Phase,  // the status, in the order of a competition's life
    };
    QList<Column> columns;
    // Where the row's times come from: columns 1 to 4 (报名开始, 报名截止, 比赛开始, 比赛结束), or the
    // period in column 1.
    bool periodTimes = false;

    // The domestic calendar and the personal events: 比赛名称, the four times, 比赛状态.
    static const CompetitionListLayout& eventLayout();
    // The international calendar: 比赛名称, 比赛时间, 比赛形式, 比赛状态.
    static const CompetitionListLayout& internationalLayout();
};

// The role under which a row of a competition list gives its position in the fill that made it: for a
// calendar, the index of its record in the feed, whatever the list's order or filter.
inline constexpr int feedIndexRole = Qt::UserRole + 8;

// A row of a competition list. It keeps what sorting, the search and the "when" need besides its
// texts: its position in the fill (feedIndexRole), the folded texts the search looks at, its phase.
// Its tooltip (any column) says how far the competition is from now (whenText), computed from the clock
// when it is asked for, so it is always current.
// Sorted by the list's sort column and order (the header's sort indicator): a row without a name, and a
// missing value, go last in both orders; ties keep the fill's order.
class CompetitionListItem : public QTreeWidgetItem
{
public:
    static constexpr int itemType = QTreeWidgetItem::UserType + 1;

    struct Row
    {
        QStringList texts;
        QString searchKey; // searchKeyOf the texts the search looks at
        QString phase;     // what the phase choice filters by; "" for none
        int position = 0;
        bool markable = false; // a calendar row, which shows whether it is one of the user's events
    };

    CompetitionListItem(const CompetitionListLayout& layout, Row row);

    // The item as a competition list's item, or null for any other item.
    static CompetitionListItem* of(QTreeWidgetItem* item);
    static const CompetitionListItem* of(const QTreeWidgetItem* item);

    int position() const { return m_position; }
    // Sets the position of an item that is not in a list yet.
    void setPosition(int position) { m_position = position; }
    // A row past the end of a feed, with no name.
    bool isBlank() const { return m_blank; }
    const QString& searchKey() const { return m_searchKey; }
    const QString& phase() const { return m_phase; }
    // The name in the form in which two event names are compared (nameKey).
    const QString& nameKey() const;
    const CompetitionTiming& timing() const;

    // A calendar row's mark: whether its competition is already one of the user's events ("已在我的赛事"):
    // an icon in the name cell and the name cell's accessible description.
    bool isMarkedYours() const { return m_yours.value_or(false); }
    void setMarkedYours(bool yours);

    // Whether the search or the phase choice hides the row (kept by the list's search).
    bool isFilteredOut() const { return m_filteredOut; }
    void setFilteredOut(bool filteredOut) { m_filteredOut = filteredOut; }

    QVariant data(int column, int role) const override;
    bool operator<(const QTreeWidgetItem& other) const override;

private:
    // The value the row is sorted by in `column`; missing ones are nullopt.
    struct SortValue
    {
        std::optional<qint64> number;
        std::optional<QCollatorSortKey> text;
        std::optional<QString> other; // a phase outside the known ones
    };
    const SortValue& sortValue(int column) const;
    static bool goesBefore(const CompetitionListItem& a, const CompetitionListItem& b, int column,
                           bool ascending);

    const CompetitionListLayout* m_layout;
    QString m_searchKey;
    QString m_phase;
    int m_position;
    bool m_blank;
    bool m_filteredOut = false;
    std::optional<bool> m_yours; // nullopt on a row that carries no mark
    mutable std::optional<QString> m_nameKey;
    mutable std::optional<CompetitionTiming> m_timing;
    mutable int m_sortColumn = -1;
    mutable SortValue m_sortValue;
};
