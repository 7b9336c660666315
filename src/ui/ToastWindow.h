#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The strip a toast shows: an icon, one line of text and an optional close button on a 238 × 38 panel.
// With a shadow the window is a little larger than the panel and translucent around it; without one,
// the window is the panel. Heights are those of the panel, positions its top-left in screen coordinates.
// Once placed, the window keeps its full size; a lower panel height only hides the rest of it.
class ToastWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int designWidth = 238;
    static constexpr int designHeight = 38;
    static constexpr int shadowMargin = 10;

    explicit ToastWindow(bool shadow);

    QWidget* panel() const { return m_panel; }

    // The panel's place on the screen and its height; the window follows.
    void placeContent(const QPoint& topLeft, int height);
    void setContentHeight(int height);
    int contentHeight() const;
    QRect contentGeometry() const;

    // What the strip shows: the icon (its accessible name says which), the text, and the close button
    // or not (the text then takes its room).
    void showMessage(const QPixmap& icon, const QString& iconName, const QString& text, bool closeButton);

signals:
    // The close button was clicked.
    void closeClicked();

private:
    QLabel* m_iconPicture = nullptr;      // 图片框1
    QLabel* m_textLabel = nullptr;        // 透明标签1
    QPushButton* m_closeButton = nullptr; // 超级按钮_关闭
    int m_margin = 0;
    QWidget* m_panel = nullptr;
};
