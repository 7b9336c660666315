#include "SettingsPage.h"

#include "Autostart.h"
#include "MemoryTrim.h"
#include "OffThreadCall.h"
#include "PushClient.h"
#include "ReminderScheduler.h"
#include "RuntimeSwitches.h"
#include "SettingsStore.h"
#include "SwitchButton.h"
#include "Toast.h"
#include "UiStyle.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <functional>

namespace {

using UiStyle::pageHeight;
using UiStyle::pageWidth;
constexpr int margin = UiStyle::pageMargin;
constexpr int generalPanelHeight = 226;
constexpr int titleLeft = 24;
constexpr int titleTop = 16;
constexpr int firstRowTop = 76;
constexpr int rowPitch = 52;
constexpr int columnLeft[] = {32, 500};
constexpr int columnWidth = 428;

// The push panel: the endpoint row, then the switches in the general panel's columns.
constexpr int endpointTop = 72;
constexpr int endpointHeight = 32;
constexpr int endpointLabelWidth = 40;
constexpr int buttonGap = 12;
constexpr int saveButtonWidth = 72;
constexpr int testButtonWidth = 96;
constexpr int helpButtonWidth = 80;
constexpr int pushSwitchTop = 140;

const QString testPushTitle = QStringLiteral("【Vantrel】测试消息");
const QString testPushContent = QStringLiteral("Vantrel微信推送测试");

QFrame* createPanel(const QString& objectName, const QRect& geometry, QWidget* parent)
{
    QFrame* panel = UiStyle::createCard(objectName, parent);
    panel->setGeometry(geometry);
    return panel;
}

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

} // namespace

SettingsPage::SettingsPage(QWidget* mainWindow, bool& pageAnimationOn, QWidget* parent)
    : QWidget(parent), m_mainWindow(mainWindow), m_pageAnimationOn(pageAnimationOn)
{
    setObjectName(QStringLiteral("页面_功能设置"));
    setAttribute(Qt::WA_StyledBackground);
    resize(pageWidth, pageHeight);
    UiStyle::stylePage(this);

    const int panelWidth = pageWidth - 2 * margin;
    generalPanel = createPanel(QStringLiteral("图片框EX25"),
                               QRect(margin, margin, panelWidth, generalPanelHeight), this);
    generalTitle = createPanelTitle(QStringLiteral("标签EX22"), QStringLiteral("常规设置"), generalPanel);
    const int pushTop = margin + generalPanelHeight + margin;
    pushPanel = createPanel(QStringLiteral("图片框EX26"),
                            QRect(margin, pushTop, panelWidth, pageHeight - pushTop - margin), this);
    pushTitle = createPanelTitle(QStringLiteral("标签EX20"), QStringLiteral("微信推送"), pushPanel);

    m_trimTimer = new QTimer(this);
    m_trimTimer->setObjectName(QStringLiteral("时钟_内存优化"));
    m_trimTimer->setInterval(trimIntervalMs);
    m_trimTimer->setTimerType(Qt::VeryCoarseTimer);
    connect(m_trimTimer, &QTimer::timeout, this, [] { MemoryTrim::releaseFreedMemory(); });

    buildSwitches();
    buildPushPanel();
}

