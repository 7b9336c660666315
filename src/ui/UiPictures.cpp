/*
 * Renders the user-interface pictures from compiled-in resources into pixmaps sized for the
 * screen's pixel ratio. Resources are registered once, on first use, before any picture is drawn.
 * The path getters name the SVG resources, and messageIconPath maps a message icon to one of them.
 * render makes a transparent pixmap, draws into it through drawPicture (an SVG renderer when Qt
 * SVG is available, otherwise a PNG rendition) and then tags it with the ratio. stagePicture
 * paints its dots and caption directly.
 */
#include "ui/UiPictures.h"

#include "ui/UiStyle.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#ifdef VANTREL_HAVE_QT_SVG
#include <QSvgRenderer>
#endif
#include <algorithm>
#include <cmath>

// The resources live in a static library: register them explicitly so the linker keeps them. Qt's macro
// must be used outside any namespace.
static void initResources()
{
    Q_INIT_RESOURCE(vantrel_ui);
    Q_INIT_RESOURCE(app);
#ifndef VANTREL_HAVE_QT_SVG
    // The PNG renditions are registered only in builds without Qt SVG, the only builds whose
    // drawPicture reads them.
    Q_INIT_RESOURCE(picture_renditions);
#endif
}

void UiPictures::registerResources()
{
    // A function-local static is initialised once, so initResources runs on the first call only,
    // even when several threads make that call together.
    static const bool registered = [] {
        initResources();
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {
qreal applicationPixelRatio()
{
    // Falls back to 1 when no application object exists and never returns less than 1.
    return std::max<qreal>(qApp ? qApp->devicePixelRatio() : 1.0, 1.0);
}

#ifdef VANTREL_HAVE_QT_SVG
// Draws the SVG picture over the whole pixmap; its lines ("currentColor") in `lineColor` when valid.
void drawPicture(QPixmap& pixmap, const QString& resource, const QColor& lineColor)
{
    QSvgRenderer renderer;
    if (lineColor.isValid()) {
        QFile file(resource);
        // If the resource cannot be read, svg stays empty, the renderer is invalid and nothing is
        // drawn.
        QByteArray svg = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        // Each "currentColor" in the SVG text becomes the colour as #rrggbb before parsing.
        svg.replace("currentColor", lineColor.name(QColor::HexRgb).toLatin1());
        renderer.load(svg);
    } else {
        renderer.load(resource);
    }
    // An unreadable or invalid picture leaves the pixmap fully transparent.
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
}
#else
// Draws the picture's PNG rendition (drawn black where the SVG says "currentColor") scaled smoothly over
// the whole pixmap. A line colour tints every drawn pixel: the pictures that take one are line drawings
// in that single colour.
void drawPicture(QPixmap& pixmap, const QString& resource, const QColor& lineColor)
{
    QImage rendition(resource + QStringLiteral(".png"));
    if (rendition.isNull())
        return;
    rendition = rendition.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                    .scaled(pixmap.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (lineColor.isValid()) {
        QPainter tint(&rendition);
        // SourceIn keeps each pixel's alpha and replaces its colour with the line colour.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(rendition.rect(), lineColor);
    }
    QPainter painter(&pixmap);
    painter.drawImage(0, 0, rendition);
}
#endif
} // namespace

QString UiPictures::successPath()
{
    return QStringLiteral(":/ui/success.svg");
}

QString UiPictures::errorPath()
{
    return QStringLiteral(":/ui/error.svg");
}

QString UiPictures::questionPath()
{
    return QStringLiteral(":/ui/question.svg");
}

QString UiPictures::informationPath()
{
    return QStringLiteral(":/ui/information.svg");
}

QString UiPictures::warningPath()
{
    return QStringLiteral(":/ui/warning.svg");
}

QString UiPictures::refreshPath()
{
    return QStringLiteral(":/ui/refresh.svg");
}

QString UiPictures::closePath(bool light)
{
    return light ? QStringLiteral(":/ui/close-light.svg") : QStringLiteral(":/ui/close.svg");
}

QString UiPictures::messageIconPath(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Question:
        return questionPath();
    case MessageIcon::Information:
        return informationPath();
    case MessageIcon::Success:
        return successPath();
    case MessageIcon::Warning:
        return warningPath();
    case MessageIcon::Error:
        return errorPath();
    }
    // A value outside the switch yields an empty path, and render then returns a blank pixmap.
    return {};
}

QPixmap UiPictures::render(const QString& resource, const QSize& logicalSize, qreal devicePixelRatio,
                           const QColor& lineColor)
{
    registerResources();
    // A ratio of 0 or less means the application's ratio. For example, a 17×17 size at 1.25 gives
    // ceil(21.25) = 22 device pixels per side.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : applicationPixelRatio();
    QPixmap pixmap(QSize(static_cast<int>(std::ceil(logicalSize.width() * ratio)),
                         static_cast<int>(std::ceil(logicalSize.height() * ratio))));
    pixmap.fill(Qt::transparent);
    if (!resource.isEmpty())
        drawPicture(pixmap, resource, lineColor);
    // The ratio is set only after drawing, so drawPicture fills the pixmap in device pixels.
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QPixmap UiPictures::logo(int side)
{
    return render(QStringLiteral(":/app/logo.svg"), QSize(side, side));
}

QPixmap UiPictures::stagePicture(const QString& text, const QSize& size)
{
    const qreal ratio = applicationPixelRatio();
    QPixmap pixmap(size * ratio);
    // The ratio is set before painting, so the coordinates below are logical pixels.
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Three dots of growing strength, then the text.
    const int cy = size.height() / 2;
    for (int i = 0; i < 3; ++i) {
        QColor dot = UiStyle::colour(UiStyle::accent);
        // Alphas run 0.35, 0.65 and 0.95.
        dot.setAlphaF(0.35 + 0.3 * i);
        painter.setPen(Qt::NoPen);
        painter.setBrush(dot);
        // Dots of radius 3 sit at x = 10, 20 and 30, clear of the text, which starts at x = 42.
        painter.drawEllipse(QPointF(10 + i * 10, cy), 3, 3);
    }
    QFont font = painter.font();
    font.setPixelSize(13);
    painter.setFont(font);
    painter.setPen(UiStyle::colour(UiStyle::captionText));
    painter.drawText(QRect(42, 0, size.width() - 42, size.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    return pixmap;
}
