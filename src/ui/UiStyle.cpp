/*
 * Turns UiStyle's named colours into the program's fonts and Qt style sheets. The two sheet
 * templates below write each colour as a %{name} placeholder, which withColours swaps for the text
 * that styleSheetColour makes, so a sheet names no literal colour. applyApplicationLook installs
 * the body font, the text palette and the application sheet on the QApplication. stylePage gives
 * one page the page sheet plus a background rule of its own. createCard and createAccentButton set
 * the dynamic properties (card, accent) that the page sheet's attribute selectors match. Font
 * families and sizes come from QFont and not from the sheets.
 */
#include "ui/UiStyle.h"

#include <QApplication>
#include <QFrame>
#include <QPalette>
#include <QPushButton>
#include <QStringList>
#include <utility>

namespace {

// The names a style sheet below may use as %{name}.
const std::pair<const char*, QRgb> sheetColours[] = {
    {"accent", UiStyle::accent},
    {"accentHover", UiStyle::accentHover},
    {"accentPressed", UiStyle::accentPressed},
    {"accentDisabled", UiStyle::accentDisabled},
    {"accentTint", UiStyle::accentTint},
    {"accentTintStrong", UiStyle::accentTintStrong},
    {"accentSelection", UiStyle::accentSelection},
    {"accentRowHover", UiStyle::accentRowHover},
    {"text", UiStyle::text},
    {"secondaryText", UiStyle::secondaryText},
    {"captionText", UiStyle::captionText},
    {"mutedText", UiStyle::mutedText},
    {"textOnColour", UiStyle::textOnColour},
    {"updateDeclinedText", UiStyle::updateDeclinedText},
    {"windowBackground", UiStyle::windowBackground},
    {"pageBackground", UiStyle::pageBackground},
    {"alternateRow", UiStyle::alternateRow},
    {"hoverBackground", UiStyle::hoverBackground},
    {"pressedBackground", UiStyle::pressedBackground},
    {"border", UiStyle::border},
    {"rule", UiStyle::rule},
    {"scrollHandle", UiStyle::scrollHandle},
    {"scrollHandleHover", UiStyle::scrollHandleHover},
    {"danger", UiStyle::danger},
};

// Replaces every %{name} of the table above with that colour's style-sheet text, making one pass
// over the sheet for each table entry. The closing brace is part of the pattern, so %{accent}
// never matches inside %{accentHover}, and the order of the table does not matter. A placeholder
// whose name is missing from the table stays in the sheet as written. Example: %{border} becomes
// #E3E6EA.
QString withColours(QString sheet)
{
    for (const auto& [name, rgba] : sheetColours)
        sheet.replace(QStringLiteral("%{") + QLatin1String(name) + QLatin1Char('}'),
                      UiStyle::styleSheetColour(rgba));
    return sheet;
}

// Rules name the window they belong to, so that a control of another window with the same name is
// left alone.
const char* const applicationSheet = R"(
#MainWindow #图片框EX31 {
    background: %{pageBackground};
    border-radius: 10px;
}
#MainWindow #图片框EX30, #MainWindow #图片框EX2 {
    background: %{border};
}
#MainWindow #图片框EX29 {
    color: %{secondaryText};
}
#MainWindow #标签EX_版本 {
    color: %{mutedText};
    border: 1px solid transparent;
    border-radius: 4px;
}
#MainWindow #标签EX_版本:hover {
    color: %{accent};
}
#MainWindow #标签EX_版本:focus {
    border-color: %{accent};
}
#MainWindow #标签EX_版本[updateDeclined="true"] {
    color: %{updateDeclinedText};
}
#MainWindow #选择夹EX1 {
    background: transparent;
}
#MainWindow #图片框EX14 {
    background: %{windowBackground};
    border: 1px solid %{border};
    border-radius: 12px;
}
QMenu {
    background: %{windowBackground};
    border: 1px solid %{border};
    padding: 4px;
}
QMenu::item {
    padding: 6px 22px;
    border-radius: 4px;
}
QMenu::item:selected {
    background: %{accentTint};
    color: %{accent};
}
QToolTip {
    background: %{text};
    color: %{textOnColour};
    border: none;
    padding: 4px 8px;
}
)";