void SettingsPage::buildSwitches()
{
    using namespace SettingsStore;
    // Left column top to bottom, then the right column: the order Tab walks through them.
    m_rows = {
        {&SettingsPage::stayOnTopSwitch, QStringLiteral("滑动按钮EX_置于顶层"),
         QStringLiteral("标签EX_后台运行1"), QStringLiteral("置于顶层"), Key::置于顶层, 0, 0,
         [this](bool on) { setStaysOnTop(on); }, QStringLiteral("已设置窗口置于顶层！"),
         QStringLiteral("已关闭窗口置于顶层！")},
        // The key is written before the entry is touched; the toast confirms the state either way.
        {&SettingsPage::autostartSwitch, QStringLiteral("滑动按钮EX_开机启动"),
         QStringLiteral("标签EX_开启自启"), QStringLiteral("开机启动Vantrel"), Key::开机启动, 0, 1,
         [](bool on) { on ? Autostart::enable() : Autostart::disable(); },
         QStringLiteral("已设置开机自动启动Vantrel！"), QStringLiteral("已关闭开机自动启动Vantrel！")},
        // Read at the next start only.
        {&SettingsPage::backgroundRunSwitch,
         QStringLiteral("滑动按钮EX_后台运行"),
         QStringLiteral("标签EX_后台运行"),
         QStringLiteral("启动后默认后台运行"),
         Key::后台运行,
         0,
         2,
         {},
         QStringLiteral("已设置启动后默认后台运行！"),
         QStringLiteral("已关闭启动后默认后台运行！")},
        {&SettingsPage::memoryTrimSwitch, QStringLiteral("滑动按钮EX_内存优化"),
         QStringLiteral("标签EX_内存优化"), QStringLiteral("周期自动优化内存"), Key::内存优化, 1, 0,
         [this](bool on) { on ? startTrimTimer() : stopTrimTimer(); },
         QStringLiteral("已设置周期自动优化内存！"), QStringLiteral("已关闭周期自动优化内存！")},
        {&SettingsPage::pageAnimationSwitch, QStringLiteral("滑动按钮EX_切换动画"),
         QStringLiteral("标签EX_切换动画"), QStringLiteral("列表切换动画"), Key::切换动画, 1, 1,
         [this](bool on) { m_pageAnimationOn = on; }, QStringLiteral("已开启列表切换动画！"),
         QStringLiteral("已关闭列表切换动画！")},
        {&SettingsPage::autoUpdateSwitch, QStringLiteral("滑动按钮EX_自动更新"),
         QStringLiteral("标签EX_后台运行2"), QStringLiteral("有更新时自动更新"), Key::自动更新, 1, 2,
         [](bool on) { RuntimeSwitches::autoUpdateOn = on; }, QStringLiteral("已开启有更新时自动更新！"),
         QStringLiteral("已关闭有更新时自动更新！")},
    };
    for (const SwitchRow& row : m_rows)
        this->*(row.member) = addSwitch(row);
}

SwitchButton* SettingsPage::addSwitch(const SwitchRow& row)
{
    const int left = columnLeft[row.column];
    const int top = firstRowTop + row.row * rowPitch;
    auto* label = new QLabel(row.caption, generalPanel);
    label->setObjectName(row.labelName);
    label->setFont(UiStyle::pixelFont(14));
    label->setGeometry(left, top, columnWidth - SwitchButton::trackWidth - 16, SwitchButton::trackHeight);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* button = new SwitchButton(row.name, generalPanel);
    button->move(left + columnWidth - SwitchButton::trackWidth, top);
    button->setLabel(label);
    // `clicked` comes after the button has flipped: its state is the new one.
    connect(button, &QAbstractButton::clicked, this, [this, &row](bool on) { switchClicked(row, on); });
    return button;
}

void SettingsPage::switchClicked(const SwitchRow& row, bool on)
{
    SettingsStore::writeFlag(SettingsStore::Section::常规设置, row.key, on);
    if (row.apply)
        row.apply(on);
    // The toast names the state the switch now has, whatever the effect achieved.
    showSuccessToast(m_mainWindow, on ? row.onToast : row.offToast);
}

void SettingsPage::applyStoredSettings()
{
    using namespace SettingsStore;
    const bool stayOnTop = readFlag(Section::常规设置, Key::置于顶层, false);
    setStaysOnTop(stayOnTop);
    stayOnTopSwitch->setChecked(stayOnTop);

    autostartSwitch->setChecked(readFlag(Section::常规设置, Key::开机启动, false));

    const bool autoUpdate = readFlag(Section::常规设置, Key::自动更新, false);
    RuntimeSwitches::autoUpdateOn = autoUpdate;
    autoUpdateSwitch->setChecked(autoUpdate);

    const bool trimming = readFlag(Section::常规设置, Key::内存优化, false);
    if (trimming) {
        startTrimTimer();
        memoryTrimSwitch->setChecked(true);
    } else {
        memoryTrimSwitch->setChecked(false);
        stopTrimTimer();
    }

    const bool pageAnimation = readFlag(Section::常规设置, Key::切换动画, true);
    m_pageAnimationOn = pageAnimation;
    pageAnimationSwitch->setChecked(pageAnimation);

    endpointEdit->setText(readText(Section::微信推送, Key::接口, QString()));

    // The push switches are not restored: every run begins with the three pushes off.
    newVersionPushSwitch->setChecked(false);
    registrationReminderSwitch->setChecked(false);
    competitionReminderSwitch->setChecked(false);
    RuntimeSwitches::newVersionPushOn = false;
    RuntimeSwitches::registrationReminderOn = false;
    RuntimeSwitches::competitionReminderOn = false;
}

void SettingsPage::showBackgroundStart(bool backgroundStart)
{
    backgroundRunSwitch->setChecked(backgroundStart);
}

bool SettingsPage::isTrimming() const
{
    return m_trimTimer->isActive();
}

