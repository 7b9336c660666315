#include "CompetitionListSink.h"

#include <QCoreApplication>
#include <QThread>
#include <QTreeWidget>
#include <memory>
#include <vector>

namespace {

bool onUiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

CompetitionListSink* CompetitionListSink::create(QTreeWidget* list)
{
    // Never destroyed: see the header.
    static auto* sinks = new std::vector<std::unique_ptr<CompetitionListSink>>;
    sinks->push_back(std::unique_ptr<CompetitionListSink>(new CompetitionListSink(list)));
    return sinks->back().get();
}

CompetitionListSink::CompetitionListSink(QTreeWidget* list) : m_list(list) {}

void CompetitionListSink::clearRows()
{
    const Qt::HANDLE loader = QThread::currentThreadId();
    if (onUiThread()) {
        applyClear(loader);
        return;
    }
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [this, loader] { applyClear(loader); }, Qt::QueuedConnection);
}

void CompetitionListSink::appendRows(const QList<QStringList>& rows)
{
    const Qt::HANDLE loader = QThread::currentThreadId();
    if (onUiThread()) {
        applyRows(loader, rows);
        return;
    }
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [this, loader, rows] { applyRows(loader, rows); }, Qt::QueuedConnection);
}

void CompetitionListSink::applyClear(Qt::HANDLE loader)
{
    m_loader = loader;
    if (m_list)
        m_list->clear();
}

void CompetitionListSink::applyRows(Qt::HANDLE loader, const QList<QStringList>& rows)
{
    if (!m_list || loader != m_loader)
        return;
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const QStringList& row : rows)
        items.append(new QTreeWidgetItem(row));
    m_list->addTopLevelItems(items);
}
