#include "UiPictures.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

// The resources live in a static library: register them explicitly so the linker keeps them.
static void registerUiResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(vantrel_ui);
        return true;
    }();
    Q_UNUSED(registered);
}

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

QString UiPictures::messageIconPath(int icon)
{
    switch (icon) {
    case 0:
        return questionPath();
    case 1:
        return informationPath();
    case 2:
        return successPath();
    case 3:
        return warningPath();
    case 4:
        return errorPath();
    default:
        return {};
    }
}

QPixmap UiPictures::render(const QString& resource, const QSize& logicalSize, qreal devicePixelRatio,
                           const QColor& lineColor)
{
    registerUiResources();
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QPixmap pixmap(QSize(static_cast<int>(std::ceil(logicalSize.width() * ratio)),
                         static_cast<int>(std::ceil(logicalSize.height() * ratio))));
    pixmap.fill(Qt::transparent);
    if (!resource.isEmpty()) {
        QSvgRenderer renderer;
        if (lineColor.isValid()) {
            QFile file(resource);
            QByteArray svg = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            svg.replace("currentColor", lineColor.name(QColor::HexRgb).toLatin1());
            renderer.load(svg);
        } else {
            renderer.load(resource);
        }
        if (renderer.isValid()) {
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter);
        }
    }
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}
