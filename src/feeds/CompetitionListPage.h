#pragma once

#include "FeedClient.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class CompetitionListSink;
class QLabel;
class QPushButton;
class QTreeWidget;

// The error toast's text for a calendar that could not be loaded.
QString feedFailureText(FeedKind kind);

// What the two competition pages share: a heading, the list, a refresh button and a details button.
// The page hands its list's sink to the feed client, so every load of its feed (start-up or refresh)
// fills the list.
class CompetitionListPage : public QWidget
{
    Q_OBJECT

signals:
    // A refresh has loaded the feed, just before its toast (the home counts listen).
    void refreshed(FeedKind kind);

public:
    ~CompetitionListPage() override;

    FeedKind kind() const { return m_kind; }
    QTreeWidget* list() const { return m_list; }
    QPushButton* refreshButton() const { return m_refreshButton; }
    QPushButton* detailsButton() const { return m_detailsButton; }

    // Receives the rows of this page's feed; safe to call from any thread.
    std::shared_ptr<CompetitionRowSink> rowSink() const;

    // The refresh button: reloads the feed on a worker while a notice window shows, waits half a second,
    // then reports on the main window with "刷新成功！" or, when the calendar could not be loaded, with
    // feedFailureText. The button is disabled meanwhile; a click then does nothing.
    void refresh();
    bool isRefreshing() const { return m_refreshing; }

    // The details button: opens the selected competition, or reports "请选择有效赛事！" on the main window
    // when no valid one is selected.
    virtual void showDetails() = 0;

protected:
    CompetitionListPage(std::shared_ptr<FeedClient> feeds, FeedKind kind, QWidget* mainWindow,
                        QWidget* parent, const QString& pageName, const QString& heading,
                        const QString& listName, const QString& refreshName, const QString& detailsName);

    void reportInvalidSelection();

    // Shared with the loads under way, which may outlive the page.
    const std::shared_ptr<FeedClient> m_feeds;
    QPointer<QWidget> m_mainWindow;

private:
    void finishRefresh(bool loaded);

    const FeedKind m_kind;
    QLabel* m_heading = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_refreshButton = nullptr;
    QPushButton* m_detailsButton = nullptr;
    std::shared_ptr<CompetitionListSink> m_sink;
    bool m_refreshing = false;
};
