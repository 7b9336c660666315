#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QToolButton;

// Page 4 of the main window: the greeting, the work time, three panels of counts with a button each that
// opens the matching page (MainWindow connects them), and the announcement.
class HomePage : public QWidget
{
    Q_OBJECT

public:
    explicit HomePage(QWidget* parent = nullptr);

    // Sets greetingLabel from the hour of Clock::now().
    void showGreeting();

    QFrame* greetingPanel = nullptr; // greeting panel
    QLabel* greetingLabel = nullptr; // greeting
    QLabel* workTimeLabel = nullptr; // today's work time

    QFrame* domesticCountPanel = nullptr;
    QLabel* domesticRegistrationOpenLabel = nullptr;
    QLabel* domesticRegistrationClosedLabel = nullptr;
    QLabel* domesticRunningLabel = nullptr;
    QToolButton* domesticJumpButton = nullptr; // opens the domestic list

    QFrame* internationalCountPanel = nullptr;
    QLabel* internationalOncomingLabel = nullptr;
    QLabel* internationalRunningLabel = nullptr;
    QToolButton* internationalJumpButton = nullptr; // opens the international list

    QFrame* personalCountPanel = nullptr;
    QLabel* personalRegistrationOpenLabel = nullptr;
    QLabel* personalRegistrationClosedLabel = nullptr;
    QLabel* personalRunningLabel = nullptr;
    QToolButton* personalJumpButton = nullptr; // opens the personal events

    QFrame* announcementPanel = nullptr;   // announcement panel
    QLabel* announcementHeading = nullptr; // its heading
    QLabel* announcementLabel = nullptr;   // the announcement text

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
};
