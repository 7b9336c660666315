/*
 * Tests TweenAnimator's static ease function against hand-checked values per EasingCurve,
 * including clamping of progress outside 0 to 1 and zero output for curve numbers outside the
 * table. It then tests timer-driven runs started with start(from, to, curve, step callback, finish
 * callback, interval, duration). On every tick the step callback gets the eased value and the
 * percent done. The last tick lands exactly on to, and the finish callback runs after it. The runs
 * cover the two program-wide animators, a refused second start, an interval of zero, a duration of
 * zero, a restart from the finish callback, and stopping by setInterval(0) or by destruction.
 */
#include "ui/Animators.h"
#include "ui/TweenAnimator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Keeps processing events until ms milliseconds have passed on the monotonic clock, so a test can
// show that no tick arrives after a run has ended.
void processFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

// What one tick passed to the step callback: the eased value and the percent of the run done.
struct Step
{
    double value;
    double percent;
};

// ---- ease ----

struct EaseCase
{
    const char* name;
    EasingCurve curve;
    // Progress from 0 to 1, clamped by ease as EaseClamp checks.
    double t;
    int from;
    int to;
    double expected;
};

class EaseTest : public ::testing::TestWithParam<EaseCase>
{
};

TEST_P(EaseTest, GivesTheCurveValue)
{
    const EaseCase& c = GetParam();
    // The 1e-6 tolerance allows rounding in the trigonometric and power curves.
    EXPECT_NEAR(TweenAnimator::ease(c.t, c.from, c.to, c.curve), c.expected, 1e-6) << c.name;
}

