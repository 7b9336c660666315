#include "WindowEffects.h"

#include "ResponsiveDelay.h"

#include <QApplication>
#include <QPointer>
#include <QRandomGenerator>
#include <QScreen>
#include <QThread>
#include <QWidget>

namespace {
struct BlindsParameters
{
    int stepDelayMs = 0;
    int steps = 0;
};
BlindsParameters rememberedBlinds;

// Qt treats an empty mask as "no mask" (the whole window shows), so the empty first frame is shown as
// an invisible window instead.
void applyShape(QWidget* window, const QRegion& shape)
{
    if (shape.isEmpty()) {
        window->setWindowOpacity(0.0);
        window->setMask(QRegion(0, 0, 1, 1));
    } else {
        window->setMask(shape);
        window->setWindowOpacity(1.0);
    }
}

void runBlinds(QWidget* window, bool conceal)
{
    const int steps = rememberedBlinds.steps;
    const int pitch = steps / 2;
    if (steps <= 0)
        return;
    // Events run between the frames: the window may be destroyed meanwhile (an exit during start-up).
    const QPointer<QWidget> alive(window);
    for (int frame = 0; frame <= pitch && alive; ++frame) {
        const QRegion strips = WindowEffects::blindsRegion(window->width(), steps, frame);
        applyShape(window, conceal ? QRegion(window->rect()).xored(strips) : strips);
        QCoreApplication::processEvents();
        QThread::msleep(static_cast<unsigned long>(rememberedBlinds.stepDelayMs));
    }
}
} // namespace

QRegion WindowEffects::blindsRegion(int width, int steps, int frame)
{
    const int pitch = steps / 2;
    QRegion region;
    if (frame <= 0)
        return region;
    for (int j = 0; j <= steps; ++j)
        region += QRect(0, j * pitch, width, frame);
    return region;
}

void WindowEffects::revealBlinds(QWidget* window, int stepDelayMs, int steps)
{
    rememberedBlinds = {stepDelayMs, steps};
    window->setVisible(true);
    runBlinds(window, false);
}

void WindowEffects::concealBlinds(QWidget* window)
{
    window->setVisible(true);
    runBlinds(window, true);
}

QRect WindowEffects::shrinkStep(int style, int i, int w, int h, int cw, int ch, const QSize& screen)
{
    const int w20 = w / 20;
    const int h20 = h / 20;
    const int k = 20 - i;
    const double sw = screen.width();
    const double sh = screen.height();
    switch (style) {
    case 1:
        return {int(sw / 2 - k * w20 / 2.0), int(sh / 2 - k * h20 / 2.0), k * w20, k * h20};
    case 2:
        return {int(sw / 2 - w / 2.0), int(sh / 2 - k * h20 / 2.0), cw, k * h20};
    default:
        return {int(sw / 2 - k * w20 / 2.0), int(sh / 2 - h / 2.0), k * w20, ch};
    }
}

void WindowEffects::shrinkAway(QWidget* window, int style)
{
    if (style < 1 || style > 3)
        style = QRandomGenerator::global()->bounded(1, 4);
    const int w = window->width();
    const int h = window->height();
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->size() : QSize(w, h);
    // Below a few pixels the window system refuses the size; the window is gone from sight by then.
    window->setMinimumSize(0, 0);
    for (int i = 1; i <= 20; ++i) {
        const QRect step = shrinkStep(style, i, w, h, window->width(), window->height(), screenSize);
        // The last steps drop the border; changing window flags re-creates (and hides) a window, so
        // it is done only for a window that still has one.
        if (i >= 18 && !window->windowFlags().testFlag(Qt::FramelessWindowHint)) {
            window->setWindowFlag(Qt::FramelessWindowHint, true);
            window->show();
        }
        QCoreApplication::processEvents();
        ResponsiveDelay(10, TimeUnit::Milliseconds);
        window->setGeometry(step.x(), step.y(), std::max(step.width(), 1), std::max(step.height(), 1));
    }
}
