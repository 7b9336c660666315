#include "TweenAnimator.h"

#include <QThread>
#include <QTimerEvent>
#include <cmath>
#include <limits>

namespace {

constexpr double tolerance = 1e-7;
constexpr double pi = 3.1415926535;
constexpr double twoPi = 6.283185307;

// x counts as having reached the threshold h when it lies less than the tolerance below it.
bool below(double x, double h)
{
    return x - h < -tolerance;
}

bool near(double x, double h)
{
    return std::fabs(x - h) <= tolerance;
}

// The bounce shape on 0..1: four parabolic arcs of decreasing height.
double bounce(double x)
{
    constexpr double k = 7.5625;
    if (below(x, 1.0 / 2.75))
        return k * x * x;
    if (below(x, 2.0 / 2.75)) {
        const double v = x - 1.5 / 2.75;
        return k * v * v + 0.75;
    }
    if (below(x, 2.5 / 2.75)) {
        const double v = x - 2.25 / 2.75;
        return k * v * v + 0.9375;
    }
    const double v = x - 2.625 / 2.75;
    return k * v * v + 0.984375;
}

// One period of the elastic oscillation (period 0.3, shifted by a quarter period).
double elasticWave(double v)
{
    return std::sin((v - 0.075) * twoPi / 0.3);
}

} // namespace

TweenAnimator::TweenAnimator(QObject* parent) : QObject(parent), m_callbacks(std::make_unique<Callbacks>()) {}

TweenAnimator::~TweenAnimator()
{
    if (m_timerId != 0)
        killTimer(m_timerId);
}

bool TweenAnimator::start(int from, int to, int curve, StepCallback step, FinishCallback finish,
                          std::optional<int> interval, int duration)
{
    if ((interval && *interval <= 0) || m_interval != 0 || QThread::currentThread() != thread())
        return false;

    if (m_dispatchDepth > 0) {
        // Called from one of our own callbacks: keep the running callback alive until it returns.
        m_parked.push_back(std::move(m_callbacks));
        m_callbacks = std::make_unique<Callbacks>();
    }
    m_progress = 0.0;
    m_currentValue = 0.0;
    m_from = from;
    m_to = to;
    m_callbacks->step = std::move(step);
    m_callbacks->finish = std::move(finish);
    m_curve = curve;
    m_duration = duration;

    setInterval(interval.value_or(defaultInterval));
    return m_interval != 0;
}

void TweenAnimator::tick()
{
    // The duration counts nominal 10 ms ticks, whatever the real interval. A duration of 0 (or less)
    // ends on the first tick.
    m_progress += m_duration > 0 ? 10.0 / m_duration : std::numeric_limits<double>::infinity();

    Callbacks* callbacks = m_callbacks.get();
    ++m_dispatchDepth;
    if (m_progress - 1.0 < -tolerance) {
        m_currentValue = ease(m_progress, m_from, m_to, m_curve);
        if (callbacks->step)
            callbacks->step(m_currentValue, m_progress * 100.0);
    } else {
        // Stop first, so that the last step or the finish callback may start a new animation.
        setInterval(0);
        const double end = m_to;
        const double percent = m_progress * 100.0;
        m_currentValue = end;
        if (callbacks->step)
            callbacks->step(end, percent);
        if (callbacks->finish)
            callbacks->finish();
    }
    if (--m_dispatchDepth == 0)
        m_parked.clear();
}

