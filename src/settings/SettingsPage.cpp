/*
 * Builds the settings page and keeps the switches, the stored settings and their effects in step.
 * Two card panels are placed with fixed pixel constants. The constructor fills them in a set
 * order: endpoint row, switch table, subscription row, lead-time row. The later show functions
 * need the widgets those builders create. Each row in m_rows carries its setting, place, effect
 * and toasts, and a click runs switchTurned: store, apply, toast. applyStoredSettings goes the
 * other way, copying stored values onto the switches and emitting the change signals. Lead times
 * live in ReminderLeads and are edited through check-item menus on drop-down buttons.
 */
#include "settings/SettingsPage.h"

#include "common/AppPaths.h"
#include "common/Background.h"
#include "core/push/PushClient.h"
#include "core/reminders/ReminderLeads.h"
#include "platform/Autostart.h"
#include "platform/MemoryTrim.h"
#include "ui/SwitchButton.h"
#include "ui/Toast.h"
#include "ui/UiStyle.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <functional>

namespace {

using UiStyle::pageHeight;
using UiStyle::pageWidth;
constexpr int margin = UiStyle::pageMargin;
// Four rows of switches.
constexpr int generalPanelHeight = 278;
constexpr int titleLeft = 24;
constexpr int titleTop = 16;
constexpr int firstRowTop = 76;
constexpr int rowPitch = 52;
// Left edges of the two columns. With columnWidth 428 the right column ends at 928, the right edge
// that every full-width row lines up to.
constexpr int columnLeft[] = {32, 500};
constexpr int columnWidth = 428;

// The push panel: the endpoint row, then its switches in the general panel's columns.
constexpr int endpointTop = 72;
constexpr int endpointHeight = 32;
constexpr int endpointLabelWidth = 40;
constexpr int buttonGap = 12;
constexpr int saveButtonWidth = 72;
constexpr int testButtonWidth = 96;
constexpr int helpButtonWidth = 80;
// Push switch rows sit at 140 and 192; leadTimeRow 2 puts the lead-time row at 140 + 2 × 52 = 244.
constexpr int pushSwitchTop = 140;

// The subscription file's row: the right column's fourth row of the general panel.
constexpr int subscriptionRow = 3;
constexpr int subscriptionLabelWidth = 64;
constexpr int copyButtonWidth = 56;
constexpr int smallButtonHeight = 28;

// The lead times' row: the push panel's third row, across both columns.
constexpr int leadTimeRow = 2;
constexpr int leadTimeLabelWidth = 60;
constexpr int leadTimeButtonGap = 8;
// The room of the drop-down arrow at a lead button's right edge, and the padding left of its text.
constexpr int leadButtonArrowWidth = 20;
// 30 px: the 20 px arrow room that the style sheet keeps as right padding, the 8 px left padding,
// and 2 more, so elided captions never run under the arrow.
constexpr int leadButtonTextInset = leadButtonArrowWidth + 8 + 2;

const QString testPushTitle = QStringLiteral("【Vantrel】测试消息");
const QString testPushContent = QStringLiteral("Vantrel微信推送测试");

QFrame* createPanel(const QString& objectName, const QRect& geometry, QWidget* parent)
{
    QFrame* panel = UiStyle::createCard(objectName, parent);
    panel->setGeometry(geometry);
    return panel;
}

// Puts the title at the panel's top left and a 1 px rule at y 54 spanning the panel less titleLeft
// on each side. The panel must already have its width, which createPanel sets.
QLabel* createPanelTitle(const QString& objectName, const QString& caption, QFrame* panel)
{
    auto* title = new QLabel(caption, panel);
    title->setObjectName(objectName);
    title->setProperty("panelTitle", true);
    title->setGeometry(titleLeft, titleTop, 300, 28);
    title->setFont(UiStyle::pixelFont(15, true));
    auto* rule = new QFrame(panel);
    rule->setObjectName(objectName + QStringLiteral("_分隔线"));
    rule->setProperty("rule", true);
    rule->setGeometry(titleLeft, 54, panel->width() - 2 * titleLeft, 1);
    return title;
}

// Shared by the plain buttons and the lead-time buttons, which append their own rules to this
// style sheet afterwards.
void styleAsPlainButton(QPushButton* button)
{
    button->setFont(UiStyle::pixelFont(13));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(UiStyle::buttonStyleSheet(UiStyle::windowBackground, UiStyle::hoverBackground,
                                                    UiStyle::pressedBackground, UiStyle::border,
                                                    UiStyle::text) +
                          QStringLiteral(" QPushButton { border-radius: 6px; padding: 0 8px; }"));
}

QPushButton* createPlainButton(const QString& objectName, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    styleAsPlainButton(button);
    return button;
}

// A button that opens a drop-down menu: a small downward triangle at its right edge says so.
class DropDownButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    // Draws over the normal button: a triangle 8 px wide and 5 px tall, centred 10 px from the
    // right edge (the middle of the arrow room) and 1 px below the vertical middle.
    void paintEvent(QPaintEvent* event) override
    {
        QPushButton::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(UiStyle::colour(UiStyle::mutedText));
        const QPointF centre(width() - leadButtonArrowWidth / 2.0, height() / 2.0 + 1);
        const QPointF corners[] = {centre + QPointF(-4, -2.5), centre + QPointF(4, -2.5),
                                   centre + QPointF(0, 2.5)};
        painter.drawPolygon(corners, 3);
    }
};

