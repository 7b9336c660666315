/*
 * Holds the application's page style sheet and creates the widgets it styles through dynamic
 * properties. A frame with "card" set to true and a button with "accent" set to true match the
 * sheet's property selectors.
 */
#include "PageStyle.h"

#include <QFrame>
#include <QPushButton>

QString PageStyle::sheet()
{
    // The colours are literal here. The tree's selection colour repeats the one in item:selected.
    // The header's top corners match the tree's 10px radius. The group title sits in the 12px top
    // margin (subcontrol-origin: margin). The scroll bars' arrow buttons have zero height.
    return QStringLiteral(R"(
QWidget {
    color: #242424;
}
QFrame[card="true"] {
    background: #FFFFFF;
    border: 1px solid #E3E6EA;
    border-radius: 10px;
}
QPushButton[accent="true"] {
    background: #3A7AFE;
    color: #FFFFFF;
    border: none;
    border-radius: 6px;
    padding: 0 16px;
}
QPushButton[accent="true"]:hover {
    background: #2F6CEB;
}
QPushButton[accent="true"]:pressed {
    background: #275CCC;
}
QPushButton[accent="true"]:disabled {
    background: #A8C3FE;
}
QTreeWidget {
    background: #FFFFFF;
    alternate-background-color: #F9FAFC;
    border: 1px solid #E3E6EA;
    border-radius: 10px;
    outline: 0;
    selection-background-color: rgba(58, 122, 254, 40);
    selection-color: #242424;
}
QTreeWidget::item {
    height: 32px;
    border: none;
    padding-left: 6px;
}
QTreeWidget::item:hover {
    background: rgba(58, 122, 254, 16);
}
QTreeWidget::item:selected {
    background: rgba(58, 122, 254, 40);
    color: #242424;
}
QHeaderView {
    background: #F5F7FA;
    border: none;
    border-top-left-radius: 10px;
    border-top-right-radius: 10px;
}
QHeaderView::section {
    background: #F5F7FA;
    color: #535A66;
    height: 34px;
    padding-left: 12px;
    border: none;
    border-bottom: 1px solid #E3E6EA;
}
QScrollBar:vertical {
    background: transparent;
    width: 10px;
    margin: 4px 2px 4px 0;
}
QScrollBar::handle:vertical {
    background: #D3D8DF;
    border-radius: 4px;
    min-height: 32px;
}
QScrollBar::handle:vertical:hover {
    background: #B9C0CA;
}
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical {
    height: 0;
}
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical {
    background: transparent;
}
QGroupBox {
    border: 1px solid #E3E6EA;
    border-radius: 10px;
    margin-top: 12px;
    font-weight: 600; /* the title only: style-sheet fonts do not pass to the children */
}
QGroupBox::title {
    subcontrol-origin: margin;
    left: 14px;
    padding: 0 6px;
    color: #3A7AFE;
    background: #FFFFFF;
}
QToolTip {
    background: #242424;
    color: #FFFFFF;
    border: none;
    padding: 4px 8px;
}
)");
}

QFrame* PageStyle::createCard(const QString& objectName, QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setObjectName(objectName);
    // Set right after construction, before the widget is first polished, so QFrame[card="true"]
    // matches without a re-polish.
    card->setProperty("card", true);
    return card;
}

QPushButton* PageStyle::createAccentButton(const QString& objectName, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    // The property matches the QPushButton[accent="true"] rules, including their hover, pressed
    // and disabled colours.
    button->setProperty("accent", true);
    button->setCursor(Qt::PointingHandCursor);
    // Screen readers announce the caption.
    button->setAccessibleName(caption);
    return button;
}
