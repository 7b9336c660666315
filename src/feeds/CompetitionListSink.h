#pragma once

#include "core/calendars/FeedClient.h"
#include "widgets/CompetitionListItem.h"

#include <QMutex>
#include <functional>
#include <memory>
#include <optional>

class QTreeWidget;

// Hands the rows of a feed load to a competition list on the user-interface thread. A load running on
// a worker posts its rows there (queued, in order); a load running on the user-interface thread itself
// changes the list at once. Each row becomes a CompetitionListItem whose feed index is its place in the
// load; the items are made, and the texts the search looks at folded, on the loading thread.
//
// When two loads of the same feed overlap (a refresh while the start-up load is still running), the
// list keeps only the rows of the load that cleared it last, so rows of the two never mix.
//
// The page that shows the list owns the sink together with the feed client and the loads under way
// (shared ownership), so a load that outlives the page still has a sink to talk to. The page detaches
// the sink before its list goes; rows that arrive later are dropped.
class CompetitionListSink : public CompetitionRowSink
{
public:
    CompetitionListSink(QTreeWidget* list, const CompetitionListLayout& layout);

    // Runs on the user-interface thread after each change to the list: with std::nullopt after a
    // clearing, else with the first row that was appended. Set on the user-interface thread before any
    // load.
    using ChangeListener = std::function<void(std::optional<int> firstNewRow)>;
    void setChangeListener(ChangeListener listener);

    // User-interface thread, while the list still exists.
    void detach();

    void clearRows() override;
    void appendRows(const QList<QStringList>& rows) override;
    void appendSearchableRows(const QList<QStringList>& rows, const QList<QStringList>& searchTexts) override;

private:
    // What the list's changes share on the user-interface thread.
    struct ListState
    {
        Qt::HANDLE loader = nullptr; // the thread whose load cleared the list last
        int nextPosition = 0;        // the feed index of the next row of that load
        ChangeListener listener;
    };
    using Change = std::function<void(QTreeWidget& list, ListState& state)>;
    void change(Change apply);

    const CompetitionListLayout& m_layout;
    const int m_phaseColumn;
    QMutex m_mutex;                // guards m_list: held while a change is handed over
    QTreeWidget* m_list = nullptr; // null once detached
    std::shared_ptr<ListState> m_state = std::make_shared<ListState>();
};
