#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QFrame;
class QPushButton;
class QWidget;

// The program's look, in one place: its named colours, its fonts and its style sheets. No other file
// writes a colour or a font family.
namespace UiStyle {

// Every page of the main window's page area is this large, with this margin inside its edges.
inline constexpr int pageWidth = 1000;
inline constexpr int pageHeight = 640;
inline constexpr int pageMargin = 20;

// The accent blue and its shades.
inline constexpr QRgb accent = 0xFF3A7AFE;
inline constexpr QRgb accentHover = 0xFF2F6CEB;   // accent buttons of the pages
inline constexpr QRgb accentPressed = 0xFF275CCC; // accent buttons of the pages
inline constexpr QRgb accentDisabled = 0xFFA8C3FE;
inline constexpr QRgb accentLight = 0xFF5A90FE; // hover of a message window's confirm button
inline constexpr QRgb accentDeep = 0xFF2C66E0;  // pressed message window confirm button
inline constexpr QRgb accentTint = 0xFFEAF1FF;  // selected menu item, the home page's jump discs
inline constexpr QRgb accentTintStrong = 0xFFDCE7FF;
inline constexpr QRgb accentWash = 0x183A7AFE;      // a hovered navigation button
inline constexpr QRgb accentSelection = 0x283A7AFE; // a selected list row
inline constexpr QRgb accentRowHover = 0x103A7AFE;  // a hovered list row

// Texts.
inline constexpr QRgb text = 0xFF242424;
inline constexpr QRgb secondaryText = 0xFF353535; // the title strip, a light cancel button
inline constexpr QRgb captionText = 0xFF535A66;   // captions, list headers, idle navigation buttons
inline constexpr QRgb mutedText = 0xFF7A828E;     // the version, subtitles, field captions
inline constexpr QRgb faintText = 0xFF8A9099;     // the toast's ×
inline constexpr QRgb textOnColour = 0xFFFFFFFF;  // on accent, success, danger and dark backgrounds
// The version label once the user has declined an optional update: opaque pure red.
inline constexpr QRgb updateDeclinedText = 0xFFFF0000;

// Surfaces and lines.
inline constexpr QRgb windowBackground = 0xFFFFFFFF;
inline constexpr QRgb pageBackground = 0xFFF5F7FA;
inline constexpr QRgb alternateRow = 0xFFF9FAFC;
inline constexpr QRgb hoverBackground = 0xFFF0F2F5;
inline constexpr QRgb pressedBackground = 0xFFE9EDF2;
inline constexpr QRgb border = 0xFFE3E6EA;
inline constexpr QRgb rule = 0xFFEEF0F3;
inline constexpr QRgb scrollHandle = 0xFFD3D8DF;
inline constexpr QRgb scrollHandleHover = 0xFFB9C0CA;
inline constexpr QRgb splashGradientEnd = 0xFFF1F5FE;

// Outcomes.
inline constexpr QRgb success = 0xFF2BB673;
inline constexpr QRgb successHover = 0xFF3CC483;
inline constexpr QRgb successPressed = 0xFF22A065;
inline constexpr QRgb danger = 0xFFF0524F;
inline constexpr QRgb dangerHover = 0xFFF46B68;
inline constexpr QRgb dangerPressed = 0xFFD9403D;

// What dims a window under a message window: black at alpha 50.
inline constexpr QRgb maskTint = 0x32000000;
// The toast's drop shadow.
inline constexpr QRgb shadow = 0x38000000;

// The dark skin of message windows.
inline constexpr QRgb darkWindowBackground = 0xFF2B2F36;
inline constexpr QRgb darkBorder = 0xFF3D434C;
inline constexpr QRgb darkControl = 0xFF3D434C;
inline constexpr QRgb darkControlHover = 0xFF474E58;
inline constexpr QRgb darkControlPressed = 0xFF343941;
inline constexpr QRgb darkControlBorder = 0xFF4A515B;

inline QColor colour(QRgb rgba)
{
    return QColor::fromRgba(rgba);
}

// The program's fonts come from here alone: style sheets set colours and shapes, no font families or
// sizes, because a style-sheet font wins over setFont and text would then be measured in one font and
// drawn in another.

// The program's sans-serif font: "微软雅黑" where it exists, else the system's CJK sans.
QFont font(qreal pointSize, bool bold = false);
// The same family at a size in pixels, for the pages' text.
QFont pixelFont(int pixelSize, bool bold = false);
// The text of the pages: 13 pixels.
QFont bodyFont();

// Gives a label (or any widget) its text colour through its palette.
void setTextColour(QWidget* widget, QRgb colour);

// The style sheet of the whole application: the main window's chrome, menus and tool tips.
QString applicationStyleSheet();
// The style sheet of the pages and of the windows that show page content (the detail windows): text,
// cards, accent buttons, lists, group boxes, and the home page's and detail windows' own controls.
QString pageStyleSheet();
// Gives a page the page style sheet and the window background.
void stylePage(QWidget* page);
// A style sheet for a QPushButton in the given colours (#RRGGBB or rgba(), from the names above).
QString buttonStyleSheet(QRgb background, QRgb hover, QRgb pressed, QRgb borderColour, QRgb textColour);
// A colour as a style sheet writes it.
QString styleSheetColour(QRgb rgba);

// Gives the application its body font, text colour and style sheet; windows and controls that need
// another font set it with setFont.
void applyApplicationLook();

// A white card with a 1-pixel border and round corners (a page's panel).
QFrame* createCard(const QString& objectName, QWidget* parent);
// A push button in the accent colour.
QPushButton* createAccentButton(const QString& objectName, const QString& caption, QWidget* parent);

} // namespace UiStyle