// The sheet of the pages and detail windows, installed on one page at a time by stylePage. Its
// property selectors, such as [card="true"] and [accent="true"], match the dynamic properties that
// createCard and createAccentButton set. A property that changes after the widget has been
// polished takes effect only once the widget is polished again.
const char* const pageSheet = R"(
QWidget {
    color: %{text};
}
QFrame[card="true"] {
    background: %{windowBackground};
    border: 1px solid %{border};
    border-radius: 10px;
}
QPushButton[accent="true"] {
    background: %{accent};
    color: %{textOnColour};
    border: none;
    border-radius: 6px;
    padding: 0 16px;
}
QPushButton[accent="true"]:hover {
    background: %{accentHover};
}
QPushButton[accent="true"]:pressed {
    background: %{accentPressed};
}
QPushButton[accent="true"]:disabled {
    background: %{accentDisabled};
}
QTreeWidget {
    background: %{windowBackground};
    alternate-background-color: %{alternateRow};
    border: 1px solid %{border};
    border-radius: 10px;
    outline: 0;
    selection-background-color: %{accentSelection};
    selection-color: %{text};
}
QTreeWidget::item {
    height: 32px;
    border: none;
    padding-left: 6px;
}
QTreeWidget::item:hover {
    background: %{accentRowHover};
}
QTreeWidget::item:selected {
    background: %{accentSelection};
    color: %{text};
}
QHeaderView {
    background: %{pageBackground};
    border: none;
    border-top-left-radius: 10px;
    border-top-right-radius: 10px;
}
QHeaderView::section {
    background: %{pageBackground};
    color: %{captionText};
    height: 34px;
    padding-left: 12px;
    border: none;
    border-bottom: 1px solid %{border};
}
QScrollBar:vertical {
    background: transparent;
    width: 10px;
    margin: 4px 2px 4px 0;
}
QScrollBar::handle:vertical {
    background: %{scrollHandle};
    border-radius: 4px;
    min-height: 32px;
}
QScrollBar::handle:vertical:hover {
    background: %{scrollHandleHover};
}
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical {
    height: 0;
}
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical {
    background: transparent;
}
QGroupBox {
    border: 1px solid %{border};
    border-radius: 10px;
    margin-top: 12px;
    font-weight: 600; /* the title only: style-sheet fonts do not pass to the children */
}
QGroupBox::title {
    subcontrol-origin: margin;
    left: 14px;
    padding: 0 6px;
    color: %{accent};
    background: %{windowBackground};
}
QToolTip {
    background: %{text};
    color: %{textOnColour};
    border: none;
    padding: 4px 8px;
}
QLabel#标签EX17 { color: %{mutedText}; }
QLabel[countCaption="true"] { color: %{captionText}; }
QLabel[count="true"] { color: %{accent}; }
QFrame[rule="true"] { background: %{rule}; border: none; }
QFrame#图片框EX12_标记 { background: %{accent}; border: none; border-radius: 2px; }
QLabel#标签EX18 { color: %{captionText}; line-height: 150%; }
QToolButton[jump="true"] { border: none; background: transparent; border-radius: 14px; }
QToolButton[jump="true"]:hover { background: %{accentTintStrong}; }
QLabel[caption="true"] { color: %{mutedText}; }
QLabel[panelTitle="true"] { color: %{accent}; }
QToolButton#关闭按钮 { border: none; border-radius: 4px; background: transparent; }
QToolButton#关闭按钮:hover { background: %{hoverBackground}; }
QLineEdit {
    background: %{windowBackground};
    border: 1px solid %{border};
    border-radius: 6px;
    padding: 0 8px;
    selection-background-color: %{accentSelection};
    selection-color: %{text};
}
QLineEdit:focus { border: 1px solid %{accent}; }
QLineEdit[invalid="true"], QLineEdit[invalid="true"]:focus { border: 1px solid %{danger}; }
QLabel[warning="true"] { color: %{danger}; }
QToolButton[picker="true"] {
    background: %{windowBackground};
    border: 1px solid %{border};
    border-radius: 6px;
}
QToolButton[picker="true"]:hover { background: %{hoverBackground}; }
QToolButton[picker="true"]:pressed { background: %{pressedBackground}; }
QCalendarWidget QWidget#qt_calendar_navigationbar { background: %{windowBackground}; }
QCalendarWidget QToolButton { color: %{text}; background: transparent; border: none; padding: 2px 6px; }
QCalendarWidget QToolButton:hover { background: %{hoverBackground}; border-radius: 4px; }
QCalendarWidget QAbstractItemView {
    selection-background-color: %{accent};
    selection-color: %{textOnColour};
}
QLabel[required="true"] { color: %{danger}; }
)";

} // namespace