// A menu of check items that stays open while its items are checked with the mouse or the Space key, so
// that several can be chosen at once; Enter checks the item and closes the menu, Escape closes it.
class CheckItemMenu : public QMenu
{
public:
    using QMenu::QMenu;

protected:
    // Triggering a checkable item without calling QMenu's handler toggles it and leaves the menu
    // open. Separators and disabled or plain items go to QMenu, which closes the menu.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QAction* action = actionAt(event->position().toPoint());
        if (action && action->isCheckable() && action->isEnabled()) {
            action->trigger();
            return;
        }
        QMenu::mouseReleaseEvent(event);
    }
    // Space on a checkable, enabled item toggles it in place; every other key, Enter and Escape
    // included, goes to QMenu's own handling.
    void keyPressEvent(QKeyEvent* event) override
    {
        QAction* action = activeAction();
        if (event->key() == Qt::Key_Space && action && action->isCheckable() && action->isEnabled()) {
            action->trigger();
            return;
        }
        QMenu::keyPressEvent(event);
    }
};

} // namespace

SettingsPage::SettingsPage(QWidget* mainWindow, QWidget* parent) : QWidget(parent), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("页面_功能设置"));
    setAttribute(Qt::WA_StyledBackground);
    resize(pageWidth, pageHeight);
    UiStyle::stylePage(this);

    // Both panels span the page less a margin on each side. The push panel starts a margin below
    // the general one and runs down to one margin above the page's bottom.
    const int panelWidth = pageWidth - 2 * margin;
    m_generalPanel = createPanel(QStringLiteral("图片框EX25"),
                                 QRect(margin, margin, panelWidth, generalPanelHeight), this);
    m_generalTitle = createPanelTitle(QStringLiteral("标签EX22"), QStringLiteral("常规设置"), m_generalPanel);
    const int pushTop = margin + generalPanelHeight + margin;
    m_pushPanel = createPanel(QStringLiteral("图片框EX26"),
                              QRect(margin, pushTop, panelWidth, pageHeight - pushTop - margin), this);
    m_pushTitle = createPanelTitle(QStringLiteral("标签EX20"), QStringLiteral("微信推送"), m_pushPanel);

    // The trim timer is built before the switch rows because the memory-trim row's effect starts
    // and stops it; it is not started here.
    m_trimTimer = new QTimer(this);
    m_trimTimer->setObjectName(QStringLiteral("时钟_内存优化"));
    m_trimTimer->setInterval(trimIntervalMs);
    // Fires to whole-second accuracy, which is enough for a periodic trim.
    m_trimTimer->setTimerType(Qt::VeryCoarseTimer);
    connect(m_trimTimer, &QTimer::timeout, this, [] { MemoryTrim::releaseFreedMemory(); });

    // The endpoint row comes first in the push panel, so that Tab reaches it before the push switches.
    buildEndpointRow();
    // buildSwitches must run before setTabOrder below and before anything calls
    // applyStoredSettings, because both use the members it fills.
    buildSwitches();
    buildSubscriptionRow();
    buildLeadTimeRow();
    // Tab: the subscription row after the general panel's switches, before the push panel's.
    setTabOrder(m_autoUpdateSwitch, m_copySubscriptionButton);
}

