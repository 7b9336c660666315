/*
 * Draws a label's text itself rather than through QLabel. layoutLines wraps the text to the
 * contents width and stops at the last line the height holds; that line takes all the remaining
 * text on one line, cut at the right. paintEvent draws those lines, and a tooltip shows the full
 * text only when that cut happened. The layout is redone on each paint and tooltip, with nothing
 * cached.
 */
#include "widgets/ValueLabel.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

ValueLabel::ValueLabel(QWidget* parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    setTextInteractionFlags(Qt::NoTextInteraction);
}

ValueLabel::Lines ValueLabel::layoutLines() const
{
    Lines result;
    QString text = this->text();
    // Newlines become line separators so that QTextLayout breaks there; the drawn pieces strip
    // them again.
    text.remove(u'\r');
    text.replace(u'\n', QChar::LineSeparator);
    if (text.isEmpty())
        return result;

    const QFontMetrics metrics(font());
    const QRect area = contentsRect();
    const int width = qMax(1, area.width());
    // At least one line: a height of 40 with a spacing of 17 gives 2 lines, and a height of 10
    // gives 1.
    const int maxLines = qMax(1, area.height() / qMax(1, metrics.lineSpacing()));

    QTextLayout layout(text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // With maxLines 1, the first line already takes the whole text here.
        if (result.lines.size() == maxLines - 1) {
            // The last line that fits: it takes the rest of the text, cut with "…" when too long.
            const QString rest = text.mid(line.textStart());
            QString shown = rest;
            shown.replace(QChar::LineSeparator, u' ');
            const QString elided = metrics.elidedText(shown, Qt::ElideRight, width);
            result.elided = elided != shown;
            result.lines << elided;
            break;
        }
        result.lines << text.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator);
    }
    layout.endLayout();
    return result;
}

bool ValueLabel::isElided() const
{
    return layoutLines().elided;
}

bool ValueLabel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The tooltip event is consumed either way, so QLabel never shows its own tooltip.
        if (isElided())
            QToolTip::showText(help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

void ValueLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const Lines lines = layoutLines();
    const QFontMetrics metrics(font());
    const QRect area = contentsRect();
    // For example, a height of 40 with two lines of 17 gives a block of 34; the slack of 6 is
    // clamped to 4, so the text starts 2 pixels down.
    const int blockHeight = static_cast<int>(lines.lines.size()) * metrics.lineSpacing();
    // The text starts at the top, level with its caption, with a little room above when there is some.
    int y = area.top() + qBound(0, area.height() - blockHeight, 4) / 2;
    for (const QString& line : lines.lines) {
        painter.drawText(QRect(area.left(), y, area.width(), metrics.lineSpacing()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += metrics.lineSpacing();
    }
}

void ValueLabel::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ValueLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the label, after dragging off, emits nothing.
    const bool click =
        m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit clicked();
}
