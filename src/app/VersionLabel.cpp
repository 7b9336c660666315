#include "app/VersionLabel.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

namespace {

const char* const updateDeclinedProperty = "updateDeclined";

// A button for assistive technology, named by the label's text so that the version is what is read.
class VersionLabelAccessible : public QAccessibleWidget
{
public:
    explicit VersionLabelAccessible(VersionLabel* label) : QAccessibleWidget(label, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return label()->text();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction())
            label()->activate();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    VersionLabel* label() const { return static_cast<VersionLabel*>(widget()); }
};

QAccessibleInterface* versionLabelAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("VersionLabel") && object && object->isWidgetType())
        return new VersionLabelAccessible(static_cast<VersionLabel*>(object));
    return nullptr;
}

} // namespace

VersionLabel::VersionLabel(QWidget* parent) : QLabel(parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(versionLabelAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab; a click does not move the focus away from where the user was typing.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleDescription(QStringLiteral("检查更新"));
    setToolTip(QStringLiteral("检查更新"));
}

void VersionLabel::activate()
{
    emit activated();
}

void VersionLabel::showUpdateDeclined()
{
    setProperty(updateDeclinedProperty, true);
    // The style sheet's colour for a declined update applies once the label is polished again.
    style()->unpolish(this);
    style()->polish(this);
    update();
}

bool VersionLabel::updateDeclined() const
{
    return property(updateDeclinedProperty).toBool();
}

void VersionLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

void VersionLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        event->accept();
        // A press that is dragged off the label and released elsewhere is no click, as with a button.
        if (rect().contains(event->position().toPoint()))
            activate();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void VersionLabel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        event->accept();
        if (!event->isAutoRepeat())
            activate();
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}