// Each row names the member that receives its switch, the object names, the caption, the setting,
// the panel, column and row, the effect, and the two toasts.
void SettingsPage::buildSwitches()
{
    using namespace SettingsStore;
    // The general panel's left column top to bottom, then its right column, then the push panel: the
    // order Tab walks through them.
    m_rows = {
        {&SettingsPage::m_stayOnTopSwitch, QStringLiteral("滑动按钮EX_置于顶层"),
         QStringLiteral("标签EX_后台运行1"), QStringLiteral("置于顶层"), Setting::置于顶层, Panel::General, 0,
         0, [this](bool on) { setStaysOnTop(on); }, QStringLiteral("已设置窗口置于顶层！"),
         QStringLiteral("已关闭窗口置于顶层！")},
        // The key is written before the entry is touched; the toast confirms the state either way.
        {&SettingsPage::m_autostartSwitch, QStringLiteral("滑动按钮EX_开机启动"),
         QStringLiteral("标签EX_开启自启"), QStringLiteral("开机启动Vantrel"), Setting::开机启动,
         Panel::General, 0, 1, [](bool on) { on ? Autostart::enable() : Autostart::disable(); },
         QStringLiteral("已设置开机自动启动Vantrel！"), QStringLiteral("已关闭开机自动启动Vantrel！")},
        // Read at the next start only.
        {&SettingsPage::m_backgroundRunSwitch,
         QStringLiteral("滑动按钮EX_后台运行"),
         QStringLiteral("标签EX_后台运行"),
         QStringLiteral("启动后默认后台运行"),
         Setting::后台运行,
         Panel::General,
         0,
         2,
         {},
         QStringLiteral("已设置启动后默认后台运行！"),
         QStringLiteral("已关闭启动后默认后台运行！")},
        {&SettingsPage::m_desktopReminderSwitch, QStringLiteral("滑动按钮EX_桌面提醒"),
         QStringLiteral("标签EX_桌面提醒"), QStringLiteral("桌面提醒"), Setting::桌面提醒, Panel::General, 0,
         3, [this](bool on) { emit desktopRemindersChanged(on); }, QStringLiteral("已开启桌面提醒！"),
         QStringLiteral("已关闭桌面提醒！")},
        {&SettingsPage::m_memoryTrimSwitch, QStringLiteral("滑动按钮EX_内存优化"),
         QStringLiteral("标签EX_内存优化"), QStringLiteral("周期自动优化内存"), Setting::内存优化,
         Panel::General, 1, 0, [this](bool on) { on ? startTrimTimer() : stopTrimTimer(); },
         QStringLiteral("已设置周期自动优化内存！"), QStringLiteral("已关闭周期自动优化内存！")},
        {&SettingsPage::m_pageAnimationSwitch, QStringLiteral("滑动按钮EX_切换动画"),
         QStringLiteral("标签EX_切换动画"), QStringLiteral("列表切换动画"), Setting::切换动画, Panel::General,
         1, 1, [this](bool on) { emit pageAnimationChanged(on); }, QStringLiteral("已开启列表切换动画！"),
         QStringLiteral("已关闭列表切换动画！")},
        {&SettingsPage::m_autoUpdateSwitch, QStringLiteral("滑动按钮EX_自动更新"),
         QStringLiteral("标签EX_后台运行2"), QStringLiteral("有更新时自动更新"), Setting::自动更新,
         Panel::General, 1, 2, [this](bool on) { emit autoUpdateChanged(on); },
         QStringLiteral("已开启有更新时自动更新！"), QStringLiteral("已关闭有更新时自动更新！")},
        {&SettingsPage::m_newVersionPushSwitch, QStringLiteral("滑动按钮EX_新版本通知"),
         QStringLiteral("标签EX_新版本通知"), QStringLiteral("新版本通知"), Setting::新版本通知, Panel::Push,
         0, 0, [this](bool on) { emit newVersionPushChanged(on); },
         QStringLiteral("已开启微信推送-新版本通知！"), QStringLiteral("已关闭微信推送-新版本通知！")},
        {&SettingsPage::m_remindOnceSwitch, QStringLiteral("滑动按钮EX_只提醒一次"),
         QStringLiteral("标签EX_只提醒一次"), QStringLiteral("只提醒一次"), Setting::只提醒一次, Panel::Push,
         1, 0, [this](bool on) { emit remindOnceChanged(on); }, QStringLiteral("已开启微信推送-只提醒一次！"),
         QStringLiteral("已关闭微信推送-只提醒一次！")},
        {&SettingsPage::m_registrationReminderSwitch, QStringLiteral("滑动按钮EX_报名通知"),
         QStringLiteral("标签EX_报名通知"), QStringLiteral("赛事报名通知"), Setting::报名通知, Panel::Push, 0,
         1, [this](bool on) { emit registrationReminderChanged(on); },
         QStringLiteral("已开启微信推送-报名通知！"), QStringLiteral("已关闭微信推送-报名通知！")},
        {&SettingsPage::m_competitionReminderSwitch, QStringLiteral("滑动按钮EX_比赛通知"),
         QStringLiteral("标签EX_比赛通知"), QStringLiteral("赛事比赛通知"), Setting::比赛通知, Panel::Push, 1,
         1, [this](bool on) { emit competitionReminderChanged(on); },
         QStringLiteral("已开启微信推送-比赛通知！"), QStringLiteral("已关闭微信推送-比赛通知！")},
    };
    // Stores each new switch in its member through the pointer to member, so applyStoredSettings
    // and the Tab order can reach it by name.
    for (const SwitchRow& row : m_rows)
        this->*(row.member) = addSwitch(row);
}

