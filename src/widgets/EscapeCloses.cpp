/*
 * Closes a window on an unmodified Esc by installing an event filter on the window that runs a
 * given callback.
 */
#include "widgets/EscapeCloses.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

namespace {
// A key press that no control used travels up to the window, where this filter sees it.
class EscapeFilter : public QObject
{
public:
    // Parented to the window, so the filter is destroyed along with it.
    EscapeFilter(QWidget* window, std::function<void()> close) : QObject(window), m_close(std::move(close))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                // Accepting the key and returning true stops the press here once `close` has run.
                key->accept();
                m_close();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_close;
};
} // namespace

void closeOnEscape(QWidget* window, std::function<void()> close)
{
    new EscapeFilter(window, std::move(close));
}
