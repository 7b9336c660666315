/*
 * Renders the shell's SVG resources and the splash's stage picture at the application's device
 * pixel ratio, registering the resource bundle the first time it is needed.
 */
#include "Pictures.h"

#include "UiPictures.h"
#include "UiStyle.h"

#include <QGuiApplication>
#include <QPainter>

// The resources live in a static library: register them so the linker keeps them. Qt's macro must be
// used outside any namespace.
static void initAppResources()
{
    Q_INIT_RESOURCE(app);
}

void Pictures::registerResources()
{
    // A function-local static runs its initializer only once, even when callers arrive
    // concurrently, so the resources are registered a single time.
    static const bool registered = [] {
        initAppResources();
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {
qreal applicationPixelRatio()
{
    // Never below 1, and exactly 1 when no application object exists yet.
    return std::max<qreal>(qApp ? qApp->devicePixelRatio() : 1.0, 1.0);
}
} // namespace

QPixmap Pictures::render(const QString& resourcePath, const QSize& size, const QColor& color)
{
    registerResources();
    return UiPictures::render(resourcePath, size, applicationPixelRatio(), color);
}

QPixmap Pictures::logo(int side)
{
    return render(QStringLiteral(":/app/logo.svg"), QSize(side, side));
}

QPixmap Pictures::stagePicture(const QString& text, const QSize& size)
{
    const qreal ratio = applicationPixelRatio();
    // The pixmap holds size × ratio device pixels but reports the logical size; at ratio 2, a
    // 352×24 request becomes 704×48 pixels.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Three dots of growing strength, then the text.
    const int cy = size.height() / 2;
    for (int i = 0; i < 3; ++i) {
        QColor dot = QColor::fromRgba(UiStyle::accent);
        // The three dots get alphas 0.35, 0.65 and 0.95 and are centred at x 10, 20 and 30; the
        // text starts at x 42.
        dot.setAlphaF(0.35 + 0.3 * i);
        painter.setPen(Qt::NoPen);
        painter.setBrush(dot);
        painter.drawEllipse(QPointF(10 + i * 10, cy), 3, 3);
    }
    QFont font = painter.font();
    font.setPixelSize(13);
    painter.setFont(font);
    painter.setPen(QColor(0x53, 0x5A, 0x66));
    painter.drawText(QRect(42, 0, size.width() - 42, size.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    return pixmap;
}
