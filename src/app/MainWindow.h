#pragma once

#include "WindowFrame.h"

#include <QPointer>
#include <atomic>
#include <memory>

class DomesticListPage;
class GlobalListPage;
class HomePage;
class HomeStatistics;
class PictureButton;
class QLabel;
class QMenu;
class QStackedWidget;
class QSystemTrayIcon;
class QTimer;
class SplashWindow;
class SettingsPage;
class WorkTimeTracker;

// The borderless main window: navigation column, title strip, the six pages, the tray icon, and the
// start-up poll and shutdown of the whole program.
class MainWindow : public FramelessWindow
{
    Q_OBJECT
public:
    // Page indexes of 选择夹EX1.
    enum PageIndex
    {
        DomesticPageIndex,
        GlobalPageIndex,
        EventsPageIndex,
        SettingsPageIndex,
        HomePageIndex,
        AboutPageIndex
    };

    MainWindow(SplashWindow* splash, bool backgroundStart);
    ~MainWindow() override;

    // Changes the page, sliding the page control in when page animation is on.
    void switchPage(int index, PictureButton* mark, bool refreshFirst);
    void startupPoll();
    bool startupComplete() const { return m_startupComplete; }
    bool isExiting() const { return m_exiting; }
    // The exit paths that skip the question: destroys the main window and ends the program.
    void exitProgram();
    // Hides to the tray, or minimises when the desktop has no notification area.
    void hideToTray();
    // This copy was started from a directory where another copy runs: tell the user, then exit.
    void endAsSecondCopy();
    void showFromTray();

    bool pageAnimationOn = true;
    const bool backgroundStart;
    // Shared with the start-up workers, which may outlive the window when shutdown stops waiting.
    std::shared_ptr<std::atomic<bool>> personalEventsLoaded = std::make_shared<std::atomic<bool>>(false);

    WindowFrame* 窗口EX1 = nullptr;
    QWidget* 图片框EX31 = nullptr;
    QLabel* 图片框EX1 = nullptr;
    QWidget* 图片框EX30 = nullptr;
    PictureButton* 图片按钮EX_首页介绍 = nullptr;
    PictureButton* 图片按钮EX_国内比赛 = nullptr;
    PictureButton* 图片按钮EX_国外比赛 = nullptr;
    PictureButton* 图片按钮EX_我的赛事 = nullptr;
    PictureButton* 图片按钮EX_功能设置 = nullptr;
    PictureButton* 图片按钮EX_关于软件 = nullptr;
    QLabel* 标签EX_版本 = nullptr;
    QWidget* 图片框EX2 = nullptr;
    QWidget* 图片框EX32 = nullptr;
    QLabel* 图片框EX29 = nullptr;
    PictureButton* 图片按钮EX1 = nullptr;
    PictureButton* 图片按钮EX_最小化 = nullptr;
    PictureButton* 图片按钮EX_关闭 = nullptr;
    QStackedWidget* 选择夹EX1 = nullptr;
    QTimer* 时钟1 = nullptr;
    DomesticListPage* domesticPage = nullptr;
    GlobalListPage* globalPage = nullptr;
    HomePage* homePage = nullptr;
    SettingsPage* settingsPage = nullptr;
    WorkTimeTracker* workTimeTracker = nullptr;     // counts into the home page's 标签EX17
    std::shared_ptr<HomeStatistics> homeStatistics; // shared with worker 5, see above
    QSystemTrayIcon* trayIcon = nullptr;
    QMenu* 托盘菜单 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void buildNavigationColumn();
    void buildTitleStrip();
    void buildPages();
    void buildTray();
    void startWorkers();
    void reportFailedFeeds();
    void askToExit();
    void runShutdownSteps();
    void saveWorkTime();
    QList<PictureButton*> navigationButtons() const;

    QPointer<SplashWindow> m_splash;
    int m_workTimeSaveTimer = 0;
    bool m_startupComplete = false;
    bool m_exiting = false;
    bool m_secondCopy = false;
    int m_ticksWaitingForStatistics = 0;
};
