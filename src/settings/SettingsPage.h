#pragma once

#include "core/competition/EventTimes.h"
#include "core/config/SettingsStore.h"

#include <QWidget>
#include <array>
#include <functional>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class SwitchButton;

// The settings page "功能设置": the general-settings panel 图片框EX25 ("常规设置") with seven on/off
// switches and the path of the calendar subscription file, and the push panel 图片框EX26 ("微信推送").
//
// Each switch takes effect at once: turning it (by mouse, key, label or assistive technology) stores
// "开" or "关" under its key in conf.ini, then applies the effect, then confirms the new state with a
// success toast on the main window. applyStoredSettings() sets the switches and their effects from the
// file when the main window is created.
//
// Effects that lie outside the page are reported by signals, which the main window connects to what
// they drive: page animation, auto-update, the new-version push and the two reminder timers. The page
// itself keeps the main window top-most, the autostart entry and the memory trim.
//
// The push panel holds the endpoint box with its save and test buttons, the three push switches, the
// switch "只提醒一次" and the lead times of the reminders that go out once. The three push switches begin
// every run switched off, whatever conf.ini holds; "只提醒一次" and the lead times are restored. A test
// push runs on a worker thread while the window goes on working; a click on "测试接口" during a push does
// nothing.
//
// The lead times: one drop-down button per time of an event (报名开始, 报名截止, 比赛开始, 比赛结束),
// showing its leads; its menu offers the leads as check items, each stored at once when checked or
// unchecked and confirmed by a toast. The menu stays open while the Space key or the mouse checks items.
class SettingsPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int trimIntervalMs = 30000;
    // The longest endpoint the box takes: its code-page-936 form stays within what conf.ini reads back.
    static constexpr int maxEndpointLength = 2048;

    // `mainWindow` is the window the 置于顶层 switch keeps above others and the anchor of the toasts; it
    // outlives the page.
    explicit SettingsPage(QWidget* mainWindow, QWidget* parent = nullptr);

    // Sets every switch but 后台运行 from conf.ini and applies its effect: top-most window, the memory
    // trim, and (through their signals) page animation, auto-update, desktop reminders and remind-once.
    // The autostart entry is neither looked for nor written here. Then puts the saved endpoint into
    // 编辑框EX_接口 and shows the lead times; the three push switches show off whatever the file holds,
    // and emit nothing: their effects begin off.
    void applyStoredSettings();
    // The 后台运行 switch shows the value read at this start (set when the splash closes).
    void showBackgroundStart(bool backgroundStart);

    bool isTrimming() const;
    const QTimer* trimTimer() const { return m_trimTimer; }
    // A test push is on its way.
    bool isTestingEndpoint() const { return m_testingEndpoint; }

signals:
    // The state a switch's outside effect now has: emitted when the user turns the switch, after its
    // key is stored and before its toast, and (for the first two) by applyStoredSettings().
    void pageAnimationChanged(bool on);        // 切换动画: page changes slide in
    void autoUpdateChanged(bool on);           // 自动更新: updates install without asking
    void newVersionPushChanged(bool on);       // 新版本通知: a newer version is pushed to the phone
    void registrationReminderChanged(bool on); // 报名通知: its reminder timer runs
    void competitionReminderChanged(bool on);  // 比赛通知: its reminder timer runs
    // Also emitted by applyStoredSettings():
    void desktopRemindersChanged(bool on); // 桌面提醒: reminders through the desktop's notifications
    void remindOnceChanged(bool on);       // 只提醒一次: reminders go out once per time and lead