void SettingsPage::setStaysOnTop(bool on)
{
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

void SettingsPage::buildPushPanel()
{
    const int right = columnLeft[1] + columnWidth;
    endpointLabel = new QLabel(QStringLiteral("接口"), pushPanel);
    endpointLabel->setObjectName(QStringLiteral("标签EX_接口"));
    endpointLabel->setFont(UiStyle::pixelFont(14));
    endpointLabel->setGeometry(columnLeft[0], endpointTop, endpointLabelWidth, endpointHeight);
    endpointLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    const int helpLeft = right - helpButtonWidth;
    const int testLeft = helpLeft - buttonGap - testButtonWidth;
    const int saveLeft = testLeft - buttonGap - saveButtonWidth;
    const int editLeft = columnLeft[0] + endpointLabelWidth + 8;

    endpointEdit = new QLineEdit(pushPanel);
    endpointEdit->setObjectName(QStringLiteral("编辑框EX_接口"));
    endpointEdit->setAccessibleName(QStringLiteral("接口"));
    endpointEdit->setFont(UiStyle::pixelFont(13));
    endpointEdit->setGeometry(editLeft, endpointTop, saveLeft - buttonGap - editLeft, endpointHeight);
    endpointEdit->setMaxLength(maxEndpointLength);
    endpointEdit->setStyleSheet(
        QStringLiteral(
            "QLineEdit { background: %1; border: 1px solid %2; border-radius: 6px; padding: 0 8px; "
            "color: %3; } QLineEdit:focus { border-color: %4; }")
            .arg(UiStyle::styleSheetColour(UiStyle::windowBackground),
                 UiStyle::styleSheetColour(UiStyle::border), UiStyle::styleSheetColour(UiStyle::text),
                 UiStyle::styleSheetColour(UiStyle::accent)));
    endpointLabel->setBuddy(endpointEdit);

    saveEndpointButton = UiStyle::createAccentButton(QStringLiteral("按钮EX_微信推送_保存"),
                                                     QStringLiteral("保存"), pushPanel);
    saveEndpointButton->setFont(UiStyle::pixelFont(13));
    saveEndpointButton->setGeometry(saveLeft, endpointTop, saveButtonWidth, endpointHeight);
    connect(saveEndpointButton, &QAbstractButton::clicked, this, &SettingsPage::saveEndpoint);

    testEndpointButton = new QPushButton(QStringLiteral("测试接口"), pushPanel);
    testEndpointButton->setObjectName(QStringLiteral("按钮EX_微信推送_测试接口"));
    testEndpointButton->setAccessibleName(QStringLiteral("测试接口"));
    testEndpointButton->setFont(UiStyle::pixelFont(13));
    testEndpointButton->setCursor(Qt::PointingHandCursor);
    testEndpointButton->setStyleSheet(
        UiStyle::buttonStyleSheet(UiStyle::windowBackground, UiStyle::hoverBackground,
                                  UiStyle::pressedBackground, UiStyle::border, UiStyle::text) +
        QStringLiteral(" QPushButton { border-radius: 6px; }"));
    testEndpointButton->setGeometry(testLeft, endpointTop, testButtonWidth, endpointHeight);
    connect(testEndpointButton, &QAbstractButton::clicked, this, &SettingsPage::testEndpoint);

    // "查看帮助" has no action, so it is shown as plain muted text that takes no click and no focus.
    pushHelpButton = new QPushButton(QStringLiteral("查看帮助"), pushPanel);
    pushHelpButton->setObjectName(QStringLiteral("按钮EX_微信推送_查看帮助"));
    pushHelpButton->setAccessibleName(QStringLiteral("查看帮助"));
    pushHelpButton->setFont(UiStyle::pixelFont(13));
    pushHelpButton->setFlat(true);
    pushHelpButton->setEnabled(false);
    pushHelpButton->setFocusPolicy(Qt::NoFocus);
    pushHelpButton->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; border: none; color: %1; }")
            .arg(UiStyle::styleSheetColour(UiStyle::mutedText)));
    pushHelpButton->setGeometry(helpLeft, endpointTop, helpButtonWidth, endpointHeight);

    using namespace SettingsStore;
    newVersionPushSwitch =
        addPushSwitch(QStringLiteral("滑动按钮EX_新版本通知"), QStringLiteral("标签EX_新版本通知"),
                      QStringLiteral("新版本通知"), 0, 0);
    connect(newVersionPushSwitch, &QAbstractButton::clicked, this, [this](bool on) {
        writeFlag(Section::微信推送, Key::新版本通知, on);
        RuntimeSwitches::newVersionPushOn = on;
        showSuccessToast(m_mainWindow, on ? QStringLiteral("已开启微信推送-新版本通知！")
                                          : QStringLiteral("已关闭微信推送-新版本通知！"));
    });
    registrationReminderSwitch =
        addPushSwitch(QStringLiteral("滑动按钮EX_报名通知"), QStringLiteral("标签EX_报名通知"),
                      QStringLiteral("赛事报名通知"), 0, 1);
    connect(registrationReminderSwitch, &QAbstractButton::clicked, this, [this](bool on) {
        writeFlag(Section::微信推送, Key::报名通知, on);
        setReminderOn(ReminderKind::Registration, on);
        showSuccessToast(m_mainWindow, on ? QStringLiteral("已开启微信推送-报名通知！")
                                          : QStringLiteral("已关闭微信推送-报名通知！"));
    });
    competitionReminderSwitch =
        addPushSwitch(QStringLiteral("滑动按钮EX_比赛通知"), QStringLiteral("标签EX_比赛通知"),
                      QStringLiteral("赛事比赛通知"), 1, 1);
    connect(competitionReminderSwitch, &QAbstractButton::clicked, this, [this](bool on) {
        writeFlag(Section::微信推送, Key::比赛通知, on);
        setReminderOn(ReminderKind::Competition, on);
        showSuccessToast(m_mainWindow, on ? QStringLiteral("已开启微信推送-比赛通知！")
                                          : QStringLiteral("已关闭微信推送-比赛通知！"));
    });
}

