#include "ui/TweenAnimator.h"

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

bool TweenAnimator::start(int from, int to, EasingCurve curve, StepCallback step, FinishCallback finish,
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

double TweenAnimator::ease(double t, int from, int to, EasingCurve curve)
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
    case EasingCurve::QuadraticIn: // quadratic in
        return c * t * t + b;
    case EasingCurve::QuadraticOut: // quadratic out
        return -c * t * (t - 2.0) + b;
    case EasingCurve::QuadraticInOut: { // quadratic in-out
        if (below(u, 1.0))
            return c / 2.0 * u * u + b;
        const double v = u - 1.0;
        return -c / 2.0 * (v * (v - 2.0) - 1.0) + b;
    }
    case EasingCurve::CubicIn: // cubic in
        return c * t * t * t + b;
    case EasingCurve::CubicOut: { // cubic out
        const double v = t - 1.0;
        return c * (v * v * v + 1.0) + b;
    }
    case EasingCurve::CubicInOut: { // cubic in-out
        if (below(u, 1.0))
            return c / 2.0 * u * u * u + b;
        const double v = u - 2.0;
        return c / 2.0 * (v * v * v + 2.0) + b;
    }
    case EasingCurve::QuarticIn: // quartic in
        return c * t * t * t * t + b;
    case EasingCurve::QuarticOut: { // quartic out
        const double v = t - 1.0;
        return -c * (v * v * v * v - 1.0) + b;
    }
    case EasingCurve::QuarticInOut: { // quartic in-out
        if (below(u, 1.0))
            return c / 2.0 * u * u * u * u + b;
        const double v = u - 2.0;
        return -c / 2.0 * (v * v * v * v - 2.0) + b;
    }
    case EasingCurve::QuinticIn: // quintic in
        return c * t * t * t * t * t + b;
    case EasingCurve::QuinticOut: { // quintic out
        const double v = t - 1.0;
        return c * (v * v * v * v * v + 1.0) + b;
    }
    case EasingCurve::QuinticInOut: { // quintic in-out
        if (below(u, 1.0))
            return c / 2.0 * u * u * u * u * u + b;
        const double v = u - 2.0;
        return c / 2.0 * (v * v * v * v * v + 2.0) + b;
    }
    case EasingCurve::SineIn: // sine in
        return -c * std::cos(t * pi / 2.0) + c + b;
    case EasingCurve::SineOut: // sine out
        return c * std::sin(t * pi / 2.0) + b;
    case EasingCurve::SineInOut: // sine in-out
        return -c / 2.0 * (std::cos(pi * t) - 1.0) + b;
    case EasingCurve::ExponentialIn: // exponential in
        return c * std::pow(2.0, 10.0 * (t - 1.0)) + b;
    case EasingCurve::ExponentialOut: // exponential out
        return c * (1.0 - std::pow(2.0, -10.0 * t)) + b;
    case EasingCurve::ExponentialInOut: // exponential in-out
        if (below(u, 1.0))
            return c / 2.0 * std::pow(2.0, 10.0 * (u - 1.0)) + b;
        return c / 2.0 * (2.0 - std::pow(2.0, -10.0 * (u - 1.0))) + b;
    case EasingCurve::CircularIn: // circular in
        return -c * (std::sqrt(1.0 - t * t) - 1.0) + b;
    case EasingCurve::CircularOut: { // circular out
        const double v = t - 1.0;
        return c * std::sqrt(1.0 - v * v) + b;
    }
    case EasingCurve::CircularInOut: { // circular in-out
        if (below(u, 1.0))
            return -c / 2.0 * (std::sqrt(1.0 - u * u) - 1.0) + b;
        const double v = u - 2.0;
        return c / 2.0 * (std::sqrt(1.0 - v * v) + 1.0) + b;
    }
    case EasingCurve::BounceIn: // bounce in
        return b + c * (1.0 - bounce(1.0 - t));
    case EasingCurve::BounceOut: // bounce out
        return b + c * bounce(t);
    case EasingCurve::BounceInOut: // bounce in-out
        if (below(t, 0.5))
            return b + c / 2.0 * (1.0 - bounce(1.0 - u));
        return b + c / 2.0 * bounce(u - 1.0) + c / 2.0;
    case EasingCurve::BackIn: // back in
        return c * t * t * (2.70158 * t - 1.70158) + b;
    case EasingCurve::BackOut: { // back out
        const double v = t - 1.0;
        return c * (v * v * (2.70158 * v + 1.70158) + 1.0) + b;
    }
    case EasingCurve::BackInOut: { // back in-out
        if (below(u, 1.0))
            return c / 2.0 * u * u * (3.5949095 * u - 2.5949095) + b;
        const double v = u - 2.0;
        return c / 2.0 * (v * v * (3.5949095 * v + 2.5949095) + 2.0) + b;
    }
    case EasingCurve::ElasticIn: { // elastic in
        if (near(t, 0.0))
            return b;
        if (near(t, 1.0))
            return end;
        const double v = t - 1.0;
        return -c * std::pow(2.0, 10.0 * v) * elasticWave(v) + b;
    }
    case EasingCurve::ElasticOut: // elastic out
        if (near(t, 0.0))
            return b;
        if (near(t, 1.0))
            return end;
        return c * std::pow(2.0, -10.0 * t) * elasticWave(t) + end;
    case EasingCurve::ElasticInOut: { // elastic in-out
        if (near(t, 0.0))
            return b;
        if (near(u, 2.0))
            return end;
        const double v = u - 1.0;
        if (below(u, 1.0))
            return -c / 2.0 * std::pow(2.0, 10.0 * v) * elasticWave(v) + b;
        return c / 2.0 * std::pow(2.0, -10.0 * v) * elasticWave(v) + end;
    }
    case EasingCurve::Angle: { // angle: the shorter way round a 360-degree circle, not wrapped
        const double d = c;
        if (d >= -180.0 && d <= 180.0)
            return b + d * t;
        if (d > 180.0)
            return b - (360.0 - end + b) * t;
        return b + (360.0 - b + end) * t;
    }
    case EasingCurve::Spring: // spring
        return b + c * (std::sin(pi * t * (0.2 + 2.5 * t * t * t)) * std::pow(1.0 - t, 2.2) + t) *
                       (1.0 + 1.2 * (1.0 - t));
    case EasingCurve::Punch: // punch: a decaying swing around 0 scaled by the end value
        if (near(t, 0.0) || near(t, 1.0))
            return 0.0;
        return end * std::pow(2.0, -10.0 * t) * std::sin(t * twoPi / 0.3);
    default:
        return 0.0;
    }
}
