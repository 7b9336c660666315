#include "ui/SwitchButton.h"

#include "ui/UiStyle.h"

#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

// What assistive technology sees of a switch: a check box whose "press" and "toggle" actions both click
// it, as the mouse does. Qt's own button interface toggles a checkable button without a click, which
// would change the picture while no handler runs.
class AccessibleSwitch : public QAccessibleWidget
{
public:
    explicit AccessibleSwitch(SwitchButton* button) : QAccessibleWidget(button, QAccessible::CheckBox) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        state.pressed = button()->isDown();
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (button()->isEnabled())
            names << pressAction() << toggleAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override
    {
        if (!button()->isEnabled())
            return;
        // Clicked from the event loop, after the action call has returned: the handler may take its
        // time (its toast stays a second) while the screen reader waits for no answer.
        if (actionName == pressAction() || actionName == toggleAction())
            button()->animateClick();
        else
            QAccessibleWidget::doAction(actionName);
    }

    QStringList keyBindingsForAction(const QString& actionName) const override
    {
        if (actionName == pressAction() || actionName == toggleAction())
            return {QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }

private:
    SwitchButton* button() const { return static_cast<SwitchButton*>(widget()); }
};

QAccessibleInterface* accessibleSwitchFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String(SwitchButton::staticMetaObject.className()))
        return nullptr;
    auto* button = qobject_cast<SwitchButton*>(object);
    return button ? new AccessibleSwitch(button) : nullptr;
}

} // namespace

SwitchButton::SwitchButton(const QString& objectName, QWidget* parent) : QAbstractButton(parent)
{
    static const bool accessibleSwitchInstalled = [] {
        QAccessible::installFactory(accessibleSwitchFactory);
        return true;
    }();
    Q_UNUSED(accessibleSwitchInstalled);
    setObjectName(objectName);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(trackWidth, trackHeight);
}

void SwitchButton::setLabel(QLabel* label)
{
    setAccessibleName(label->text());
    label->setBuddy(this);
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(this);
}

QSize SwitchButton::sizeHint() const
{
    return {trackWidth, trackHeight};
}

void SwitchButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;

    QColor trackColour =
        isChecked() ? QColor::fromRgba(UiStyle::accent) : QColor::fromRgba(UiStyle::border).darker(112);
    if (isDown())
        trackColour = trackColour.darker(110);
    if (!isEnabled())
        trackColour.setAlpha(110);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColour);
    painter.drawRoundedRect(track, radius, radius);

    constexpr qreal knobMargin = 3;
    const qreal knobSide = track.height() - 2 * knobMargin;
    const qreal knobLeft = isChecked() ? track.right() - knobMargin - knobSide : track.left() + knobMargin;
    const QRectF knob(knobLeft, track.top() + knobMargin, knobSide, knobSide);
    QColor shade = QColor::fromRgba(UiStyle::text);
    shade.setAlpha(40);
    painter.setBrush(shade);
    painter.drawEllipse(knob.translated(0, 0.8));
    painter.setBrush(QColor::fromRgba(UiStyle::windowBackground));
    painter.drawEllipse(knob);

    if (hasFocus() && m_keyboardFocus) {
        QColor ring = QColor::fromRgba(UiStyle::accent);
        ring.setAlpha(150);
        painter.setPen(QPen(ring, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(-0.25, -0.25, 0.25, 0.25), radius, radius);
    }
}

void SwitchButton::focusInEvent(QFocusEvent* event)
{
    // Only keyboard focus is drawn: a click needs no focus ring.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
                      event->reason() == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
}

bool SwitchButton::eventFilter(QObject* watched, QEvent* event)
{
    // A click on the label beside the switch acts like a click on the switch.
    if (event->type() == QEvent::MouseButtonRelease && isEnabled()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const auto* label = qobject_cast<QWidget*>(watched);
        if (mouse->button() == Qt::LeftButton && label &&
            label->rect().contains(mouse->position().toPoint())) {
            click();
            return true;
        }
    }
    return QAbstractButton::eventFilter(watched, event);
}
