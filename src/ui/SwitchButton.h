#pragma once

#include <QAbstractButton>

class QLabel;

// An on/off slide switch: a rounded track with a knob, on at the right in the accent colour, off at
// the left in grey. It is a checkable button, and assistive technology sees a check box with its
// checked state.
//
// Every way a user turns it ends in one click(), so `clicked(bool)` (the new state) is the one signal a
// handler connects to: the mouse, the Space key, a click on its label, and the accessible "press" and
// "toggle" actions of a screen reader. setChecked() from code shows a state and emits no `clicked`.
class SwitchButton : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int trackWidth = 44;
    static constexpr int trackHeight = 24;

    explicit SwitchButton(const QString& objectName, QWidget* parent = nullptr);

    // Names the switch after the label beside it: the label's caption becomes the accessible name and
    // the label points at the switch (a click on the label toggles it too).
    void setLabel(QLabel* label);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_keyboardFocus = false;
};
