#include "app/WindowEffects.h"

#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>

namespace {
struct BlindsParameters
{
    int stepDelayMs = 0;
    int steps = 0;
};
// What the reveal used, for the conceal.
BlindsParameters rememberedBlinds;

constexpr int shrinkSteps = 20;
constexpr int shrinkStepMs = 10;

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
} // namespace

WindowAnimation::WindowAnimation(QWidget* window, Kind kind, int intervalMs, int frames)
    : m_window(window), m_kind(kind), m_frames(frames)
{
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(intervalMs);
    connect(m_timer, &QTimer::timeout, this, &WindowAnimation::tick);
    m_timer->start();
}

WindowAnimation* WindowAnimation::revealBlinds(QWidget* window, int stepDelayMs, int steps)
{
    rememberedBlinds = {stepDelayMs, steps};
    window->setVisible(true);
    auto* animation = new WindowAnimation(window, Kind::Reveal, stepDelayMs, steps > 0 ? steps / 2 + 1 : 0);
    animation->showFirstFrame();
    return animation;
}

WindowAnimation* WindowAnimation::concealBlinds(QWidget* window)
{
    window->setVisible(true);
    const int steps = rememberedBlinds.steps;
    auto* animation = new WindowAnimation(window, Kind::Conceal, rememberedBlinds.stepDelayMs,
                                          steps > 0 ? steps / 2 + 1 : 0);
    animation->showFirstFrame();
    return animation;
}

WindowAnimation* WindowAnimation::shrinkAway(QWidget* window, int style)
{
    auto* animation = new WindowAnimation(window, Kind::Shrink, shrinkStepMs, shrinkSteps);
    animation->m_style = style >= 1 && style <= 3 ? style : QRandomGenerator::global()->bounded(1, 4);
    animation->m_startSize = window->size();
    // Below a few pixels the window system refuses the size; the window is gone from sight by then.
    window->setMinimumSize(0, 0);
    // Every step waits its 10 ms first, the first one included.
    return animation;
}

void WindowAnimation::showFirstFrame()
{
    // Shown at once, before the window can be painted whole; every frame then stays for the step delay.
    if (m_frames > 0) {
        showFrame(m_frame);
        ++m_frame;
    }
}

void WindowAnimation::tick()
{
    if (!m_window || m_frame >= m_frames) {
        finish();
        return;
    }
    showFrame(m_frame);
    ++m_frame;
    // The collapse ends with its last step; the blinds' last frame stays for its step delay first.
    if (m_kind == Kind::Shrink && m_frame >= m_frames)
        finish();
}

void WindowAnimation::showFrame(int frame)
{
    QWidget* window = m_window;
    if (m_kind == Kind::Shrink) {
        const int i = frame + 1;
        const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        const QSize screenSize = screen ? screen->size() : m_startSize;
        const QRect step = shrinkStep(m_style, i, m_startSize.width(), m_startSize.height(), window->width(),
                                      window->height(), screenSize);
        // The last steps drop the border; changing window flags re-creates (and hides) a window, so it is
        // done only for a window that still has one.
        if (i >= 18 && !window->windowFlags().testFlag(Qt::FramelessWindowHint)) {
            window->setWindowFlag(Qt::FramelessWindowHint, true);
            window->show();
        }
        window->setGeometry(step.x(), step.y(), std::max(step.width(), 1), std::max(step.height(), 1));
        return;
    }
    const QRegion strips = blindsRegion(window->width(), rememberedBlinds.steps, frame);
    applyShape(window, m_kind == Kind::Conceal ? QRegion(window->rect()).xored(strips) : strips);
}

void WindowAnimation::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_timer->stop();
    emit finished();
    deleteLater();
}

QRegion WindowAnimation::blindsRegion(int width, int steps, int frame)
{
    const int pitch = steps / 2;
    QRegion region;
    if (frame <= 0)
        return region;
    for (int j = 0; j <= steps; ++j)
        region += QRect(0, j * pitch, width, frame);
    return region;
}

QRect WindowAnimation::shrinkStep(int style, int i, int w, int h, int cw, int ch, const QSize& screen)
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