SwitchButton* SettingsPage::addSwitch(const SwitchRow& row)
{
    // Worked example: the remind-once row (Push, column 1, row 0) lands at x 500, y 140; the
    // autostart row (General, column 0, row 1) lands at x 32, y 76 + 52 = 128.
    QFrame* panel = row.panel == Panel::General ? m_generalPanel : m_pushPanel;
    const int left = columnLeft[row.column];
    const int top = (row.panel == Panel::General ? firstRowTop : pushSwitchTop) + row.row * rowPitch;
    auto* label = new QLabel(row.caption, panel);
    label->setObjectName(row.labelName);
    label->setFont(UiStyle::pixelFont(14));
    // The label stops 16 px short of the switch, which is placed so that its right edge meets the
    // column's right edge.
    label->setGeometry(left, top, columnWidth - SwitchButton::trackWidth - 16, SwitchButton::trackHeight);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* button = new SwitchButton(row.name, panel);
    button->move(left + columnWidth - SwitchButton::trackWidth, top);
    button->setLabel(label);
    // Every way of turning the switch ends in `clicked`, after the button has flipped: its state is the
    // new one.
    connect(button, &QAbstractButton::clicked, this, [this, &row](bool on) { switchTurned(row, on); });
    return button;
}

void SettingsPage::switchTurned(const SwitchRow& row, bool on)
{
    // The value is stored before the effect runs, the order the autostart row's comment relies on.
    // A row without an effect, such as background run, only stores.
    SettingsStore::write(row.setting, on);
    if (row.apply)
        row.apply(on);
    // The toast names the state the switch now has, whatever the effect achieved.
    showSuccessToast(m_mainWindow, on ? row.onToast : row.offToast);
}

// Copies stored values onto the switches and emits the change signals that carry them to
// listeners. switchTurned, which writes and toasts, listens to clicked.
void SettingsPage::applyStoredSettings()
{
    using namespace SettingsStore;
    const bool stayOnTop = read(Setting::置于顶层);
    // Stay-on-top is applied to the main window as well as shown. For autostart below, only the
    // switch follows the setting and the entry itself is left as it is.
    setStaysOnTop(stayOnTop);
    m_stayOnTopSwitch->setChecked(stayOnTop);

    m_autostartSwitch->setChecked(read(Setting::开机启动));

    const bool autoUpdate = read(Setting::自动更新);
    emit autoUpdateChanged(autoUpdate);
    m_autoUpdateSwitch->setChecked(autoUpdate);

    const bool trimming = read(Setting::内存优化);
    // The timer and the switch follow the setting together, so isTrimming() matches the switch
    // once this returns.
    if (trimming) {
        startTrimTimer();
        m_memoryTrimSwitch->setChecked(true);
    } else {
        m_memoryTrimSwitch->setChecked(false);
        stopTrimTimer();
    }

    const bool pageAnimation = read(Setting::切换动画);
    emit pageAnimationChanged(pageAnimation);
    m_pageAnimationSwitch->setChecked(pageAnimation);

    const bool desktopReminders = read(Setting::桌面提醒);
    emit desktopRemindersChanged(desktopReminders);
    m_desktopReminderSwitch->setChecked(desktopReminders);
    // Recomputes the subscription path label from AppPaths.
    showSubscriptionPath();

    m_endpointEdit->setText(read(Setting::接口));

    const bool remindOnce = read(Setting::只提醒一次);
    emit remindOnceChanged(remindOnce);
    m_remindOnceSwitch->setChecked(remindOnce);
    // Re-reads the stored lead times and redraws the lead buttons and their check marks.
    showLeadTimes();

    // The push switches are not restored: every run begins with the three pushes off.
    m_newVersionPushSwitch->setChecked(false);
    m_registrationReminderSwitch->setChecked(false);
    m_competitionReminderSwitch->setChecked(false);
}

// The value comes from the caller, not from the store, and only the switch changes; the
// background-run row has no effect of its own.
void SettingsPage::showBackgroundStart(bool backgroundStart)
{
    m_backgroundRunSwitch->setChecked(backgroundStart);
}

