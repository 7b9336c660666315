#include "widgets/RowContextMenu.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTreeWidget>

namespace {

// Watches the list (keys, and a context-menu request from the keyboard, which goes to the focused
// list) and its viewport (a request from the mouse, which goes to the widget under the pointer).
class RowMenuFilter : public QObject
{
public:
    RowMenuFilter(QTreeWidget* list, QList<RowMenuItem> items)
        : QObject(list), m_list(list), m_items(std::move(items))
    {
        list->setContextMenuPolicy(Qt::DefaultContextMenu);
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ContextMenu) {
            auto* request = static_cast<QContextMenuEvent*>(event);
            if (request->reason() == QContextMenuEvent::Mouse && watched == m_list->viewport())
                openAtPointer(request->pos(), request->globalPos());
            else
                openAtCurrentRow();
            request->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress && watched == m_list) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool menuKey = key->key() == Qt::Key_Menu && key->modifiers() == Qt::NoModifier;
            const bool shiftF10 = key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier;
            if (menuKey || shiftF10) {
                openAtCurrentRow();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // A right click: the row under the pointer becomes the current row, as a left click would make it.
    void openAtPointer(const QPoint& viewportPos, const QPoint& globalPos)
    {
        QTreeWidgetItem* item = m_list->itemAt(viewportPos);
        if (!item)
            return;
        m_list->setCurrentItem(item);
        popUp(globalPos);
    }

    void openAtCurrentRow()
    {
        // Some systems send the context-menu key both as a key and as a menu request.
        if (m_menu && m_menu->isVisible())
            return;
        QTreeWidgetItem* item = m_list->currentItem();
        if (!item || item->isHidden() || !item->isSelected())
            return;
        m_list->scrollToItem(item);
        const QRect row = m_list->visualItemRect(item);
        popUp(m_list->viewport()->mapToGlobal(QPoint(row.left() + 24, row.bottom())));
    }

    void popUp(const QPoint& globalPos)
    {
        if (m_menu)
            m_menu->close();
        auto* menu = new QMenu(m_list);
        menu->setObjectName(QStringLiteral("列表菜单"));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (const RowMenuItem& item : std::as_const(m_items))
            menu->addAction(item.text, this, item.run);
        m_menu = menu;
        menu->popup(globalPos);
    }

    QTreeWidget* m_list;
    QList<RowMenuItem> m_items;
    QPointer<QMenu> m_menu;
};

} // namespace

void addRowContextMenu(QTreeWidget* list, QList<RowMenuItem> items)
{
    new RowMenuFilter(list, std::move(items));
}
