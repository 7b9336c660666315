/*
 * Lays a child layer over the frame's area and paints the tint over it. With a blur amount, the
 * area is grabbed once at construction, blurred, and drawn beneath the tint on every paint. With
 * an all-zero area, the layer watches the frame's resizes to keep covering it.
 */
#include "ui/MaskOverlay.h"

#include <QEvent>
#include <QPainter>

namespace {

// A cheap, even blur: shrink the picture and scale it back up smoothly.
QPixmap blurred(const QPixmap& source, int amount)
{
    if (source.isNull() || amount <= 0)
        return {};
    const QSize size = source.size();
    // For example, amount 4 gives factor 3, so a 300×120 picture shrinks to 100×40 and is scaled
    // back up to 300×120.
    const qreal factor = 1.0 + amount / 2.0;
    const QSize small(qMax(1, qRound(size.width() / factor)), qMax(1, qRound(size.height() / factor)));
    QPixmap result = source.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Drawn at the source's pixel ratio, the result keeps the grab's logical size on a
    // high-density screen.
    result.setDevicePixelRatio(source.devicePixelRatio());
    return result;
}

} // namespace

MaskOverlay::MaskOverlay(QWidget* frame, const QString& objectName, const QRect& area, const QColor& tint,
                         int blurAmount)
    : QWidget(frame), m_tint(tint), m_blurAmount(qMax(0, blurAmount)),
      m_coversFrame(area.x() == 0 && area.y() == 0 && area.width() == 0 && area.height() == 0)
{
    setObjectName(objectName);
    const QRect geometry = m_coversFrame ? frame->rect() : area;
    // Take the picture below before this layer becomes part of it.
    if (m_blurAmount > 0)
        m_blurred = blurred(frame->grab(geometry), m_blurAmount);
    setGeometry(geometry);
    if (m_coversFrame)
        frame->installEventFilter(this);
    // Puts the layer above the frame's existing children, so everything already in the frame lies
    // beneath it.
    raise();
    show();
}

bool MaskOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The base result is returned, so the resize still reaches the frame itself.
    return QWidget::eventFilter(watched, event);
}

void MaskOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_blurred.isNull())
        painter.drawPixmap(rect(), m_blurred);
    painter.fillRect(rect(), m_tint);
}