void TweenAnimator::setInterval(int ms)
{
    if (ms < 0 || ms == m_interval || QThread::currentThread() != thread())
        return;
    if (m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    if (ms != 0) {
        m_timerId = startTimer(ms, Qt::PreciseTimer);
        if (m_timerId == 0) {
            m_interval = 0;
            return;
        }
    }
    m_interval = ms;
}

void TweenAnimator::timerEvent(QTimerEvent* event)
{
    if (m_timerId != 0 && event->timerId() == m_timerId)
        tick();
    else
        QObject::timerEvent(event);
}

double TweenAnimator::ease(double t, int from, int to, int curve)
{
    if (t < -tolerance)
        t = 0.0;
    else if (t - 1.0 > tolerance)
        t = 1.0;

    const double b = from;
    const double c = static_cast<double>(to) - static_cast<double>(from);
    const double end = to;
    const double u = 2.0 * t;

    switch (curve) {
    case 1: // quadratic in
        return c * t * t + b;
    case 2: // quadratic out
        return -c * t * (t - 2.0) + b;
    case 3: { // quadratic in-out
        if (below(u, 1.0))
            return c / 2.0 * u * u + b;
        const double v = u - 1.0;
        return -c / 2.0 * (v * (v - 2.0) - 1.0) + b;
    }
    case 4: // cubic in
        return c * t * t * t + b;
    case 5: { // cubic out
        const double v = t - 1.0;
        return c * (v * v * v + 1.0) + b;
    }
    case 6: { // cubic in-out
        if (below(u, 1.0))
            return c / 2.0 * u * u * u + b;
        const double v = u - 2.0;
        return c / 2.0 * (v * v * v + 2.0) + b;
    }
    case 7: // quartic in
        return c * t * t * t * t + b;
    case 8: { // quartic out
        const double v = t - 1.0;
        return -c * (v * v * v * v - 1.0) + b;
    }
    case 9: { // quartic in-out
        if (below(u, 1.0))
            return c / 2.0 * u * u * u * u + b;
        const double v = u - 2.0;
        return -c / 2.0 * (v * v * v * v - 2.0) + b;
    }
    case 10: // quintic in
        return c * t * t * t * t * t + b;
    case 11: { // quintic out
        const double v = t - 1.0;
        return c * (v * v * v * v * v + 1.0) + b;
    }
    case 12: { // quintic in-out
        if (below(u, 1.0))
            return c / 2.0 * u * u * u * u * u + b;
        const double v = u - 2.0;
        return c / 2.0 * (v * v * v * v * v + 2.0) + b;
    }
    case 13: // sine in
        return -c * std::cos(t * pi / 2.0) + c + b;
    case 14: // sine out
        return c * std::sin(t * pi / 2.0) + b;
    case 15: // sine in-out
        return -c / 2.0 * (std::cos(pi * t) - 1.0) + b;
    case 16: // exponential in
        return c * std::pow(2.0, 10.0 * (t - 1.0)) + b;
    case 17: // exponential out
        return c * (1.0 - std::pow(2.0, -10.0 * t)) + b;
    case 18: // exponential in-out
        if (below(u, 1.0))
            return c / 2.0 * std::pow(2.0, 10.0 * (u - 1.0)) + b;
        return c / 2.0 * (2.0 - std::pow(2.0, -10.0 * (u - 1.0))) + b;
    case 19: // circular in
        return -c * (std::sqrt(1.0 - t * t) - 1.0) + b;
    case 20: { // circular out
        const double v = t - 1.0;
        return c * std::sqrt(1.0 - v * v) + b;
    }
    case 21: { // circular in-out
        if (below(u, 1.0))
            return -c / 2.0 * (std::sqrt(1.0 - u * u) - 1.0) + b;
        const double v = u - 2.0;
        return c / 2.0 * (std::sqrt(1.0 - v * v) + 1.0) + b;
    }
    case 22: // bounce in
        return b + c * (1.0 - bounce(1.0 - t));
    case 23: // bounce out
        return b + c * bounce(t);
    case 24: // bounce in-out
        if (below(t, 0.5))
            return b + c / 2.0 * (1.0 - bounce(1.0 - u));
        return b + c / 2.0 * bounce(u - 1.0) + c / 2.0;
    case 25: // back in
        return c * t * t * (2.70158 * t - 1.70158) + b;
    case 26: { // back out
        const double v = t - 1.0;
        return c * (v * v * (2.70158 * v + 1.70158) + 1.0) + b;
    }
    case 27: { // back in-out
        if (below(u, 1.0))
            return c / 2.0 * u * u * (3.5949095 * u - 2.5949095) + b;
        const double v = u - 2.0;
        return c / 2.0 * (v * v * (3.5949095 * v + 2.5949095) + 2.0) + b;
    }
    case 28: { // elastic in
        if (near(t, 0.0))
            return b;
        if (near(t, 1.0))
            return end;
        const double v = t - 1.0;
        return -c * std::pow(2.0, 10.0 * v) * elasticWave(v) + b;
    }
    case 29: // elastic out
        if (near(t, 0.0))
            return b;
        if (near(t, 1.0))
            return end;
        return c * std::pow(2.0, -10.0 * t) * elasticWave(t) + end;
    case 30: { // elastic in-out
        if (near(t, 0.0))
            return b;
        if (near(u, 2.0))
            return end;
        const double v = u - 1.0;
        if (below(u, 1.0))
            return -c / 2.0 * std::pow(2.0, 10.0 * v) * elasticWave(v) + b;
        return c / 2.0 * std::pow(2.0, -10.0 * v) * elasticWave(v) + end;
    }
    case 31: { // angle: the shorter way round a 360-degree circle, not wrapped
        const double d = c;
        if (d >= -180.0 && d <= 180.0)
            return b + d * t;
        if (d > 180.0)
            return b - (360.0 - end + b) * t;
        return b + (360.0 - b + end) * t;
    }
    case 32: // spring
        return b + c * (std::sin(pi * t * (0.2 + 2.5 * t * t * t)) * std::pow(1.0 - t, 2.2) + t) *
                       (1.0 + 1.2 * (1.0 - t));
    case 33: // punch: a decaying swing around 0 scaled by the end value
        if (near(t, 0.0) || near(t, 1.0))
            return 0.0;
        return end * std::pow(2.0, -10.0 * t) * std::sin(t * twoPi / 0.3);
    default:
        return 0.0;
    }
}
