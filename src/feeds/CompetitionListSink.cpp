#include "CompetitionListSink.h"

#include "UiThread.h"

#include <QMutexLocker>
#include <QThread>
#include <QTreeWidget>

CompetitionListSink::CompetitionListSink(QTreeWidget* list) : m_list(list) {}

void CompetitionListSink::detach()
{
    const QMutexLocker lock(&m_mutex);
    m_list = nullptr;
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
        list.clear();
    });
}

void CompetitionListSink::appendRows(const QList<QStringList>& rows)
{
    change([loader = QThread::currentThreadId(), rows](QTreeWidget& list, const ListState& state) {
        if (loader != state.loader)
            return;
        QList<QTreeWidgetItem*> items;
        items.reserve(rows.size());
        for (const QStringList& row : rows)
            items.append(new QTreeWidgetItem(row));
        list.addTopLevelItems(items);
    });
}