SwitchButton* SettingsPage::addPushSwitch(const QString& name, const QString& labelName,
                                          const QString& caption, int column, int row)
{
    const int left = columnLeft[column];
    const int top = pushSwitchTop + row * rowPitch;
    auto* label = new QLabel(caption, pushPanel);
    label->setObjectName(labelName);
    label->setFont(UiStyle::pixelFont(14));
    label->setGeometry(left, top, columnWidth - SwitchButton::trackWidth - 16, SwitchButton::trackHeight);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* button = new SwitchButton(name, pushPanel);
    button->move(left + columnWidth - SwitchButton::trackWidth, top);
    button->setLabel(label);
    return button;
}

void SettingsPage::setReminderScheduler(ReminderScheduler* scheduler)
{
    m_reminderScheduler = scheduler;
}

void SettingsPage::setReminderOn(ReminderKind kind, bool on)
{
    if (m_reminderScheduler)
        m_reminderScheduler->setReminderOn(kind, on);
    else
        ReminderScheduler::flag(kind) = on;
}

void SettingsPage::saveEndpoint()
{
    const QString endpoint = endpointEdit->text();
    if (endpoint.isEmpty()) {
        showErrorToast(m_mainWindow, QStringLiteral("请输入您的接口信息！"));
        return;
    }
    // A write that did not reach the disk is not reported as saved.
    if (SettingsStore::writeText(SettingsStore::Section::微信推送, SettingsStore::Key::接口, endpoint))
        showSuccessToast(m_mainWindow, QStringLiteral("接口信息保存成功！"));
    else
        showErrorToast(m_mainWindow, QStringLiteral("接口信息保存失败！"));
}

void SettingsPage::testEndpoint()
{
    if (m_testingEndpoint)
        return; // a test push is already on its way
    m_testingEndpoint = true;
    // The text as typed, saved or not.
    const QString endpoint = endpointEdit->text();
    // The wait processes events: the page may be destroyed meanwhile (the program exits).
    const QPointer<SettingsPage> self(this);
    const bool accepted =
        callOffThread([endpoint] { return PushClient::send(endpoint, testPushTitle, testPushContent); });
    if (!self)
        return;
    m_testingEndpoint = false;
    if (accepted)
        showSuccessToast(m_mainWindow, QStringLiteral("微信推送测试成功！"));
    else
        showErrorToast(m_mainWindow, QStringLiteral("微信推送测试失败！"));
}

void setWindowStaysOnTop(QWidget* window, bool on)
{
    // setWindowFlags() would re-create the native window, which hides it and shows it again elsewhere.
    // The widget's record of its flags and the native window's flags change in place instead; the window
    // system is told through the window's state (on X11 the _NET_WM_STATE_ABOVE request).
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    window->overrideWindowFlags(flags);
    if (QWindow* handle = window->windowHandle()) {
        Qt::WindowFlags nativeFlags = handle->flags();
        nativeFlags.setFlag(Qt::WindowStaysOnTopHint, on);
        if (nativeFlags != handle->flags())
            handle->setFlags(nativeFlags);
    }
}