private:
    enum class Panel
    {
        General,
        Push
    };
    // One switch: where it sits, what it stores, what it does, how it confirms.
    struct SwitchRow
    {
        SwitchButton* SettingsPage::*member;
        QString name;
        QString labelName;
        QString caption;
        SettingsStore::FlagEntry setting;
        Panel panel;
        int column;
        int row;
        std::function<void(bool)> apply; // empty: the switch only stores its value
        QString onToast;
        QString offToast;
    };
    void buildSwitches();
    SwitchButton* addSwitch(const SwitchRow& row);
    // The one handler of a switch, whichever way it was turned; `on` is its new state.
    void switchTurned(const SwitchRow& row, bool on);
    void setStaysOnTop(bool on);
    void startTrimTimer();
    void stopTrimTimer();

    void buildEndpointRow();
    void saveEndpoint();
    void testEndpoint();

    void buildSubscriptionRow();
    void showSubscriptionPath();
    void copySubscriptionPath();

    void buildLeadTimeRow();
    // Shows the stored lead times of every time on its button and in its menu.
    void showLeadTimes();
    // The one handler of a lead's check item, whichever way it was checked; `on` is its new state.
    void leadTurned(int timeIndex, int minutes, bool on);

    QWidget* m_mainWindow;
    QTimer* m_trimTimer = nullptr;
    std::vector<SwitchRow> m_rows; // fixed once built: the handlers refer to its elements
    bool m_testingEndpoint = false;

    QFrame* m_generalPanel = nullptr; // 图片框EX25
    QLabel* m_generalTitle = nullptr; // 标签EX22, "常规设置"
    QFrame* m_pushPanel = nullptr;    // 图片框EX26
    QLabel* m_pushTitle = nullptr;    // 标签EX20, "微信推送"

    SwitchButton* m_stayOnTopSwitch = nullptr;       // 滑动按钮EX_置于顶层
    SwitchButton* m_autostartSwitch = nullptr;       // 滑动按钮EX_开机启动
    SwitchButton* m_backgroundRunSwitch = nullptr;   // 滑动按钮EX_后台运行
    SwitchButton* m_memoryTrimSwitch = nullptr;      // 滑动按钮EX_内存优化
    SwitchButton* m_pageAnimationSwitch = nullptr;   // 滑动按钮EX_切换动画
    SwitchButton* m_autoUpdateSwitch = nullptr;      // 滑动按钮EX_自动更新
    SwitchButton* m_desktopReminderSwitch = nullptr; // 滑动按钮EX_桌面提醒

    QLabel* m_subscriptionLabel = nullptr;           // 标签EX_订阅日历, "订阅日历"
    QLabel* m_subscriptionPathLabel = nullptr;       // 标签EX_订阅日历路径: where Data/vantrel.ics is
    QPushButton* m_copySubscriptionButton = nullptr; // 按钮EX_复制订阅日历, "复制"

    QLabel* m_endpointLabel = nullptr;                    // 标签EX_接口, "接口"
    QLineEdit* m_endpointEdit = nullptr;                  // 编辑框EX_接口
    QPushButton* m_saveEndpointButton = nullptr;          // 按钮EX_微信推送_保存
    QPushButton* m_testEndpointButton = nullptr;          // 按钮EX_微信推送_测试接口
    QPushButton* m_pushHelpButton = nullptr;              // 按钮EX_微信推送_查看帮助, no action
    SwitchButton* m_newVersionPushSwitch = nullptr;       // 滑动按钮EX_新版本通知
    SwitchButton* m_registrationReminderSwitch = nullptr; // 滑动按钮EX_报名通知
    SwitchButton* m_competitionReminderSwitch = nullptr;  // 滑动按钮EX_比赛通知
    SwitchButton* m_remindOnceSwitch = nullptr;           // 滑动按钮EX_只提醒一次

    QLabel* m_leadTimeLabel = nullptr; // 标签EX_提前提醒, "提前提醒"
    // 按钮EX_提前提醒_<time>, in EventTimes order, and the check items of their menus (ReminderLeads::offered
    // order).
    std::array<QPushButton*, EventTimes::count> m_leadTimeButtons = {};
    std::array<QList<QAction*>, EventTimes::count> m_leadTimeActions;
};

// Keeps `window` above other windows or lets it go, in place: it is not moved, resized, shown, hidden
// or re-created, so a hidden window stays hidden and a shown one does not flash.
void setWindowStaysOnTop(QWidget* window, bool on);
