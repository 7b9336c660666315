#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// The shell's pictures (assets/app), rendered at the application's pixel ratio so they stay sharp at
// 1x and 2x. Line icons draw in `color`.
namespace Pictures {
void registerResources();
QPixmap render(const QString& resourcePath, const QSize& size, const QColor& color = QColor());
QPixmap logo(int side);
// The splash's lower picture: a small spinner mark and the stage text.
QPixmap stagePicture(const QString& text, const QSize& size);
} // namespace Pictures
