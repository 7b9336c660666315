#pragma once

#include "core/calendars/HomeSummary.h"

#include <QWidget>

class QFrame;
class QLabel;
class QToolButton;

// Page 4 of the main window: the greeting, the work time, three panels of counts with a button each that
// asks for the matching page, and the announcement.
class HomePage : public QWidget
{
    Q_OBJECT

public:
    explicit HomePage(QWidget* parent = nullptr);

    // Sets the greeting (标签EX15) from the hour of Clock::now().
    void showGreeting();
    // The counts: each label shows its number followed by "个".
    void showDomesticCounts(const HomeCounts& counts);
    void showInternationalCounts(const HomeCounts& counts);
    void showPersonalCounts(const PersonalCounts& counts);
    // The announcement panel's text (标签EX18), shown as written, never as markup.
    void showAnnouncement(const QString& text);

    // Today's work time (标签EX17), which the work-time tracker counts in.
    QLabel* workTimeLabel() const { return m_workTimeLabel; }

signals:
    // The jump buttons of the three panels.
    void domesticListRequested();
    void internationalListRequested();
    void personalEventsRequested();

private:
    struct CountRow
    {
        QLabel** label;
        const char* name;
        const char* caption;
    };
    QFrame* addCountPanel(const QString& panelName, const QString& title, int x, QToolButton** jump,
                          const QString& jumpName, const QString& jumpCaption,
                          std::initializer_list<CountRow> rows);

    QLabel* m_greetingLabel = nullptr; // 标签EX15
    QLabel* m_workTimeLabel = nullptr; // 标签EX17

    QLabel* m_domesticRegistrationOpenLabel = nullptr;
    QLabel* m_domesticRegistrationClosedLabel = nullptr;
    QLabel* m_domesticRunningLabel = nullptr;
    QLabel* m_internationalOncomingLabel = nullptr;
    QLabel* m_internationalRunningLabel = nullptr;
    QLabel* m_personalRegistrationOpenLabel = nullptr;
    QLabel* m_personalRegistrationClosedLabel = nullptr;
    QLabel* m_personalRunningLabel = nullptr;

    QLabel* m_announcementLabel = nullptr; // 标签EX18
};
