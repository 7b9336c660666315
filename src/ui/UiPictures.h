#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// Our own vector pictures (assets/ui), rendered sharp for the device pixel ratio they are shown at.
namespace UiPictures {

// Resource paths of the pictures.
QString successPath();
QString errorPath();
QString questionPath();
QString informationPath();
QString warningPath();
QString refreshPath();
QString closePath(bool light);

// The picture of a message window icon: 0 question, 1 information, 2 success, 3 warning, 4 error.
// Other numbers give an empty path.
QString messageIconPath(int icon);

// Renders the SVG at `resource` into a pixmap of `logicalSize` device-independent pixels for the given
// device pixel ratio. A missing picture gives a transparent pixmap of that size.
// Line icons draw in "currentColor", which `lineColor` replaces when it is valid.
QPixmap render(const QString& resource, const QSize& logicalSize, qreal devicePixelRatio,
               const QColor& lineColor = QColor());

} // namespace UiPictures