// Expected values worked out by hand or with an independent implementation of the formulas.
const EaseCase easeCases[] = {
    {"page_slide_first_step", EasingCurve::CubicOut, 0.05, 0, 1008, 143.766},
    {"toast_first_step", EasingCurve::CubicOut, 1.0 / 15.0, 0, 38, 38.0 * 631.0 / 3375.0},
    {"quadratic_in", EasingCurve::QuadraticIn, 0.5, 0, 100, 25.0},
    {"quadratic_in_offset", EasingCurve::QuadraticIn, 0.5, 20, 120, 45.0},
    {"quadratic_out", EasingCurve::QuadraticOut, 0.5, 0, 100, 75.0},
    {"quadratic_in_out_first_half", EasingCurve::QuadraticInOut, 0.25, 0, 100, 12.5},
    {"quadratic_in_out_middle", EasingCurve::QuadraticInOut, 0.5, 0, 100, 50.0},
    {"quadratic_in_out_second_half", EasingCurve::QuadraticInOut, 0.75, 0, 100, 87.5},
    {"cubic_in", EasingCurve::CubicIn, 0.5, 0, 100, 12.5},
    {"cubic_out_downwards", EasingCurve::CubicOut, 0.5, 100, 0, 12.5},
    {"cubic_in_out_first_half", EasingCurve::CubicInOut, 0.25, 0, 100, 6.25},
    {"cubic_in_out_second_half", EasingCurve::CubicInOut, 0.75, 0, 100, 93.75},
    {"quartic_in", EasingCurve::QuarticIn, 0.5, 0, 100, 6.25},
    {"quartic_out", EasingCurve::QuarticOut, 0.5, 0, 100, 93.75},
    {"quartic_in_out_second_half", EasingCurve::QuarticInOut, 0.75, 0, 100, 96.875},
    {"quintic_in", EasingCurve::QuinticIn, 0.5, 0, 100, 3.125},
    {"quintic_out", EasingCurve::QuinticOut, 0.5, 0, 100, 96.875},
    {"quintic_in_out_first_half", EasingCurve::QuinticInOut, 0.25, 0, 100, 1.5625},
    {"sine_in", EasingCurve::SineIn, 0.5, 0, 100, 29.289321881345245},
    {"sine_out", EasingCurve::SineOut, 1.0 / 3.0, 0, 100, 50.0},
    {"sine_in_out", EasingCurve::SineInOut, 0.5, 0, 100, 50.0},
    {"exponential_in_no_special_start", EasingCurve::ExponentialIn, 0.0, 0, 100, 0.09765625},
    {"exponential_in", EasingCurve::ExponentialIn, 0.5, 0, 100, 3.125},
    {"exponential_out_no_special_end", EasingCurve::ExponentialOut, 1.0, 0, 100, 99.90234375},
    {"exponential_in_out_first_half", EasingCurve::ExponentialInOut, 0.25, 0, 100, 1.5625},
    {"exponential_in_out_second_half", EasingCurve::ExponentialInOut, 0.75, 0, 100, 98.4375},
    {"circular_in", EasingCurve::CircularIn, 0.6, 0, 100, 20.0},
    {"circular_out", EasingCurve::CircularOut, 0.4, 0, 100, 80.0},
    {"circular_in_out_first_half", EasingCurve::CircularInOut, 0.3, 0, 100, 10.0},
    {"circular_in_out_second_half", EasingCurve::CircularInOut, 0.7, 0, 100, 90.0},
    {"bounce_in", EasingCurve::BounceIn, 0.5, 0, 100, 23.4375},
    {"bounce_out_first_arc", EasingCurve::BounceOut, 0.2, 0, 100, 30.25},
    {"bounce_out_second_arc", EasingCurve::BounceOut, 0.5, 0, 100, 76.5625},
    {"bounce_out_third_arc", EasingCurve::BounceOut, 0.8, 0, 100, 94.0},
    {"bounce_out_fourth_arc", EasingCurve::BounceOut, 0.95, 0, 100, 98.453125},
    {"bounce_in_out_first_half", EasingCurve::BounceInOut, 0.25, 0, 100, 11.71875},
    {"bounce_in_out_second_half", EasingCurve::BounceInOut, 0.75, 0, 100, 88.28125},
    {"back_in_undershoots", EasingCurve::BackIn, 0.5, 0, 100, -8.76975},
    {"back_out_overshoots", EasingCurve::BackOut, 0.5, 0, 100, 108.76975},
    {"back_in_out_first_half", EasingCurve::BackInOut, 0.25, 0, 100, -9.968184375},
    {"back_in_out_second_half", EasingCurve::BackInOut, 0.75, 0, 100, 109.968184375},
    {"elastic_in_start", EasingCurve::ElasticIn, 0.0, 10, 110, 10.0},
    {"elastic_in_within_tolerance_of_start", EasingCurve::ElasticIn, 5e-8, 10, 110, 10.0},
    {"elastic_in", EasingCurve::ElasticIn, 0.5, 0, 100, -1.5625},
    {"elastic_in_late", EasingCurve::ElasticIn, 0.8, 0, 100, -12.5},
    {"elastic_in_end", EasingCurve::ElasticIn, 1.0, 10, 110, 110.0},
    {"elastic_out", EasingCurve::ElasticOut, 0.5, 0, 100, 101.5625},
    {"elastic_out_early", EasingCurve::ElasticOut, 0.2, 0, 100, 112.5},
    {"elastic_out_end", EasingCurve::ElasticOut, 1.0, 10, 110, 110.0},
    {"elastic_in_out_start", EasingCurve::ElasticInOut, 0.0, 10, 110, 10.0},
    {"elastic_in_out_first_half", EasingCurve::ElasticInOut, 0.25, 0, 100, -0.78125},
    {"elastic_in_out_second_half", EasingCurve::ElasticInOut, 0.75, 0, 100, 100.78125},
    {"elastic_in_out_end", EasingCurve::ElasticInOut, 1.0, 10, 110, 110.0},
    {"angle_short_way_up", EasingCurve::Angle, 0.5, 0, 90, 45.0},
    {"angle_half_turn_is_direct", EasingCurve::Angle, 0.5, 0, 180, 90.0},
    {"angle_across_zero_upwards", EasingCurve::Angle, 0.5, 350, 10, 360.0},
    {"angle_across_zero_downwards", EasingCurve::Angle, 0.5, 10, 350, 0.0},
    {"angle_across_zero_quarter", EasingCurve::Angle, 0.25, 10, 350, 5.0},
    {"spring", EasingCurve::Spring, 0.5, 0, 100, 105.10158018655052},
    {"spring_offset", EasingCurve::Spring, 0.3, 10, 110, 86.1419900397828},
    {"punch", EasingCurve::Punch, 0.25, 0, 100, -15.309310892394862},
    {"punch_ignores_from", EasingCurve::Punch, 0.1, 50, 100, 43.30127018922193},
    {"punch_start", EasingCurve::Punch, 0.0, 0, 100, 0.0},
    {"punch_end", EasingCurve::Punch, 1.0, 0, 100, 0.0},
    {"punch_within_tolerance_of_end", EasingCurve::Punch, 1.0 - 5e-8, 0, 100, 0.0},
    {"curve_0_is_flat", EasingCurve::None, 0.5, 10, 110, 0.0},
    {"curve_34_is_flat", static_cast<EasingCurve>(34), 0.5, 10, 110, 0.0},
    {"curve_minus_1_is_flat", static_cast<EasingCurve>(-1), 0.5, 10, 110, 0.0},
    {"curve_0_at_end", EasingCurve::None, 1.0, 10, 110, 0.0},
};

