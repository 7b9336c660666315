/*
 * Draws a rendered picture rotated about the widget's centre. A timer that runs only while the
 * widget is shown advances the angle and asks for a repaint.
 */
#include "ui/SpinnerPicture.h"

#include "ui/UiPictures.h"

#include <QPainter>

namespace {
constexpr int turnIntervalMs = 40;
constexpr int turnStepDegrees = 12;
} // namespace

SpinnerPicture::SpinnerPicture(const QString& resource, QWidget* parent)
    : QWidget(parent), m_resource(resource)
{
    m_turn.setInterval(turnIntervalMs);
    connect(&m_turn, &QTimer::timeout, this, [this] {
        // 12 degrees every 40 ms is a full turn in 30 ticks (1.2 s), and the modulo keeps the
        // angle within 0 to 348.
        m_angle = (m_angle + turnStepDegrees) % 360;
        update();
    });
}

void SpinnerPicture::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    // The picture is rendered again only when the widget size or the device pixel ratio has
    // changed, such as after a move to a screen with other scaling.
    if (m_picture.isNull() || m_picture.deviceIndependentSize().toSize() != size() ||
        !qFuzzyCompare(m_picture.devicePixelRatio(), ratio))
        m_picture = UiPictures::render(m_resource, size(), ratio);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(m_angle);
    painter.translate(-width() / 2.0, -height() / 2.0);
    painter.drawPixmap(0, 0, m_picture);
}

void SpinnerPicture::showEvent(QShowEvent* event)
{
    m_turn.start();
    QWidget::showEvent(event);
}

void SpinnerPicture::hideEvent(QHideEvent* event)
{
    m_turn.stop();
    QWidget::hideEvent(event);
}
