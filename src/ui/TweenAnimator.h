#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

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
    static constexpr int defaultCurve = 1;

    explicit TweenAnimator(QObject* parent = nullptr);
    ~TweenAnimator() override;

    // Starts an animation from `from` to `to`. The progress grows by 10 / duration per tick whatever
    // the real interval, so a duration of 200 takes 20 ticks. Returns false and changes nothing when the
    // animator runs, when an interval of 0 (or a negative one) is given, or when called from a thread
    // other than the animator's.
    bool start(int from, int to, int curve = defaultCurve, StepCallback step = {}, FinishCallback finish = {},
               std::optional<int> interval = std::nullopt, int duration = defaultDuration);

    // One step of the running animation (the timer calls it).
    void tick();

    // Starts, restarts or, with 0, stops the tick timer. Negative values are ignored.
    void setInterval(int ms);

    // The eased value at progress t (clamped to 0..1) for the curve number (0..33; others give 0).
    static double ease(double t, int from, int to, int curve);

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
    int m_curve = defaultCurve;
    int m_duration = defaultDuration;
    double m_currentValue = 0.0;
    std::unique_ptr<Callbacks> m_callbacks;

    // A callback may restart the animator (a finish callback does so legitimately). The callbacks that
    // a restart replaces are parked until the running callback has returned, so none is destroyed or
    // overwritten while it executes.
    int m_dispatchDepth = 0;
    std::vector<std::unique_ptr<Callbacks>> m_parked;
};