// Answers from the timer itself, so it reports what is running, not what the stored setting says.
bool SettingsPage::isTrimming() const
{
    return m_trimTimer->isActive();
}

void SettingsPage::setStaysOnTop(bool on)
{
    // Acts on the main window, not on this page.
    setWindowStaysOnTop(m_mainWindow, on);
}

void SettingsPage::startTrimTimer()
{
    m_trimTimer->start(); // a running timer starts a fresh period
}

void SettingsPage::stopTrimTimer()
{
    m_trimTimer->stop();
}

void SettingsPage::buildEndpointRow()
{
    const int right = columnLeft[1] + columnWidth;
    m_endpointLabel = new QLabel(QStringLiteral("接口"), m_pushPanel);
    m_endpointLabel->setObjectName(QStringLiteral("标签EX_接口"));
    m_endpointLabel->setFont(UiStyle::pixelFont(14));
    m_endpointLabel->setGeometry(columnLeft[0], endpointTop, endpointLabelWidth, endpointHeight);
    m_endpointLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Worked layout: the right edge is 928 and the help button starts at 848. The test button is
    // at 848 − 12 − 96 = 740 and the save button at 740 − 12 − 72 = 656. The edit runs from 32 +
    // 40 + 8 = 80 and is 656 − 12 − 80 = 564 px wide.
    const int helpLeft = right - helpButtonWidth;
    const int testLeft = helpLeft - buttonGap - testButtonWidth;
    const int saveLeft = testLeft - buttonGap - saveButtonWidth;
    const int editLeft = columnLeft[0] + endpointLabelWidth + 8;

    m_endpointEdit = new QLineEdit(m_pushPanel);
    m_endpointEdit->setObjectName(QStringLiteral("编辑框EX_接口"));
    m_endpointEdit->setAccessibleName(QStringLiteral("接口"));
    m_endpointEdit->setFont(UiStyle::pixelFont(13));
    m_endpointEdit->setGeometry(editLeft, endpointTop, saveLeft - buttonGap - editLeft, endpointHeight);
    // Caps how much can be typed or pasted; saveEndpoint and testEndpoint read the text as it is.
    m_endpointEdit->setMaxLength(maxEndpointLength);
    m_endpointEdit->setStyleSheet(
        QStringLiteral(
            "QLineEdit { background: %1; border: 1px solid %2; border-radius: 6px; padding: 0 8px; "
            "color: %3; } QLineEdit:focus { border-color: %4; }")
            .arg(UiStyle::styleSheetColour(UiStyle::windowBackground),
                 UiStyle::styleSheetColour(UiStyle::border), UiStyle::styleSheetColour(UiStyle::text),
                 UiStyle::styleSheetColour(UiStyle::accent)));
    // Links the label to the edit, so the label names the edit and passes focus to it.
    m_endpointLabel->setBuddy(m_endpointEdit);

    m_saveEndpointButton = UiStyle::createAccentButton(QStringLiteral("按钮EX_微信推送_保存"),
                                                       QStringLiteral("保存"), m_pushPanel);
    m_saveEndpointButton->setFont(UiStyle::pixelFont(13));
    m_saveEndpointButton->setGeometry(saveLeft, endpointTop, saveButtonWidth, endpointHeight);
    connect(m_saveEndpointButton, &QAbstractButton::clicked, this, &SettingsPage::saveEndpoint);

    m_testEndpointButton = new QPushButton(QStringLiteral("测试接口"), m_pushPanel);
    m_testEndpointButton->setObjectName(QStringLiteral("按钮EX_微信推送_测试接口"));
    m_testEndpointButton->setAccessibleName(QStringLiteral("测试接口"));
    m_testEndpointButton->setFont(UiStyle::pixelFont(13));
    m_testEndpointButton->setCursor(Qt::PointingHandCursor);
    // Like styleAsPlainButton, but without its 8 px side padding, which leaves the 96 px button's
    // caption more room.
    m_testEndpointButton->setStyleSheet(
        UiStyle::buttonStyleSheet(UiStyle::windowBackground, UiStyle::hoverBackground,
                                  UiStyle::pressedBackground, UiStyle::border, UiStyle::text) +
        QStringLiteral(" QPushButton { border-radius: 6px; }"));
    m_testEndpointButton->setGeometry(testLeft, endpointTop, testButtonWidth, endpointHeight);
    connect(m_testEndpointButton, &QAbstractButton::clicked, this, &SettingsPage::testEndpoint);

    // "查看帮助" has no action, so it is shown as plain muted text that takes no click and no focus.
    m_pushHelpButton = new QPushButton(QStringLiteral("查看帮助"), m_pushPanel);
    m_pushHelpButton->setObjectName(QStringLiteral("按钮EX_微信推送_查看帮助"));
    m_pushHelpButton->setAccessibleName(QStringLiteral("查看帮助"));
    m_pushHelpButton->setFont(UiStyle::pixelFont(13));
    m_pushHelpButton->setFlat(true);
    m_pushHelpButton->setEnabled(false);
    m_pushHelpButton->setFocusPolicy(Qt::NoFocus);
    m_pushHelpButton->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; border: none; color: %1; }")
            .arg(UiStyle::styleSheetColour(UiStyle::mutedText)));
    m_pushHelpButton->setGeometry(helpLeft, endpointTop, helpButtonWidth, endpointHeight);
}

