#pragma once

#include "core/calendars/FeedClient.h"

#include <QDateTime>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <memory>
#include <optional>

class CompetitionListSearch;
class CompetitionListSink;
class QLabel;
class QPushButton;
class QTreeWidget;

// The error toast's text for a calendar that could not be loaded.
QString feedFailureText(FeedKind kind);

// What the two competition pages share: a heading, the list, a refresh button and a details button,
// and above the list the search row (CompetitionListSearch: search box, phase choice, count) and, while
// the list shows a calendar kept from an earlier load, the offline banner. The page hands its list's
// sink to the feed client, so every load of its feed (start-up or refresh) fills the list.
//
// Rows whose competition is already one of the user's events carry the mark "已在我的赛事" (by the name
// rule of the event store). The names are read from grss.ini on a worker, in one pass: after every
// fill of the list and whenever refreshYourEventMarks() is called.
class CompetitionListPage : public QWidget
{
    Q_OBJECT

signals:
    // A refresh has loaded the feed, just before its toast (the home counts listen).
    void refreshed(FeedKind kind);
    // This page changed the user's events (a copy into 我的赛事); the page's own marks follow.
    void personalEventsChanged();

public slots:
    // Reads the user's event names afresh and marks the rows again (a read under way is followed by one
    // more, so the marks end on the store as it is now).
    void refreshYourEventMarks();

public:
    ~CompetitionListPage() override;

    FeedKind kind() const { return m_kind; }
    QTreeWidget* list() const { return m_list; }
    QPushButton* refreshButton() const { return m_refreshButton; }
    QPushButton* detailsButton() const { return m_detailsButton; }
    CompetitionListSearch* search() const { return m_search; }
    QLabel* offlineBanner() const { return m_offlineBanner; }

    // Shows "离线数据 · 更新于 2026-12-14 12:05" (the time the shown calendar was fetched, in local time)
    // above the list and moves the list down; std::nullopt hides it.
    void setOfflineSince(std::optional<QDateTime> fetchedAt);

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
    // The feed index of the selected row's record, or -1 (see selectedFeedIndex).
    int selectedIndex() const;

    // Shared with the loads under way, which may outlive the page.
    const std::shared_ptr<FeedClient> m_feeds;
    QPointer<QWidget> m_mainWindow;

private:
    void finishRefresh(const FeedLoad& load);
    void rowsChanged(std::optional<int> firstNewRow);
    void applyYourEventMarks(int first = 0);
    void placeList();

    const FeedKind m_kind;
    QLabel* m_heading = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_refreshButton = nullptr;
    QPushButton* m_detailsButton = nullptr;
    CompetitionListSearch* m_search = nullptr;
    QLabel* m_offlineBanner = nullptr;
    std::shared_ptr<CompetitionListSink> m_sink;
    bool m_refreshing = false;

    QSet<QString> m_yourEventNames; // nameKey of each of the user's events, as last read
    bool m_readingNames = false;
    bool m_namesOutdated = false; // a change came while the names were being read
};