// The first two cases trace the program's own runs. CubicOut is 1 − (1 − t)³: at t = 0.05 this is
// 1 − 0.857375 = 0.142625, times 1008 gives 143.766; at t = 1/15 it is 631/3375, times 38.
// ExponentialIn at t = 0 gives 100 · 2⁻¹⁰ = 0.09765625 rather than 0. Angle takes the short way
// without wrapping, so 350 to 10 passes 360 and 10 to 350 passes 0. Curve numbers 0, 34 and −1
// yield 0, not from.
INSTANTIATE_TEST_SUITE_P(Curves, EaseTest, ::testing::ValuesIn(easeCases),
                         [](const ::testing::TestParamInfo<EaseCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

TEST(EaseClamp, ProgressOutsideZeroToOneIsClamped)
{
    // Numbers 0 to 34 cover None, the named curves and the first number past them. Progress 1.5
    // must match 1 and −0.2 must match 0.
    for (int number = 0; number <= 34; ++number) {
        const auto curve = static_cast<EasingCurve>(number);
        EXPECT_DOUBLE_EQ(TweenAnimator::ease(1.5, 10, 110, curve), TweenAnimator::ease(1.0, 10, 110, curve))
            << "curve " << number;
        EXPECT_DOUBLE_EQ(TweenAnimator::ease(-0.2, 10, 110, curve), TweenAnimator::ease(0.0, 10, 110, curve))
            << "curve " << number;
    }
}

TEST(EaseEnds, CurvesStartAtFromAndEndAtTo)
{
    // The exponential curves have no special case at their ends; angle and punch have their own rules.
    for (int number = 1; number <= 32; ++number) {
        const auto curve = static_cast<EasingCurve>(number);
        if (curve == EasingCurve::ExponentialIn || curve == EasingCurve::ExponentialOut ||
            curve == EasingCurve::ExponentialInOut || curve == EasingCurve::Angle)
            continue;
        EXPECT_NEAR(TweenAnimator::ease(0.0, 10, 110, curve), 10.0, 1e-6) << "curve " << number;
        EXPECT_NEAR(TweenAnimator::ease(1.0, 10, 110, curve), 110.0, 1e-6) << "curve " << number;
    }
}

// ---- runs ----

struct RunCase
{
    const char* name;
    // Returns one of the program-wide animators by reference, so the run below uses the same
    // object the program uses.
    std::function<TweenAnimator&()> animator;
    int to;
    int duration;
    // Duration divided by the default 10 ms interval.
    int expectedSteps;
    double expectedFirst;
    bool withFinish;
};

class AnimatorRunTest : public ::testing::TestWithParam<RunCase>
{
};

TEST_P(AnimatorRunTest, StepsAndEndExactly)
{
    const RunCase& c = GetParam();
    TweenAnimator& animator = c.animator();
    std::vector<Step> steps;
    int finishes = 0;
    std::size_t stepsBeforeFinish = 0;
    // Stays empty when withFinish is false, so a run without a finish callback is tested too.
    TweenAnimator::FinishCallback finish;
    if (c.withFinish) {
        finish = [&] {
            ++finishes;
            stepsBeforeFinish = steps.size();
        };
    }
    // Passing std::nullopt as the interval selects the default 10 ms.
    ASSERT_TRUE(animator.start(
        0, c.to, EasingCurve::CubicOut,
        [&](double value, double percent) {
            steps.push_back({value, percent});
        },
        finish, std::nullopt, c.duration));
    // A 10 ms interval and a non-zero timer id right after start show the run is active.
    EXPECT_EQ(animator.interval(), 10);
    EXPECT_NE(animator.timerId(), 0);

    // interval() dropping back to 0 marks the end of the run.
    ASSERT_TRUE(waitFor([&] { return animator.interval() == 0; }, 3000));
    processFor(50); // no further steps once it has ended

    // 200 / 10 = 20 steps for the page slide, 150 / 10 = 15 for the toast.
    ASSERT_EQ(static_cast<int>(steps.size()), c.expectedSteps);
    EXPECT_NEAR(steps.front().value, c.expectedFirst, 1e-9);
    // The first tick is 1/steps of the way: for the page slide, percent 100 / 20 = 5 and the value
    // ease(0.05).
    EXPECT_NEAR(steps.front().percent, 100.0 / c.expectedSteps, 1e-9);
    // Exact equality: the last step is the end value itself, not an eased value that is merely
    // close to it.
    EXPECT_EQ(steps.back().value, static_cast<double>(c.to));
    EXPECT_NEAR(steps.back().percent, 100.0, 1e-6);
    EXPECT_EQ(animator.currentValue(), static_cast<double>(c.to));
    EXPECT_EQ(animator.timerId(), 0);
    // CubicOut rises strictly, so any repeated or backward step fails here.
    for (std::size_t i = 1; i < steps.size(); ++i)
        EXPECT_GT(steps[i].value, steps[i - 1].value) << "step " << i;
    EXPECT_EQ(finishes, c.withFinish ? 1 : 0);
    if (c.withFinish) {
        // Every step, including the last, ran before the finish callback.
        EXPECT_EQ(stepsBeforeFinish, steps.size());
    }
}

INSTANTIATE_TEST_SUITE_P(
    ProgramAnimators, AnimatorRunTest,
    ::testing::Values(RunCase{"page_slide", pageSlideAnimator, 1008, 200, 20, 143.766, false},
                      RunCase{"toast", toastAnimator, 38, 150, 15, 38.0 * 631.0 / 3375.0, true}),
    [](const ::testing::TestParamInfo<RunCase>& testInfo) { return std::string(testInfo.param.name); });

TEST(AnimatorStart, SecondStartWhileRunningIsRefused)
{
    TweenAnimator animator;
    std::vector<double> first;
    int secondSteps = 0;
    int secondFinishes = 0;
    ASSERT_TRUE(animator.start(
        0, 100, EasingCurve::QuadraticIn, [&](double value, double) { first.push_back(value); }, {},
        std::nullopt, 100));
    // Waits for two steps so the first run is partway through when the second start arrives.
    ASSERT_TRUE(waitFor([&] { return first.size() >= 2; }, 3000));
    EXPECT_FALSE(animator.start(
        500, 600, EasingCurve::QuadraticOut, [&](double, double) { ++secondSteps; },
        [&] { ++secondFinishes; }, std::nullopt, 50));
    ASSERT_TRUE(waitFor([&] { return !animator.isRunning(); }, 3000));

    // 100 ms / 10 = 10 steps. The fifth is at t = 0.5, where QuadraticIn gives 0.25 · 100 = 25, so
    // the refused start changed neither curve nor range.
    EXPECT_EQ(first.size(), 10u);
    EXPECT_NEAR(first[4], 25.0, 1e-9); // quadratic in at t = 0.5: still the first animation
    EXPECT_EQ(first.back(), 100.0);
    EXPECT_EQ(secondSteps, 0);
    EXPECT_EQ(secondFinishes, 0);
}

TEST(AnimatorStart, ExplicitIntervalZeroIsRefused)
{
    TweenAnimator animator;
    int steps = 0;
    EXPECT_FALSE(animator.start(
        0, 10, EasingCurve::QuadraticIn, [&](double, double) { ++steps; }, {}, 0, 100));
    EXPECT_EQ(animator.interval(), 0);
    EXPECT_EQ(animator.timerId(), 0);
    EXPECT_FALSE(animator.stepCallback());
    processFor(50);
    EXPECT_EQ(steps, 0);
    // Without an interval the default of 10 ms applies.
    EXPECT_TRUE(animator.start(0, 10, EasingCurve::QuadraticIn, [&](double, double) { ++steps; }));
    EXPECT_EQ(animator.interval(), 10);
    EXPECT_TRUE(animator.stepCallback());
}

TEST(AnimatorStart, DurationZeroEndsOnTheFirstTick)
{
    TweenAnimator animator;
    std::vector<double> values;
    int finishes = 0;
    // A duration of 0 gives a single tick with the end value 77 and a single finish.
    ASSERT_TRUE(animator.start(
        3, 77, EasingCurve::CubicOut, [&](double value, double) { values.push_back(value); },
        [&] { ++finishes; }, std::nullopt, 0));
    ASSERT_TRUE(waitFor([&] { return finishes > 0; }, 3000));
    processFor(30);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values.front(), 77.0);
    EXPECT_EQ(finishes, 1);
}

TEST(AnimatorStart, FinishCallbackMayStartTheAnimatorAgain)
{
    TweenAnimator animator;
    std::vector<double> values;
    int finishes = 0;
    bool restarted = false;
    const auto record = [&](double value, double) { values.push_back(value); };
    ASSERT_TRUE(animator.start(
        0, 10, EasingCurve::QuadraticIn, record,
        [&] {
            ++finishes;
            // The restart is accepted inside the finish callback, so by then the animator no
            // longer counts as running.
            restarted = animator.start(
                10, 20, EasingCurve::QuadraticIn, record, [&] { ++finishes; }, std::nullopt, 30);
        },
        std::nullopt, 30));
    ASSERT_TRUE(waitFor([&] { return finishes == 2; }, 3000));
    processFor(50);
    EXPECT_TRUE(restarted);
    EXPECT_EQ(finishes, 2);
    // 30 ms / 10 = 3 steps per run. values[2] and values[5] are each run's end value.
    ASSERT_EQ(values.size(), 6u); // three steps each
    EXPECT_EQ(values[2], 10.0);
    EXPECT_EQ(values[5], 20.0);
    EXPECT_FALSE(animator.isRunning());
}

TEST(AnimatorStart, ProgressCountsNominalTicksWhateverTheInterval)
{
    TweenAnimator animator;
    int steps = 0;
    QElapsedTimer clock;
    clock.start();
    // With interval 30 and duration 100, the step count is 100 / 10 = 10, taken from the nominal
    // 10 ms tick, not from the interval.
    ASSERT_TRUE(animator.start(
        0, 10, EasingCurve::QuadraticIn, [&](double, double) { ++steps; }, {}, 30, 100));
    EXPECT_EQ(animator.interval(), 30);
    ASSERT_TRUE(waitFor([&] { return !animator.isRunning(); }, 3000));
    EXPECT_EQ(steps, 10);
    EXPECT_GE(clock.elapsed(), 250); // ten ticks of 30 ms, not ten of 10 ms
}

TEST(AnimatorStart, CurveOutsideTheTableGivesZeroThenTheEndValue)
{
    TweenAnimator animator;
    std::vector<double> values;
    ASSERT_TRUE(animator.start(
        5, 50, static_cast<EasingCurve>(40), [&](double value, double) { values.push_back(value); }, {},
        std::nullopt, 50));
    ASSERT_TRUE(waitFor([&] { return !animator.isRunning(); }, 3000));
    // 50 ms / 10 = 5 steps: four zeros and then 50.
    ASSERT_EQ(values.size(), 5u);
    for (std::size_t i = 0; i + 1 < values.size(); ++i)
        EXPECT_EQ(values[i], 0.0);
    EXPECT_EQ(values.back(), 50.0);
}

TEST(AnimatorLifetime, SetIntervalZeroStopsAndDestroyingARunningAnimatorStopsIt)
{
    int steps = 0;
    {
        TweenAnimator animator;
        ASSERT_TRUE(animator.start(
            0, 10, EasingCurve::QuadraticIn, [&](double, double) { ++steps; }, {}, std::nullopt, 1000));
        ASSERT_TRUE(waitFor([&] { return steps >= 1; }, 3000));
        // setInterval(0) kills the timer at once, and no step follows.
        animator.setInterval(0);
        EXPECT_EQ(animator.timerId(), 0);
        const int stepsWhenStopped = steps;
        processFor(50);
        EXPECT_EQ(steps, stepsWhenStopped);
        // Starts again so the animator is running when it goes out of scope; no step may arrive
        // after its destruction.
        ASSERT_TRUE(animator.start(
            0, 10, EasingCurve::QuadraticIn, [&](double, double) { ++steps; }, {}, std::nullopt, 1000));
    }
    const int stepsAtDestruction = steps;
    processFor(50);
    EXPECT_EQ(steps, stepsAtDestruction);
}

} // namespace
