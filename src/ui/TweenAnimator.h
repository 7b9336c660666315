#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The easing curves, by their numbers. A value outside the table (also None) gives 0 on every step
// but the last.
enum class EasingCurve
{
    None = 0,
    QuadraticIn = 1,
    QuadraticOut = 2,
    QuadraticInOut = 3,
    CubicIn = 4,
    CubicOut = 5,
    CubicInOut = 6,
    QuarticIn = 7,
    QuarticOut = 8,
    QuarticInOut = 9,
    QuinticIn = 10,
    QuinticOut = 11,
    QuinticInOut = 12,
    SineIn = 13,
    SineOut = 14,
    SineInOut = 15,
    ExponentialIn = 16,
    ExponentialOut = 17,
    ExponentialInOut = 18,
    CircularIn = 19,
    CircularOut = 20,
    CircularInOut = 21,
    BounceIn = 22,
    BounceOut = 23,
    BounceInOut = 24,
    BackIn = 25,
    BackOut = 26,
    BackInOut = 27,
    ElasticIn = 28,
    ElasticOut = 29,
    ElasticInOut = 30,
    Angle = 31, // the shorter way round a 360-degree circle
    Spring = 32,
    Punch = 33, // a decaying swing around 0 scaled by the end value
};

// Moves a number from a start value to an end value along an easing curve, one step per timer tick,
// and hands every intermediate value to a step callback. One animation at a time: a start request
// while an animation runs is refused, not queued.
//
// The timer is a QObject timer of this object, so it ticks on the thread the animator lives on and
// only while that thread processes its events. start() must be called from that thread.
class TweenAnimator : public QObject
{
    Q_OBJECT

public:
    // value: the eased value; percent: progress × 100 (a hair above 100 on the last step is possible).
    using StepCallback = std::function<void(double value, double percent)>;
    using FinishCallback = std::function<void()>;

    static constexpr int defaultInterval = 10;
    static constexpr int defaultDuration = 400;
    static constexpr EasingCurve defaultCurve = EasingCurve::QuadraticIn;

    explicit TweenAnimator(QObject* parent = nullptr);
    ~TweenAnimator() override;

    // Starts an animation from `from` to `to`. The progress grows by 10 / duration per tick whatever
    // the real interval, so a duration of 200 takes 20 ticks. Returns false and changes nothing when the
    // animator runs, when an interval of 0 (or a negative one) is given, or when called from a thread
    // other than the animator's.
    bool start(int from, int to, EasingCurve curve = defaultCurve, StepCallback step = {},
               FinishCallback finish = {}, std::optional<int> interval = std::nullopt,
               int duration = defaultDuration);

    // One step of the running animation (the timer calls it).
    void tick();

    // Starts, restarts or, with 0, stops the tick timer. Negative values are ignored.
    void setInterval(int ms);

    // The eased value at progress t (clamped to 0..1) on the curve.
    static double ease(double t, int from, int to, EasingCurve curve);

    int interval() const { return m_interval; }
    int timerId() const { return m_timerId; }
    double currentValue() const { return m_currentValue; }
    const StepCallback& stepCallback() const { return m_callbacks->step; }
    bool isRunning() const { return m_interval != 0; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    struct Callbacks
    {
        StepCallback step;
        FinishCallback finish;
    };

    int m_timerId = 0;
    int m_interval = 0;
    int m_from = 0;
    int m_to = 0;
    double m_progress = 0.0;
    EasingCurve m_curve = defaultCurve;
    int m_duration = defaultDuration;
    double m_currentValue = 0.0;
    std::unique_ptr<Callbacks> m_callbacks;

    // A callback may restart the animator (a finish callback does so legitimately). The callbacks that
    // a restart replaces are parked until the running callback has returned, so none is destroyed or
    // overwritten while it executes.
    int m_dispatchDepth = 0;
    std::vector<std::unique_ptr<Callbacks>> m_parked;
};
