#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// The icons of message windows.
enum class MessageIcon
{
    Question,    // yellow
    Information, // blue
    Success,     // green tick
    Warning,     // orange exclamation mark
    Error,       // red cross
};

// Our own vector pictures (assets/ui and, for the shell, assets/app), rendered sharp for the device pixel
// ratio they are shown at.
namespace UiPictures {

// Registers the compiled-in pictures (render does so itself).
void registerResources();

// Resource paths of the pictures.
QString successPath();
QString errorPath();
QString questionPath();
QString informationPath();
QString warningPath();
QString refreshPath();
QString closePath(bool light);

// The picture of a message window icon.
QString messageIconPath(MessageIcon icon);

// Renders the SVG at `resource` into a pixmap of `logicalSize` device-independent pixels for the given
// device pixel ratio (0: the application's). A missing picture gives a transparent pixmap of that size.
// Line icons draw in "currentColor", which `lineColor` replaces when it is valid.
QPixmap render(const QString& resource, const QSize& logicalSize, qreal devicePixelRatio = 0,
               const QColor& lineColor = QColor());

// The program's logo, `side` pixels square.
QPixmap logo(int side);
// The splash's lower picture: a small spinner mark and the stage text.
QPixmap stagePicture(const QString& text, const QSize& size);

} // namespace UiPictures
