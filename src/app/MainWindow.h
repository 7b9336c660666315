#pragma once

#include "VersionLabel.h"
#include "WindowFrame.h"

class DomesticListPage;
class InternationalListPage;
class HomePage;
class PersonalEventList;
class PictureButton;
class QLabel;
class QMenu;
class QStackedWidget;
class QSystemTrayIcon;
class QTimer;
class ReminderScheduler;
class SplashWindow;
class StartupSequence;
class SettingsPage;
class WorkTimeTracker;

// The borderless main window: navigation column, title strip, the six pages and the tray icon. How
// the program starts and stops behind it is StartupSequence's.
class MainWindow : public FramelessWindow
{
    Q_OBJECT
public:
    // Page indexes of the page control (选择夹EX1).
    enum PageIndex
    {
        DomesticPageIndex,
        InternationalPageIndex,
        EventsPageIndex,
        SettingsPageIndex,
        HomePageIndex,
        AboutPageIndex
    };

    // Builds the window hidden and runs start-up (see StartupSequence).
    MainWindow(SplashWindow* splash, bool startsInBackground);
    ~MainWindow() override;

    // Changes the page, sliding the page control in when page animation is on.
    void switchPage(int index, PictureButton* mark);
    // Changes the page without a slide and marks its navigation button.
    void selectPage(int index, PictureButton* mark);
    bool startupComplete() const;
    bool isExiting() const;
    // The exit paths that skip the question: destroys the main window and ends the program.
    void exitProgram();
    // Hides to the tray, or minimises when the desktop has no notification area.
    void hideToTray();
    void showFromTray();
    // Restored if minimised, shown if hidden, raised and activated: another copy of the program asked.
    void bringToFront();
    void showTrayIcon();

    bool pageAnimationOn = true;
    const bool backgroundStart;

    QWidget* navigationColumn = nullptr;
    QLabel* logoPicture = nullptr;
    QWidget* navigationDivider = nullptr;
    PictureButton* homeButton = nullptr;
    PictureButton* domesticButton = nullptr;
    PictureButton* internationalButton = nullptr;
    PictureButton* eventsButton = nullptr;
    PictureButton* settingsButton = nullptr;
    PictureButton* aboutButton = nullptr;
    VersionLabel* versionLabel = nullptr; // a click checks for updates
    QWidget* columnDivider = nullptr;
    QWidget* titleStrip = nullptr;
    QLabel* titleLabel = nullptr;
    PictureButton* projectPageButton = nullptr;
    PictureButton* minimiseButton = nullptr;
    PictureButton* closeButton = nullptr;
    QStackedWidget* pageStack = nullptr;
    DomesticListPage* domesticPage = nullptr;
    InternationalListPage* internationalPage = nullptr;
    HomePage* homePage = nullptr;
    PersonalEventList* eventsPage = nullptr;
    SettingsPage* settingsPage = nullptr;
    WorkTimeTracker* workTimeTracker = nullptr; // counts into the home page's 标签EX17
    QSystemTrayIcon* trayIcon = nullptr;
    QMenu* trayMenu = nullptr;
    QTimer* registrationReminderTimer = nullptr; // 时钟_微信推送_报名通知
    QTimer* competitionReminderTimer = nullptr;  // 时钟_微信推送_比赛通知
    ReminderScheduler* reminderScheduler = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildNavigationColumn();
    void buildTitleStrip();
    void buildPages();
    void buildTray();
    void buildReminderTimers();
    void askToExit();
    QList<PictureButton*> navigationButtons() const;

    StartupSequence* m_startup = nullptr;
};