void SettingsPage::saveEndpoint()
{
    const QString endpoint = m_endpointEdit->text();
    // Only the empty string is refused; text made of spaces alone is stored as it stands.
    if (endpoint.isEmpty()) {
        showErrorToast(m_mainWindow, QStringLiteral("请输入您的接口信息！"));
        return;
    }
    // A write that did not reach the disk is not reported as saved.
    if (SettingsStore::write(SettingsStore::Setting::接口, endpoint))
        showSuccessToast(m_mainWindow, QStringLiteral("接口信息保存成功！"));
    else
        showErrorToast(m_mainWindow, QStringLiteral("接口信息保存失败！"));
}

void SettingsPage::testEndpoint()
{
    if (m_testingEndpoint)
        return; // a test push is already on its way
    // Cleared only in the completion handler below, so further clicks are ignored until the test's
    // result arrives.
    m_testingEndpoint = true;
    // The text as typed, saved or not; the push goes out on a worker while the window works on.
    runInBackground(
        this, QStringLiteral("testPush"),
        [endpoint = m_endpointEdit->text()] {
            // `endpoint` is a copy taken at the click, so edits made while the push is under way
            // do not reach it.
            return PushClient::send(endpoint, testPushTitle, testPushContent);
        },
        [this](bool accepted) {
            // Runs with the result of the work above. Clearing the flag first lets a new test
            // start whatever the outcome.
            m_testingEndpoint = false;
            if (accepted)
                showSuccessToast(m_mainWindow, QStringLiteral("微信推送测试成功！"));
            else
                showErrorToast(m_mainWindow, QStringLiteral("微信推送测试失败！"));
        });
}

void SettingsPage::buildSubscriptionRow()
{
    const int left = columnLeft[1];
    // Row 3 of the general panel, at y 76 + 3 × 52 = 232: the right column's slot below the
    // auto-update switch.
    const int top = firstRowTop + subscriptionRow * rowPitch;
    const int rowCentre = top + SwitchButton::trackHeight / 2;
    m_subscriptionLabel = new QLabel(QStringLiteral("订阅日历"), m_generalPanel);
    m_subscriptionLabel->setObjectName(QStringLiteral("标签EX_订阅日历"));
    m_subscriptionLabel->setFont(UiStyle::pixelFont(14));
    m_subscriptionLabel->setGeometry(left, top, subscriptionLabelWidth, SwitchButton::trackHeight);
    m_subscriptionLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    const int copyLeft = left + columnWidth - copyButtonWidth;
    m_copySubscriptionButton =
        createPlainButton(QStringLiteral("按钮EX_复制订阅日历"), QStringLiteral("复制"), m_generalPanel);
    m_copySubscriptionButton->setAccessibleName(QStringLiteral("复制"));
    m_copySubscriptionButton->setAccessibleDescription(QStringLiteral("复制订阅日历文件的路径"));
    // Centred on the row: the 28 px button's top is the row's centre minus 14.
    m_copySubscriptionButton->setGeometry(copyLeft, rowCentre - smallButtonHeight / 2, copyButtonWidth,
                                          smallButtonHeight);
    connect(m_copySubscriptionButton, &QAbstractButton::clicked, this, &SettingsPage::copySubscriptionPath);

    // The path as a value: shortened in the middle when it is too long, whole in its tool tip and for
    // assistive technology, and selectable.
    const int pathLeft = left + subscriptionLabelWidth + 8;
    m_subscriptionPathLabel = new QLabel(m_generalPanel);
    m_subscriptionPathLabel->setObjectName(QStringLiteral("标签EX_订阅日历路径"));
    m_subscriptionPathLabel->setFont(UiStyle::pixelFont(12));
    UiStyle::setTextColour(m_subscriptionPathLabel, UiStyle::mutedText);
    // Fills the gap between label and button. The copy button starts at 500 + 428 − 56 = 872, so
    // the label runs from 500 + 64 + 8 = 572 to 872 − 8, which is 292 px.
    m_subscriptionPathLabel->setGeometry(pathLeft, top, copyLeft - 8 - pathLeft, SwitchButton::trackHeight);
    m_subscriptionPathLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_subscriptionPathLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The label hands focus to the copy button.
    m_subscriptionLabel->setBuddy(m_copySubscriptionButton);
    showSubscriptionPath();
}

