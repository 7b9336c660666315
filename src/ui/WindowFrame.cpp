/*
 * Draws the rounded background and border of a frameless window in a child widget that covers the
 * whole window, and moves the window while the user drags on that child. The frame filters its
 * window's events and calls followWindow on each resize to re-fit itself. followWindow also clips
 * an opaque top-level window to the rounded shape. FramelessWindow creates one frame per window
 * and centres the window over its owner the first time present is called. A factory installed at
 * start-up gives these top-level widgets a window or dialog accessible role.
 */
#include "ui/WindowFrame.h"

#include "ui/UiStyle.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QWindow>

namespace {

// Our top-level windows are plain QWidgets, which assistive technologies would announce as a
// "filler". Give them a window role (a dialog role for dialogs); their name is their caption.
QAccessibleInterface* windowAccessible(const QString& className, QObject* object)
{
    // Only the three listed class names get a window role. Returning nullptr leaves every other
    // object to Qt's other factories and default interfaces.
    static const QStringList windowClasses = {QStringLiteral("FramelessWindow"),
                                              QStringLiteral("SplashWindow"), QStringLiteral("ToastWindow")};
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !widget->isWindow() || !windowClasses.contains(className))
        return nullptr;
    const bool dialog = widget->windowType() == Qt::Dialog;
    return new QAccessibleWidget(widget, dialog ? QAccessible::Dialog : QAccessible::Window);
}

void installWindowAccessibility()
{
    QAccessible::installFactory(windowAccessible);
}

} // namespace

// Runs when the QCoreApplication is constructed, so no caller has to install the factory.
Q_COREAPP_STARTUP_FUNCTION(installWindowAccessibility)

WindowFrame::WindowFrame(QWidget* window, const QString& objectName)
    : QWidget(window), m_background(QColor::fromRgba(UiStyle::windowBackground)),
      m_border(QColor::fromRgba(UiStyle::border))
{
    if (!objectName.isEmpty())
        setObjectName(objectName);
    // The frame paints only its rounded shape, so the corners outside that shape must show what
    // lies beneath them.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    if (window) {
        window->installEventFilter(this);
        followWindow();
    }
}

void WindowFrame::setColors(const QColor& background, const QColor& border)
{
    m_background = background;
    m_border = border;
    update();
}

void WindowFrame::setCornerRadius(int radius)
{
    m_radius = qMax(0, radius);
    followWindow();
    update();
}

bool WindowFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        followWindow();
    return QWidget::eventFilter(watched, event);
}

void WindowFrame::followWindow()
{
    QWidget* window = parentWidget();
    if (!window)
        return;
    setGeometry(window->rect());
    // An opaque window cannot show rounded corners by painting alone: give it the rounded shape.
    if (window->isWindow() && !window->testAttribute(Qt::WA_TranslucentBackground)) {
        if (m_radius > 0 && !window->rect().isEmpty()) {
            QPainterPath path;
            path.addRoundedRect(QRectF(window->rect()), m_radius, m_radius);
            // toFillPolygon flattens the curves and toPolygon rounds them to whole pixels. The
            // mask's corners are therefore stepped, while the painted border is antialiased.
            window->setMask(QRegion(path.toFillPolygon().toPolygon()));
        } else {
            window->clearMask();
        }
    }
}

void WindowFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_border, 1));
    painter.setBrush(m_background);
    // The half-pixel inset puts the 1-pixel pen wholly inside the widget, so it is not half
    // clipped at the edges.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
}

void WindowFrame::mousePressEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    if (event->button() != Qt::LeftButton || (!m_dragArea.isEmpty() && !m_dragArea.contains(position))) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    QWidget* top = window();
    // The window manager moves the window where it can (required on Wayland); otherwise follow the mouse.
    if (QWindow* handle = top->windowHandle(); handle && handle->startSystemMove())
        return;
    m_dragging = true;
    // Both this offset and move() use the frame geometry's top-left, so the point under the cursor
    // stays under it during the drag.
    m_dragOffset = event->globalPosition().toPoint() - top->frameGeometry().topLeft();
}

void WindowFrame::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    window()->move(event->globalPosition().toPoint() - m_dragOffset);
}

void WindowFrame::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

FramelessWindow::FramelessWindow(QWidget* parent, const QString& frameName, Qt::WindowFlags extraFlags)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | extraFlags)
{
    m_frame = new WindowFrame(this, frameName);
}

void FramelessWindow::present()
{
    // Example: an owner frame at (100, 100), 800×600, and a 400×300 window give the position (300,
    // 250). A window without an owner keeps its position.
    if (!m_placed) {
        m_placed = true;
        if (QWidget* owner = parentWidget()) {
            const QRect outer = owner->window()->frameGeometry();
            move(outer.left() + (outer.width() - width()) / 2, outer.top() + (outer.height() - height()) / 2);
        }
    }
    show();
    raise();
    activateWindow();
}
