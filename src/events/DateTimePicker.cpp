/*
 * Builds the pop-up for choosing a date and time, the calendar icon for the buttons that open it,
 * and the text form in which a chosen time is written. The constructor lays out a calendar above a
 * row with the time field and the confirm button. It connects calendar activation and the button
 * to choose(). setMoment fills both controls before popUpBelow places and shows the pop-up.
 * choose() reads moment() from the two controls, emits it at most once (guarded by m_chosen) and
 * closes, which deletes the pop-up.
 */
#include "events/DateTimePicker.h"

#include "ui/UiStyle.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>

QIcon pickerIcon()
{
    constexpr int side = 16;
    // The pixmap is sized in device pixels and tagged with the ratio, so the 16×16 logical drawing
    // stays sharp; a ratio of 2 gives a 32×32 pixmap.
    const qreal ratio = qApp->devicePixelRatio();
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = UiStyle::colour(UiStyle::mutedText);
    painter.setPen(QPen(ink, 1.3));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(1.5, 3, 13, 11.5), 2, 2);
    // The binding rings and the header rule.
    painter.drawLine(QPointF(5, 1.5), QPointF(5, 4.5));
    painter.drawLine(QPointF(11, 1.5), QPointF(11, 4.5));
    painter.drawLine(QPointF(1.5, 6.5), QPointF(14.5, 6.5));
    // Days.
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    // Two rows of three small squares, 3 units apart starting at x 4 and y 8.5, draw the days of
    // the sheet.
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column)
            painter.drawRect(QRectF(4 + column * 3, 8.5 + row * 3, 1.6, 1.6));
    }
    return QIcon(pixmap);
}

QString editorTimeText(const QDateTime& moment)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    // Every field is zero-padded to a fixed width, so 5 March 2026 09:07 gives "2026年03月05日
    // 09:07"; seconds never appear.
    return QStringLiteral("%1年%2月%3日 %4:%5")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}

DateTimePicker::DateTimePicker(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("日期时间选择"));
    setAccessibleName(QStringLiteral("选择日期和时间"));
    // Closing deletes the pop-up, so each opening needs a new DateTimePicker.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    setStyleSheet(UiStyle::pageStyleSheet());

    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("日历"));
    m_calendar->setAccessibleName(QStringLiteral("日期"));
    m_calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setGridVisible(false);
    // The years the time reader takes.
    m_calendar->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));

    auto* timeCaption = new QLabel(QStringLiteral("时间"), this);
    timeCaption->setProperty("caption", true);
    m_timeEdit = new QTimeEdit(this);
    m_timeEdit->setObjectName(QStringLiteral("时间"));
    m_timeEdit->setAccessibleName(QStringLiteral("时间"));
    m_timeEdit->setDisplayFormat(QStringLiteral("HH:mm"));
    // With wrapping, stepping past 23 goes to 00 instead of stopping.
    m_timeEdit->setWrapping(true);
    timeCaption->setBuddy(m_timeEdit);

    m_confirmButton = UiStyle::createAccentButton(QStringLiteral("按钮_确定"), QStringLiteral("确定"), this);
    m_confirmButton->setFixedSize(72, 30);

    auto* timeRow = new QHBoxLayout;
    timeRow->setSpacing(8);
    timeRow->addWidget(timeCaption);
    timeRow->addWidget(m_timeEdit);
    timeRow->addStretch();
    timeRow->addWidget(m_confirmButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(m_calendar);
    layout->addLayout(timeRow);

    // Enter on a date or a double-click on it chooses, as "确定" does.
    connect(m_calendar, &QCalendarWidget::activated, this, &DateTimePicker::choose);
    connect(m_confirmButton, &QPushButton::clicked, this, &DateTimePicker::choose);
    setTabOrder(m_calendar, m_timeEdit);
    setTabOrder(m_timeEdit, m_confirmButton);
}

void DateTimePicker::setMoment(const QDateTime& moment)
{
    m_calendar->setSelectedDate(moment.date());
    // Seconds and milliseconds are dropped so the field, shown as HH:mm, holds exactly what it
    // displays.
    m_timeEdit->setTime(QTime(moment.time().hour(), moment.time().minute()));
}

QDateTime DateTimePicker::moment() const
{
    return QDateTime(m_calendar->selectedDate(), m_timeEdit->time());
}

void DateTimePicker::popUpBelow(const QWidget* anchor)
{
    // The size must be final before placing, because width() and height() below decide whether the
    // pop-up fits below the anchor.
    adjustSize();
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    QPoint place(anchorRect.left(), anchorRect.bottom() + 2);
    if (const QScreen* screen = anchor->screen()) {
        const QRect room = screen->availableGeometry();
        // bottom() + 1 is the first row outside the usable area; if the pop-up would reach past
        // it, it moves above the anchor with the same 2-pixel gap.
        if (place.y() + height() > room.bottom() + 1)
            place.setY(anchorRect.top() - 2 - height());
        // The max keeps clamp's upper bound at or above its lower bound, so a pop-up wider or
        // taller than the screen is pinned to the left or top edge.
        place.setX(std::clamp(place.x(), room.left(), std::max(room.left(), room.right() + 1 - width())));
        place.setY(std::clamp(place.y(), room.top(), std::max(room.top(), room.bottom() + 1 - height())));
    }
    move(place);
    show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DateTimePicker::choose()
{
    // Enter in the calendar also reaches keyPressEvent: one choice per pop-up.
    if (m_chosen)
        return;
    // The flag is set before the signal, so a call that re-enters choose() from a handler returns
    // at once.
    m_chosen = true;
    emit chosen(moment());
    // close() deletes the pop-up later through WA_DeleteOnClose; nothing after this line uses it.
    close();
}

void DateTimePicker::keyPressEvent(QKeyEvent* event)
{
    // Enter in the time field, which leaves the key unused, chooses.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        choose();
        return;
    }
    QFrame::keyPressEvent(event);
}
