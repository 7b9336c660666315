#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QWidget>

// The window frame control of our frameless windows: a child that fills its window, paints the window's
// background and border, and lets the user drag the window by pressing on it (anywhere, or only inside
// a drag area such as a title strip). Put the window's controls inside the frame, so that overlays
// inserted into the frame (the message window's mask) are drawn above them.
class WindowFrame : public QWidget
{
    Q_OBJECT

public:
    static constexpr int defaultCornerRadius = 4;

    // Fills `window` and follows its size. An empty objectName leaves the name to the caller.
    explicit WindowFrame(QWidget* window, const QString& objectName = {});

    // The part of the frame (frame coordinates) that drags the window; an empty rectangle means all of it.
    void setDragArea(const QRect& area) { m_dragArea = area; }

    void setColors(const QColor& background, const QColor& border);

    // Rounds the window's corners. An opaque top-level window is given a matching shape.
    void setCornerRadius(int radius);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void followWindow();

    QRect m_dragArea;
    QColor m_background;
    QColor m_border;
    int m_radius = defaultCornerRadius;
    bool m_dragging = false;
    QPoint m_dragOffset;
};

// A frameless top-level window that owns one WindowFrame. Controls belong inside frame().
class FramelessWindow : public QWidget
{
    Q_OBJECT

public:
    explicit FramelessWindow(QWidget* parent = nullptr, const QString& frameName = QStringLiteral("窗口EX1"),
                             Qt::WindowFlags extraFlags = {});

    WindowFrame* frame() const { return m_frame; }

    // Shows the window in front and gives it focus. The first time, it is centred over its owner's
    // window; later it opens where the user left it.
    void present();

private:
    WindowFrame* m_frame = nullptr;
    bool m_placed = false;
};
