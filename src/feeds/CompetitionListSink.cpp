#include "feeds/CompetitionListSink.h"

#include "common/UiThread.h"
#include "core/competition/ListSearch.h"

#include <QMutexLocker>
#include <QThread>
#include <QTreeWidget>

CompetitionListSink::CompetitionListSink(QTreeWidget* list, const CompetitionListLayout& layout)
    : m_layout(layout), m_phaseColumn(int(layout.columns.indexOf(CompetitionListLayout::Column::Phase))),
      m_list(list)
{}

void CompetitionListSink::setChangeListener(ChangeListener listener)
{
    m_state->listener = std::move(listener);
}

void CompetitionListSink::detach()
{
    const QMutexLocker lock(&m_mutex);
    m_list = nullptr;
    m_state->listener = nullptr;
}

void CompetitionListSink::change(Change apply)
{
    // The list is alive while the lock is held: the page detaches the sink, under this lock, before its
    // list is destroyed. A change still queued when the list goes is dropped with it.
    const QMutexLocker lock(&m_mutex);
    if (!m_list)
        return;
    QTreeWidget* list = m_list;
    runOnUi(list, [list, state = m_state, apply = std::move(apply)] { apply(*list, *state); });
}

void CompetitionListSink::clearRows()
{
    change([loader = QThread::currentThreadId()](QTreeWidget& list, ListState& state) {
        state.loader = loader;
        state.nextPosition = 0;
        list.clear();
        if (state.listener)
            state.listener(std::nullopt);
    });
}

void CompetitionListSink::appendRows(const QList<QStringList>& rows)
{
    appendSearchableRows(rows, {});
}

void CompetitionListSink::appendSearchableRows(const QList<QStringList>& rows,
                                               const QList<QStringList>& searchTexts)
{
    // The rows' items, the folding of their search texts included, are made here on the loading thread,
    // so the user-interface thread only puts them in the list. Items that no list takes go with the
    // holder.
    struct PreparedItems
    {
        QList<CompetitionListItem*> items;
        ~PreparedItems() { qDeleteAll(items); }
    };
    auto prepared = std::make_shared<PreparedItems>();
    prepared->items.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QStringList& texts = rows[i];
        prepared->items.append(new CompetitionListItem(
            m_layout, {texts, searchKeyOf(QStringList{texts.value(0)} + searchTexts.value(i)),
                       texts.value(m_phaseColumn), 0, true}));
    }
    change([loader = QThread::currentThreadId(), prepared](QTreeWidget& list, ListState& state) {
        if (loader != state.loader)
            return;
        QList<QTreeWidgetItem*> items;
        items.reserve(prepared->items.size());
        for (CompetitionListItem* item : std::as_const(prepared->items)) {
            item->setPosition(state.nextPosition++);
            items.append(item);
        }
        prepared->items.clear();
        const int first = list.topLevelItemCount();
        list.addTopLevelItems(items);
        if (state.listener)
            state.listener(first);
    });
}
