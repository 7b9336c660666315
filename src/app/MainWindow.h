#pragma once

#include "ui/WindowFrame.h"

#include <QPointer>
#include <memory>

class DomesticListPage;
class FeedClient;
class HomePage;
class InternationalListPage;
class PersonalEventList;
class PictureButton;
class QMenu;
class QStackedWidget;
class QSystemTrayIcon;
class SettingsPage;
class VersionLabel;
class WindowAnimation;

// The borderless main window: the navigation column, the title strip, the six pages and the tray icon,
// and what the user does with them (changing pages, minimising, hiding to the tray and back, asking to
// exit). It is built hidden; the application object starts and ends the program around it, and hears of
// every exit the user asks for through exitRequested().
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

    explicit MainWindow(std::shared_ptr<FeedClient> feeds);

    // Changes the page, sliding the page control in when page animation is on, and marks the page's
    // navigation button. The personal list is read afresh first when its page is chosen.
    void switchPage(int index);
    // Changes the page without a slide and marks its navigation button.
    void selectPage(int index);
    int currentPage() const;
    void setPageAnimationOn(bool on) { m_pageAnimationOn = on; }
    bool pageAnimationOn() const { return m_pageAnimationOn; }

    // Hides to the tray, or minimises when the desktop has no notification area.
    void hideToTray();
    // Shows a hidden window (the tray's click and "显示程序"); a shown or minimised one stays as it is.
    void showFromTray();
    // Brings the window to the user whatever its state: shown, restored, raised and activated.
    void bringToFront();
    void showTrayIcon();
    void hideTrayIcon();

    DomesticListPage* domesticPage() const { return m_domesticPage; }
    InternationalListPage* internationalPage() const { return m_internationalPage; }
    PersonalEventList* eventsPage() const { return m_eventsPage; }
    SettingsPage* settingsPage() const { return m_settingsPage; }
    HomePage* homePage() const { return m_homePage; }
    VersionLabel* versionLabel() const { return m_versionLabel; }

signals:
    // The user asked to end the program: the close question confirmed, the tray's "退出程序", or the
    // system's close (after the collapse animation).
    void exitRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildNavigationColumn();
    void buildTitleStrip();
    void buildPages(std::shared_ptr<FeedClient> feeds);
    void buildTray();
    void askToExit();
    void exitAfterNotice();
    PictureButton* navigationButton(int pageIndex) const;

    bool m_pageAnimationOn = true;
    PictureButton* m_navigationButtons[6] = {}; // by page index
    VersionLabel* m_versionLabel = nullptr;     // 标签EX_版本: a click checks for updates
    PictureButton* m_closeButton = nullptr;     // 图片按钮EX_关闭
    QStackedWidget* m_pageStack = nullptr;      // 选择夹EX1
    DomesticListPage* m_domesticPage = nullptr;
    InternationalListPage* m_internationalPage = nullptr;
    PersonalEventList* m_eventsPage = nullptr;
    SettingsPage* m_settingsPage = nullptr;
    HomePage* m_homePage = nullptr;
    QSystemTrayIcon* m_trayIcon = nullptr; // 托盘图标
    QMenu* m_trayMenu = nullptr;           // 托盘菜单
    QPointer<WindowAnimation> m_closing;   // the collapse after the system's close
};
