/*
 * Paints a flat QAbstractButton from an SVG resource in one of two layouts, chosen afresh on each
 * paint. The caption layout puts the icon at the left and the text from x 50, with a rounded
 * background when the button is selected or hovered. The bare layout draws only the icon, filling
 * the whole button. Hover, selection, clickability and keyboard focus are flags that the setters
 * and event handlers change and paintEvent reads, and each change is followed by update().
 */
#include "app/PictureButton.h"

#include "ui/UiPictures.h"
#include "ui/UiStyle.h"

#include <QFocusEvent>
#include <QPainter>

namespace {
const QColor accent = UiStyle::colour(UiStyle::accent);
const QColor idleText = UiStyle::colour(UiStyle::captionText);
} // namespace

PictureButton::PictureButton(const QString& objectName, const QString& iconResource, const QString& caption,
                             QWidget* parent)
    : QAbstractButton(parent), m_iconResource(iconResource)
{
    setObjectName(objectName);
    setText(caption);
    setAccessibleName(caption);
    setToolTip(caption);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void PictureButton::setClickable(bool clickable)
{
    // Only the look and the focus behaviour change; a press still makes the button emit clicked.
    m_clickable = clickable;
    if (clickable) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    } else {
        unsetCursor();
        setFocusPolicy(Qt::NoFocus);
    }
    update();
}

void PictureButton::setSelected(bool selected)
{
    // Returning early on an unchanged value saves a repaint each time selectPage walks all six
    // buttons.
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 123-pixel navigation button gets the caption layout; a 15- or 20-pixel title button gets
    // the bare icon, even though its caption is set.
    const bool captioned = !text().isEmpty() && width() > 60;
    const bool hovered = m_hovered && m_clickable;
    QColor foreground = m_selected ? UiStyle::colour(UiStyle::textOnColour) : (hovered ? accent : idleText);
    if (captioned) {
        if (m_selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(accent);
            painter.drawRoundedRect(rect().adjusted(0, 1, 0, -1), 8, 8);
        } else if (hovered) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(UiStyle::colour(UiStyle::accentWash));
            painter.drawRoundedRect(rect().adjusted(0, 1, 0, -1), 8, 8);
        }
        const int side = 20;
        const QPixmap icon = UiPictures::render(m_iconResource, QSize(side, side), 0, foreground);
        // Centred vertically: in a 40-pixel-high button the 20-pixel icon is drawn at y 10.
        painter.drawPixmap(18, (height() - side) / 2, icon);
        QFont font = painter.font();
        font.setPixelSize(14);
        font.setBold(m_selected);
        painter.setFont(font);
        painter.setPen(foreground);
        painter.drawText(rect().adjusted(50, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
    } else {
        // The bare layout ignores selection; only hover changes its colour.
        if (!hovered)
            foreground = idleText;
        const QPixmap icon = UiPictures::render(m_iconResource, size(), 0, foreground);
        painter.drawPixmap(0, 0, icon);
    }
    if (hasFocus() && m_keyboardFocus) {
        painter.setPen(QPen(accent, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(rect().adjusted(0, 0, -1, -1), 6, 6);
    }
}

void PictureButton::focusInEvent(QFocusEvent* event)
{
    // Only keyboard focus is drawn: a mouse click needs no focus frame.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

void PictureButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
