#pragma once

#include "ui/UiPictures.h"
#include "ui/UiStyle.h"
#include "ui/WindowFrame.h"

#include <QPointer>
#include <QRect>
#include <QRgb>
#include <QString>
#include <optional>

class QLabel;
class QPushButton;
class MaskOverlay;

// The captions of the two buttons; the layouts with one button hide the cancel button.
enum class MessageButtons
{
    ConfirmCancel, // "确定" and "取消"
    Confirm,       // "确定"
    YesNo,         // "是" and "否"
    GotIt,         // "我知道了"
    ImperialGotIt, // "朕知道了"
};

enum class MessageTheme
{
    Light,
    Dark,
};

// The colour of the confirm button.
enum class ConfirmButtonStyle
{
    Accent,
    Success,
    Danger,
};

// What covers the owner while the message is open.
enum class MaskMode
{
    None,
    ColourLayer, // a layer in the mask colour
    BlurFilter,  // a dimming filter
};

// What a message window shows and how.
struct MessageWindowParameters
{
    QString title{};
    MessageIcon icon = MessageIcon::Question;
    QString message{}; // may contain line breaks
    MessageButtons buttons = MessageButtons::ConfirmCancel;
    MessageTheme theme = MessageTheme::Light;
    ConfirmButtonStyle confirmStyle = ConfirmButtonStyle::Accent;
    MaskMode maskMode = MaskMode::BlurFilter;
    QRect maskRect{}; // on the owner's frame; all zeros covers the whole owner
    QRgb maskColour = UiStyle::maskTint;
    int blur = 0; // the filter's blur amount is trunc(2 × blur)
};

Q_DECLARE_METATYPE(MessageWindowParameters)

// The program's own modal message box. Open it with showMessageWindow().
class MessageWindow : public FramelessWindow
{
    Q_OBJECT

public:
    static constexpr int designWidth = 430;
    static constexpr int designHeight = 225;
    static constexpr int messageLeft = 108;
    static constexpr int messageTop = 54;
    static constexpr int messageWidth = 285;
    static constexpr int minimumMessageHeight = 100;

    // `result` receives 1 when confirmed, 0 otherwise, when the window is destroyed.
    MessageWindow(const MessageWindowParameters& parameters, QWidget* owner, WindowFrame* ownerFrame,
                  int* result);
    ~MessageWindow() override;

    // The owner's window frame control: its one direct WindowFrame child, or null when it has none or
    // several.
    static WindowFrame* ownerFrame(QWidget* owner);
    // The font of the message and the height a message takes in the 285-pixel-wide message box.
    static QFont messageFont();
    static int measureMessageHeight(const QString& message);

    QLabel* titleLabel() const { return m_titleLabel; }            // 标签EX1
    QLabel* iconPicture() const { return m_iconPicture; }          // 图片框EX1
    QLabel* messageLabel() const { return m_messageLabel; }        // 标签EX2
    QPushButton* confirmButton() const { return m_confirmButton; } // 按钮EX1
    QPushButton* cancelButton() const { return m_cancelButton; }   // 按钮EX2
    QPushButton* closeButton() const { return m_closeButton; }     // 图片按钮EX1
    MaskOverlay* mask() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void confirm();
    void applyTheme(MessageTheme theme, ConfirmButtonStyle confirmStyle);
    void applyButtonLayout(MessageButtons buttons);

    QLabel* m_titleLabel = nullptr;
    QLabel* m_iconPicture = nullptr;
    QLabel* m_messageLabel = nullptr;
    QPushButton* m_confirmButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    int* m_result = nullptr;
    bool m_confirmed = false;
    QPointer<MaskOverlay> m_mask;
};

// Opens MessageWindow modally over `owner` and returns 1 (confirmed: the confirm button or Enter) or 0
// (cancel, ×, Esc, or the owner went away). A preset answer (DialogAnswers, for tests) is returned
// without showing anything. Returns −1 at once, showing nothing, when the owner does not
// carry exactly one window frame control, or when called off the user-interface thread. The call blocks
// while events go on being processed.
int showMessageWindow(QWidget* owner, const MessageWindowParameters& parameters);
