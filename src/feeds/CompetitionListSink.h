#pragma once

#include "FeedClient.h"

#include <QPointer>

class QTreeWidget;

// Hands the rows of a feed load to a competition list on the user-interface thread. A load running on
// a worker posts its rows there (queued, in order); a load running on the user-interface thread itself
// changes the list at once.
//
// When two loads of the same feed overlap (a refresh while the start-up load is still running), the
// list keeps only the rows of the load that cleared it last, so rows of the two never mix.
class CompetitionListSink : public CompetitionRowSink
{
public:
    // A loader may still hold its sink after the list has gone (the program is ending), so sinks are
    // made here and kept until the process ends; the list itself is only ever touched on the
    // user-interface thread, and not at all once it is destroyed.
    static CompetitionListSink* create(QTreeWidget* list);

    void clearRows() override;
    void appendRows(const QList<QStringList>& rows) override;

private:
    explicit CompetitionListSink(QTreeWidget* list);

    void applyClear(Qt::HANDLE loader);
    void applyRows(Qt::HANDLE loader, const QList<QStringList>& rows);

    // User-interface thread only.
    QPointer<QTreeWidget> m_list;
    Qt::HANDLE m_loader = nullptr; // the thread whose load cleared the list last
};
