#pragma once

#include <QWidget>
#include <functional>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class ReminderScheduler;
class SwitchButton;
enum class ReminderKind;

// The settings page "功能设置": the general-settings panel 图片框EX25 ("常规设置") with six on/off
// switches, and the push panel 图片框EX26 ("微信推送").
//
// Each switch takes effect at once: a click stores "开" or "关" under its key in section 常规设置 of
// conf.ini, then applies the effect, then confirms the new state with a success toast on the main
// window. applyStoredSettings() sets the switches and their effects from the file when the main window
// is created.
//
// The push panel holds the endpoint box with its save and test buttons, and three switches that store
// their key in section 微信推送 and turn the new-version push and the two reminder timers on and off.
// Those three begin every run switched off, whatever conf.ini holds. A test push runs on a worker
// thread while the window goes on working; a click on "测试接口" during a push does nothing.
class SettingsPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int trimIntervalMs = 30000;

    // `mainWindow` is the window the switches act on (top-most) and the anchor of the toasts;
    // `pageAnimationOn` is its page-slide flag, which the 切换动画 switch sets. Both outlive the page.
    SettingsPage(QWidget* mainWindow, bool& pageAnimationOn, QWidget* parent = nullptr);

    // Sets every switch but 后台运行 from conf.ini and applies its effect: top-most window, the
    // auto-update flag, the memory trim, page animation. The autostart entry is neither looked for
    // nor written here. Then puts the saved endpoint into 编辑框EX_接口; the three push switches show off
    // and their flags are cleared, whatever the file holds.
    void applyStoredSettings();
    // The 后台运行 switch shows the value read at this start (set when the splash closes).
    void showBackgroundStart(bool backgroundStart);

    bool isTrimming() const;
    const QTimer* trimTimer() const { return m_trimTimer; }

    // The reminder timers that the 报名通知 and 比赛通知 switches start and stop. Without them the
    // switches set their flags only.
    void setReminderScheduler(ReminderScheduler* scheduler);
    // A test push is on its way.
    bool isTestingEndpoint() const { return m_testingEndpoint; }

    // The longest endpoint the box takes: its code-page-936 form stays within what conf.ini reads back.
    static constexpr int maxEndpointLength = 2048;

    QFrame* generalPanel = nullptr; // 图片框EX25
    QLabel* generalTitle = nullptr; // 标签EX22, "常规设置"
    QFrame* pushPanel = nullptr;    // 图片框EX26
    QLabel* pushTitle = nullptr;    // 标签EX20, "微信推送"

    SwitchButton* stayOnTopSwitch = nullptr;     // 滑动按钮EX_置于顶层
    SwitchButton* autostartSwitch = nullptr;     // 滑动按钮EX_开机启动
    SwitchButton* backgroundRunSwitch = nullptr; // 滑动按钮EX_后台运行
    SwitchButton* memoryTrimSwitch = nullptr;    // 滑动按钮EX_内存优化
    SwitchButton* pageAnimationSwitch = nullptr; // 滑动按钮EX_切换动画
    SwitchButton* autoUpdateSwitch = nullptr;    // 滑动按钮EX_自动更新

    QLabel* endpointLabel = nullptr;                    // "接口"
    QLineEdit* endpointEdit = nullptr;                  // 编辑框EX_接口
    QPushButton* saveEndpointButton = nullptr;          // 按钮EX_微信推送_保存
    QPushButton* testEndpointButton = nullptr;          // 按钮EX_微信推送_测试接口
    QPushButton* pushHelpButton = nullptr;              // 按钮EX_微信推送_查看帮助, no action
    SwitchButton* newVersionPushSwitch = nullptr;       // 滑动按钮EX_新版本通知
    SwitchButton* registrationReminderSwitch = nullptr; // 滑动按钮EX_报名通知
    SwitchButton* competitionReminderSwitch = nullptr;  // 滑动按钮EX_比赛通知

private:
    // One switch of the general panel: where it sits, what it stores, what it does, how it confirms.
    struct SwitchRow
    {
        SwitchButton* SettingsPage::*member;
        QString name;
        QString labelName;
        QString caption;
        QString key;
        int column;
        int row;
        std::function<void(bool)> apply; // empty: the switch only stores its value
        QString onToast;
        QString offToast;
    };
    void buildSwitches();
    SwitchButton* addSwitch(const SwitchRow& row);
    void switchClicked(const SwitchRow& row, bool on);
    void setStaysOnTop(bool on);
    void startTrimTimer();
    void stopTrimTimer();

    void buildPushPanel();
    SwitchButton* addPushSwitch(const QString& name, const QString& labelName, const QString& caption,
                                int column, int row);
    void saveEndpoint();
    void testEndpoint();
    void setReminderOn(ReminderKind kind, bool on);

    QWidget* m_mainWindow;
    bool& m_pageAnimationOn;
    QTimer* m_trimTimer = nullptr;
    std::vector<SwitchRow> m_rows; // fixed once built: the click handlers refer to its elements
    ReminderScheduler* m_reminderScheduler = nullptr;
    bool m_testingEndpoint = false;
};

// Keeps `window` above other windows or lets it go, in place: it is not moved, resized, shown, hidden
// or re-created, so a hidden window stays hidden and a shown one does not flash.
void setWindowStaysOnTop(QWidget* window, bool on);
