#pragma once

#include <QDateTime>
#include <QFrame>
#include <QIcon>

class QCalendarWidget;
class QPushButton;
class QTimeEdit;

// The picture of a button that opens the picker: a small calendar sheet, drawn for the screen's pixel
// ratio.
QIcon pickerIcon();

// A time in the event editor's own form, "2026年12月18日 10:00" (seconds left out).
QString editorTimeText(const QDateTime& moment);

// A pop-up (objectName "日期时间选择") for choosing a date and a time: a month calendar and an
// hour:minute field, with the button "确定". Enter on a date, a double-click on it, Enter in the time
// field or "确定" choose: chosen() carries the date and time, and the pop-up closes. Esc or a click
// outside close it without choosing. Destroyed when closed.
class DateTimePicker : public QFrame
{
    Q_OBJECT

public:
    explicit DateTimePicker(QWidget* parent);

    // The date and time shown when it opens (seconds are dropped).
    void setMoment(const QDateTime& moment);
    QDateTime moment() const;

    // Opens the pop-up below `anchor` (above it when there is no room below), kept on the anchor's screen,
    // with the calendar focused.
    void popUpBelow(const QWidget* anchor);

    // Chooses the date and time shown: emits chosen() and closes.
    void choose();

    // The controls, for tests.
    QCalendarWidget* calendar() const { return m_calendar; }
    QTimeEdit* timeEdit() const { return m_timeEdit; }
    QPushButton* confirmButton() const { return m_confirmButton; }

signals:
    void chosen(const QDateTime& moment);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QCalendarWidget* m_calendar = nullptr;
    QTimeEdit* m_timeEdit = nullptr;
    QPushButton* m_confirmButton = nullptr;
    bool m_chosen = false;
};