void SettingsPage::showSubscriptionPath()
{
    // Built from AppPaths each time with native separators, the same expression that
    // copySubscriptionPath uses.
    const QString path = QDir::toNativeSeparators(AppPaths::dataFile(QStringLiteral("vantrel.ics")));
    const QFontMetrics metrics(m_subscriptionPathLabel->font());
    // The elided text's own measure may come out a pixel wider than the width it was elided to (the
    // ellipsis joins two runs of text): narrow until the whole text fits.
    const int room = m_subscriptionPathLabel->width();
    QString shown = metrics.elidedText(path, Qt::ElideMiddle, room);
    // Steps one pixel narrower at a time and stops at 1 px. With room 292, a result measured at
    // 293 is elided again to 291, then 290, and so on until it fits.
    for (int narrower = room - 1; narrower > 0 && metrics.horizontalAdvance(shown) > room; --narrower)
        shown = metrics.elidedText(path, Qt::ElideMiddle, narrower);
    m_subscriptionPathLabel->setText(shown);
    m_subscriptionPathLabel->setToolTip(path);
    m_subscriptionPathLabel->setAccessibleName(path);
}

void SettingsPage::copySubscriptionPath()
{
    // Copies the full path built afresh, not the label's text, which may be elided.
    QGuiApplication::clipboard()->setText(
        QDir::toNativeSeparators(AppPaths::dataFile(QStringLiteral("vantrel.ics"))));
    showSuccessToast(m_mainWindow, QStringLiteral("已复制到剪辑版！"));
}

void SettingsPage::buildLeadTimeRow()
{
    // Row 2 of the push panel, at y 140 + 2 × 52 = 244, under both push switch rows.
    const int top = pushSwitchTop + leadTimeRow * rowPitch;
    const int rowCentre = top + SwitchButton::trackHeight / 2;
    m_leadTimeLabel = new QLabel(QStringLiteral("提前提醒"), m_pushPanel);
    m_leadTimeLabel->setObjectName(QStringLiteral("标签EX_提前提醒"));
    m_leadTimeLabel->setFont(UiStyle::pixelFont(14));
    m_leadTimeLabel->setGeometry(columnLeft[0], top, leadTimeLabelWidth, SwitchButton::trackHeight);
    m_leadTimeLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_leadTimeLabel->setToolTip(QStringLiteral("只提醒一次时的微信推送和桌面提醒，在这些时间提前提醒"));

    const int firstLeft = columnLeft[0] + leadTimeLabelWidth + 8;
    const int right = columnLeft[1] + columnWidth;
    // The buttons share the width from 32 + 60 + 8 = 100 to 928, less the gaps. For example, with
    // three times each gets (828 − 16) / 3 = 270 px, and the integer division leaves up to count −
    // 1 px unused at the right.
    const int buttonWidth =
        (right - firstLeft - (EventTimes::count - 1) * leadTimeButtonGap) / EventTimes::count;
    for (int timeIndex = 0; timeIndex < EventTimes::count; ++timeIndex) {
        const QString time = EventTimes::key(timeIndex);
        QPushButton* button = new DropDownButton(m_pushPanel);
        button->setObjectName(QStringLiteral("按钮EX_提前提醒_") + time);
        // The plain style comes first. A smaller font and extra rules are then appended to its
        // sheet: left-aligned text and 20 px right padding for the arrow.
        styleAsPlainButton(button);
        button->setFont(UiStyle::pixelFont(12));
        button->setStyleSheet(button->styleSheet() +
                              QStringLiteral(" QPushButton { text-align: left; padding: 0 %1px 0 8px; }")
                                  .arg(leadButtonArrowWidth));
        button->setGeometry(firstLeft + timeIndex * (buttonWidth + leadTimeButtonGap),
                            rowCentre - smallButtonHeight / 2, buttonWidth, smallButtonHeight);
        // Parented to the button, so it is destroyed with it; there is one menu per event time.
        auto* menu = new CheckItemMenu(button);
        menu->setObjectName(QStringLiteral("菜单_提前提醒_") + time);
        menu->setTitle(time + QStringLiteral("提前提醒"));
        for (const int minutes : ReminderLeads::offered) {
            QAction* action = menu->addAction(QStringLiteral("提前") + ReminderLeads::describe(minutes));
            action->setCheckable(true);
            // The minute count in the action's data is what showLeadTimes matches against the
            // stored leads.
            action->setData(minutes);
            // `triggered` comes from the user only (a click, a key, an accessible press), never from
            // showLeadTimes() setting the check marks.
            connect(action, &QAction::triggered, this,
                    [this, timeIndex, minutes](bool on) { leadTurned(timeIndex, minutes, on); });
            // m_leadTimeActions[timeIndex] holds the actions in ReminderLeads::offered order and
            // is filled only here.
            m_leadTimeActions[size_t(timeIndex)].append(action);
        }
        // The menu pops up below the button and the handler returns: no event loop of its own waits for it.
        connect(button, &QAbstractButton::clicked, menu,
                [button, menu] { menu->popup(button->mapToGlobal(QPoint(0, button->height() + 2))); });
        // Stored after its menu is filled; showLeadTimes, called below, reads both arrays.
        m_leadTimeButtons[size_t(timeIndex)] = button;
    }
    // The label passes focus to the first lead button.
    m_leadTimeLabel->setBuddy(m_leadTimeButtons[0]);
    showLeadTimes();
}

