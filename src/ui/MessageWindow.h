#pragma once

#include "WindowFrame.h"

#include <QPointer>
#include <QRect>
#include <QRgb>
#include <QString>
#include <optional>

class QLabel;
class QPushButton;
class MaskOverlay;

// What a message window shows and how.
struct MessageWindowParameters
{
    QString title;
    int icon = 0;         // 0 question, 1 information, 2 success, 3 warning, 4 error
    QString message;      // may contain line breaks
    int buttonLayout = 0; // 0 确定/取消, 1 确定, 2 是/否, 3 我知道了, 4 朕知道了
    int theme = 0;        // 0 light, 1 dark
    int confirmStyle = 0; // 0 blue, 1 green, 2 red
    int maskMode = 2;     // 2 dimming filter over the owner, 1 a layer in the mask colour, others none
    QRect maskRect;       // on the owner's frame; all zeros covers the whole owner
    QRgb maskColor = 0x32000000;
    int blur = 0; // the filter's blur amount is trunc(2 × blur)
};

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

    // When set, showMessageWindow answers with this value at once and shows nothing (a bad owner still
    // gives −1). lastShownForTesting() holds the parameters of the last window asked for.
    static void setPresetAnswerForTesting(std::optional<int> answer);
    static std::optional<int> presetAnswerForTesting();
    static std::optional<MessageWindowParameters> lastShownForTesting();
    static void recordShown(const MessageWindowParameters& parameters);

    QLabel* 标签EX1 = nullptr;
    QLabel* 图片框EX1 = nullptr;
    QLabel* 标签EX2 = nullptr;
    QPushButton* 按钮EX1 = nullptr;
    QPushButton* 按钮EX2 = nullptr;
    QPushButton* 图片按钮EX1 = nullptr;

    WindowFrame* 窗口EX1() const { return frame(); }
    MaskOverlay* mask() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void confirm();
    void applyTheme(int theme, int confirmStyle);
    void applyButtonLayout(int layout);

    int* m_result = nullptr;
    bool m_confirmed = false;
    QPointer<MaskOverlay> m_mask;
};

// Opens MessageWindow modally over `owner` and returns 1 (confirmed: the confirm button or Enter) or 0
// (cancel, ×, Esc, or the owner went away). Returns −1 at once, showing nothing, when the owner does not
// carry exactly one window frame control, or when called off the user-interface thread. The call blocks
// while events go on being processed.
int showMessageWindow(QWidget* owner, const QString& title, int icon, const QString& message,
                      int buttonLayout, int theme, int confirmStyle, int maskMode, const QRect& maskRect,
                      QRgb maskColor, int blur);