// Gives a list of families so that Qt takes the first one installed on the system. The SansSerif
// style hint covers a system that has none of them.
QFont UiStyle::font(qreal pointSize, bool bold)
{
    QFont result;
    result.setFamilies({QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"),
                        QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
                        QStringLiteral("WenQuanYi Micro Hei")});
    result.setStyleHint(QFont::SansSerif);
    result.setPointSizeF(pointSize);
    result.setBold(bold);
    return result;
}

QFont UiStyle::pixelFont(int pixelSize, bool bold)
{
    // setPixelSize below replaces the size of 10 points, so only the families, the style hint and
    // the boldness carry over from font().
    QFont result = font(10, bold);
    result.setPixelSize(pixelSize);
    return result;
}

QFont UiStyle::bodyFont()
{
    return pixelFont(13);
}

// Writes an opaque colour as upper-case #RRGGBB and any other colour as rgba() with an integer
// alpha from 0 to 255. Example: accent 0xFF3A7AFE gives #3A7AFE, and accentSelection 0x283A7AFE
// gives rgba(58, 122, 254, 40).
QString UiStyle::styleSheetColour(QRgb rgba)
{
    const QColor colour = QColor::fromRgba(rgba);
    if (colour.alpha() == 255)
        return colour.name(QColor::HexRgb).toUpper();
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

QString UiStyle::applicationStyleSheet()
{
    return withColours(QString::fromUtf8(applicationSheet));
}

QString UiStyle::pageStyleSheet()
{
    return withColours(QString::fromUtf8(pageSheet));
}

// Sets WA_StyledBackground, without which a plain QWidget would not paint a style-sheet background
// at all. The extra rule selects the page by its object name, so that name must be set before this
// call. The rule applies to the page alone and not to its children. setStyleSheet replaces any
// sheet the page already had.
void UiStyle::stylePage(QWidget* page)
{
    page->setAttribute(Qt::WA_StyledBackground);
    page->setStyleSheet(pageStyleSheet() + QStringLiteral("#%1 { background: %2; }\n")
                                               .arg(page->objectName(), styleSheetColour(windowBackground)));
}

// The multi-argument arg fills %1 to %5 in the order of its arguments. So background, hover,
// pressed, border and text colour must keep this order, even though %4 and %5 appear in the first
// rule. Example: white, hoverBackground, pressedBackground, border and text give a light button
// with a grey border that darkens on hover.
QString UiStyle::buttonStyleSheet(QRgb background, QRgb hover, QRgb pressed, QRgb borderColour,
                                  QRgb textColour)
{
    return QStringLiteral(
               "QPushButton { background: %1; border: 1px solid %4; border-radius: 4px; color: %5; }"
               "QPushButton:hover { background: %2; }"
               "QPushButton:pressed { background: %3; }"
               "QPushButton:focus { outline: none; }")
        .arg(styleSheetColour(background), styleSheetColour(hover), styleSheetColour(pressed),
             styleSheetColour(borderColour), styleSheetColour(textColour));
}

// Only the Active and Inactive groups receive the text colour, so text in a window without focus
// looks the same as in the focused one. The Disabled group keeps the colours the palette already
// had.
void UiStyle::applyApplicationLook()
{
    QApplication::setFont(bodyFont());
    QPalette palette = QApplication::palette();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Active, role, colour(text));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Inactive, role, colour(text));
    QApplication::setPalette(palette);
    // qobject_cast gives null when the application object is not a QApplication, and then no style
    // sheet is installed.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        app->setStyleSheet(applicationStyleSheet());
}

// Only WindowText changes, which is the role a QLabel draws its text with. A matching style-sheet
// color rule wins over the palette, so inside a page styled with the page sheet, whose QWidget
// rule sets color, this call has no visible effect.
void UiStyle::setTextColour(QWidget* widget, QRgb textColour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour(textColour));
    widget->setPalette(palette);
}

// The frame shows the white background, the border and the rounded corners only under a holder of
// the page sheet, whose QFrame[card="true"] rule matches this property.
QFrame* UiStyle::createCard(const QString& objectName, QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setObjectName(objectName);
    card->setProperty("card", true);
    return card;
}

// The caption also becomes the accessible name. A later setText leaves that name unchanged, so the
// name then differs from the caption.
QPushButton* UiStyle::createAccentButton(const QString& objectName, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setProperty("accent", true);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(caption);
    return button;
}