// Redraws every lead button from ReminderLeads::chosen(): caption, tool tip, accessible name and
// check marks.
void SettingsPage::showLeadTimes()
{
    const auto chosen = ReminderLeads::chosen();
    for (int timeIndex = 0; timeIndex < EventTimes::count; ++timeIndex) {
        const ReminderLeads::Leads& leads = chosen[size_t(timeIndex)];
        QPushButton* button = m_leadTimeButtons[size_t(timeIndex)];
        const QString caption = EventTimes::key(timeIndex) + QStringLiteral("：");
        const QString text = caption + ReminderLeads::describeAll(leads);
        // The button's text is compact, shortened if need be; the whole text is in its tool tip and for
        // assistive technology.
        const int room = button->width() - leadButtonTextInset;
        // The visible text joins the leads with "/" and is elided at the right within the button
        // width less 30 px. The tool tip and accessible name use describeAll's default joining.
        button->setText(QFontMetrics(button->font())
                            .elidedText(caption + ReminderLeads::describeAll(leads, QStringLiteral("/")),
                                        Qt::ElideRight, room));
        button->setToolTip(text);
        button->setAccessibleName(text);
        // Checks each offered minute count found in the stored leads and clears the rest.
        for (QAction* action : std::as_const(m_leadTimeActions[size_t(timeIndex)]))
            action->setChecked(leads.contains(action->data().toInt()));
    }
}

void SettingsPage::leadTurned(int timeIndex, int minutes, bool on)
{
    // Starts from the stored list, not from the menu's check marks, so the change applies to what
    // is saved.
    ReminderLeads::Leads leads = ReminderLeads::parse(SettingsStore::read(ReminderLeads::setting(timeIndex)));
    // Removing and then re-adding avoids duplicates, and a lead turned on goes to the end. For
    // example, leads 60, 15 with 30 turned on give 60, 15, 30; turning 60 off then gives 15, 30.
    leads.removeAll(minutes);
    if (on)
        leads.append(minutes);
    const bool stored = ReminderLeads::store(timeIndex, leads);
    // Redraws from the store whether or not storing worked, so the buttons and check marks show
    // what ReminderLeads::chosen() returns.
    showLeadTimes();
    const QString what = EventTimes::key(timeIndex) + QStringLiteral("前") + ReminderLeads::describe(minutes);
    if (!stored)
        showErrorToast(m_mainWindow, QStringLiteral("提醒时间保存失败！"));
    else
        showSuccessToast(m_mainWindow, (on ? QStringLiteral("已开启") : QStringLiteral("已关闭")) + what +
                                           QStringLiteral("提醒！"));
}

// Used by setStaysOnTop, and through it by applyStoredSettings, on the main window.
void setWindowStaysOnTop(QWidget* window, bool on)
{
    // setWindowFlags() would re-create the native window, which hides it and shows it again elsewhere.
    // The widget's record of its flags and the native window's flags change in place instead; the window
    // system is told through the window's state (on X11 the _NET_WM_STATE_ABOVE request).
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    window->overrideWindowFlags(flags);
    // Before the native window exists, only the widget's recorded flags change.
    if (QWindow* handle = window->windowHandle()) {
        Qt::WindowFlags nativeFlags = handle->flags();
        nativeFlags.setFlag(Qt::WindowStaysOnTopHint, on);
        // Compared first, so a call that changes nothing leaves the native window alone.
        if (nativeFlags != handle->flags())
            handle->setFlags(nativeFlags);
    }
}
