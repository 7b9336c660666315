#include "app/WindowEffects.h"

#include <gtest/gtest.h>

TEST(Blinds, FramesGrowFromNothingToTouchingStrips)
{
    // 33 steps: pitch 16, frames 0..16, 34 strips.
    EXPECT_TRUE(WindowAnimation::blindsRegion(400, 33, 0).isEmpty());

    const QRegion first = WindowAnimation::blindsRegion(400, 33, 1);
    EXPECT_EQ(first.rectCount(), 34);
    EXPECT_TRUE(first.contains(QPoint(0, 0)));
    EXPECT_TRUE(first.contains(QPoint(399, 16)));
    EXPECT_FALSE(first.contains(QPoint(0, 1)));

    const QRegion last = WindowAnimation::blindsRegion(400, 33, 16);
    // Strips of full pitch touch: the top 34 × 16 = 544 pixels are covered without a gap.
    EXPECT_EQ(last, QRegion(0, 0, 400, 544));
}

TEST(Blinds, ConcealIsTheWindowMinusTheStrips)
{
    const QRect window(0, 0, 400, 145);
    const QRegion strips = WindowAnimation::blindsRegion(400, 33, 4);
    const QRegion shape = QRegion(window).xored(strips);
    EXPECT_FALSE(shape.contains(QPoint(10, 2)));   // inside the first strip
    EXPECT_TRUE(shape.contains(QPoint(10, 6)));    // between strips
    EXPECT_FALSE(shape.contains(QPoint(10, 144))); // the last strip, cut by the window edge
}

struct ShrinkCase
{
    int style;
    int step;
    QRect expected;
};

class ShrinkSteps : public testing::TestWithParam<ShrinkCase>
{
};

TEST_P(ShrinkSteps, CollapseTowardTheScreenCentre)
{
    const ShrinkCase c = GetParam();
    // A 1163 × 692 window on a 1920 × 1080 screen: w20 = 58, h20 = 34.
    EXPECT_EQ(WindowAnimation::shrinkStep(c.style, c.step, 1163, 692, 1163, 692, QSize(1920, 1080)),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, ShrinkSteps,
    testing::Values(
        // style 1: both sides shrink; k = 19 at the first step: 19 × 58 = 1102, 19 × 34 = 646.
        ShrinkCase{1, 1, QRect(409, 217, 1102, 646)}, ShrinkCase{1, 20, QRect(960, 540, 0, 0)},
        // style 2: only the height; left keeps the window centred.
        ShrinkCase{2, 1, QRect(378, 217, 1163, 646)}, ShrinkCase{2, 20, QRect(378, 540, 1163, 0)},
        // style 3: only the width.
        ShrinkCase{3, 1, QRect(409, 194, 1102, 692)}, ShrinkCase{3, 19, QRect(931, 194, 58, 692)}));
