#pragma once

#include <QColor>
#include <QFont>

// Colours and fonts shared by every window of the program.
namespace UiStyle {

inline constexpr QRgb accent = 0xFF3A7AFE;
inline constexpr QRgb text = 0xFF242424;
inline constexpr QRgb secondaryText = 0xFF353535;
inline constexpr QRgb border = 0xFFE3E6EA;
inline constexpr QRgb windowBackground = 0xFFFFFFFF;
inline constexpr QRgb pageBackground = 0xFFF5F7FA;
inline constexpr QRgb success = 0xFF2BB673;
inline constexpr QRgb danger = 0xFFF0524F;

// The dark skin of message windows.
inline constexpr QRgb darkWindowBackground = 0xFF2B2F36;
inline constexpr QRgb darkBorder = 0xFF3D434C;
inline constexpr QRgb darkControl = 0xFF3D434C;

// The program's fonts come from here alone: style sheets set colours and shapes, no font families or
// sizes, because a style-sheet font wins over setFont and text would then be measured in one font and
// drawn in another.

// The program's sans-serif font: "微软雅黑" where it exists, else the system's CJK sans.
QFont font(qreal pointSize, bool bold = false);
// The same family at a size in pixels, for the pages' text.
QFont pixelFont(int pixelSize, bool bold = false);
// The text of the pages: 13 pixels.
QFont bodyFont();
// Gives the application its body font and text colour; windows and controls that need another font
// set it with setFont.
void applyApplicationLook();

} // namespace UiStyle
