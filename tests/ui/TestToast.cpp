#include "ui/Animators.h"
#include "ui/Toast.h"
#include "ui/ToastWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>

namespace {

class ToastTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        anchor.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        anchor.setGeometry(100, 120, 600, 400);
        anchor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&anchor));
    }

    void TearDown() override
    {
        // Leave no toast behind for the next test.
        delete Toast::currentWindow();
    }

    static ToastWindow* current() { return qobject_cast<ToastWindow*>(Toast::currentWindow()); }
    static QString textOf(const QWidget* window)
    {
        return window->findChild<QLabel*>(QStringLiteral("透明标签1"))->text();
    }

    QWidget anchor;
};

TEST_F(ToastTest, ShowReturnsAtOnceAndTheToastDropsStaysAndLifts)
{
    QElapsedTimer clock;
    clock.start();
    Toast::show(ToastIcon::Success, QStringLiteral("保存成功！"), &anchor, 181, 400, true, false);
    EXPECT_LT(clock.elapsed(), 100);
    const QPointer<ToastWindow> window = current();
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(textOf(window), QStringLiteral("保存成功！"));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("透明标签1"))->width(), 168);
    EXPECT_EQ(Toast::currentContentGeometry().topLeft(), QPoint(100 + 181, 120 + 30));
    EXPECT_EQ(Toast::currentContentGeometry().width(), 238);

    // Dropped: fully opaque and full height, for the display time counted from the start of the drop.
    ASSERT_TRUE(waitFor(
        [&] { return window && window->contentHeight() == 38 && !toastAnimator().isRunning(); }, 1000));
    EXPECT_EQ(window->windowOpacity(), 1.0);
    EXPECT_EQ(Toast::currentContentGeometry(), QRect(281, 150, 238, 38));
    // Then it lifts away on its own.
    ASSERT_TRUE(waitFor([&] { return window.isNull(); }, 2000));
    // 400 ms shown, 150 ms lifting; a coarse timer may end the display time 5 % early.
    EXPECT_GE(clock.elapsed(), 380 + 150);
    EXPECT_EQ(Toast::currentWindow(), nullptr);
}

TEST_F(ToastTest, CloseButtonIsIgnoredWhileDroppingAndLiftsAShownToast)
{
    Toast::show(ToastIcon::Success, QStringLiteral("保存成功！"), &anchor, 181, 5000, true, false);
    const QPointer<ToastWindow> window = current();
    ASSERT_FALSE(window.isNull());
    auto* close = window->findChild<QPushButton*>(QStringLiteral("超级按钮_关闭"));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isVisibleTo(window));

    // During the drop a click changes nothing: the toast still drops fully and stays.
    ASSERT_TRUE(waitFor([&] { return window->contentHeight() > 0 && toastAnimator().isRunning(); }, 1000));
    EXPECT_LT(window->windowOpacity(), 1.0);
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !toastAnimator().isRunning(); }, 1000));
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->contentHeight(), 38);

    // Shown, a click lifts it at once (150 ms), long before its five seconds are over.
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return window.isNull(); }, 1000));
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(Toast::currentWindow(), nullptr);
}

TEST_F(ToastTest, WithoutCloseButtonTheLabelIsWiderAndTheShadowKeepsTheStripInPlace)
{
    // Shown for less time than the drop takes: it still drops fully, then lifts on its own.
    QElapsedTimer clock;
    clock.start();
    Toast::show(ToastIcon::Error, QStringLiteral("读取失败！"), &anchor, -20, 100, false, true);
    ToastWindow* window = current();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("透明标签1"))->width(), 192);
    EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("超级按钮_关闭"))->isVisibleTo(window));
    const QRect strip = Toast::currentContentGeometry();
    EXPECT_EQ(strip.topLeft(), QPoint(100 - 20, 120 + 30));
    EXPECT_EQ(strip.width(), 238);
    EXPECT_TRUE(window->geometry().contains(strip));
    EXPECT_GT(window->width(), 238);
    bool droppedFully = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (ToastWindow* w = current())
            droppedFully = droppedFully || w->contentHeight() == 38;
    });
    watch.start(1);
    EXPECT_TRUE(waitFor([] { return Toast::currentWindow() == nullptr; }, 5000));
    EXPECT_TRUE(droppedFully);
    EXPECT_GE(clock.elapsed(), 290); // the drop and the lift, 150 ms each
}

TEST_F(ToastTest, TheWindowKeepsItsGeometryAndShowsOnlyTheDroppedPart)
{
    // A window manager may place a window anew when it is resized: the drop and the lift change only
    // what is shown of the window, never its geometry.
    QList<QRect> geometries;
    QList<int> heights;
    QList<QRect> shapes;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        if (ToastWindow* w = current()) {
            geometries << w->geometry();
            heights << w->contentHeight();
            shapes << w->mask().boundingRect();
        }
    });
    sampler.start(2);
    Toast::show(ToastIcon::Success, QStringLiteral("复制成功！"), &anchor, 181, 300, true, false);
    ASSERT_TRUE(waitFor([] { return Toast::currentWindow() == nullptr; }, 1000));
    sampler.stop();

    ASSERT_GT(geometries.size(), 20);
    for (const QRect& geometry : geometries)
        EXPECT_EQ(geometry, QRect(100 + 181, 120 + 30, 238, 38));
    const QSet<int> distinct(heights.begin(), heights.end());
    EXPECT_GE(distinct.size(), 5);
    for (qsizetype i = 0; i < heights.size(); ++i) {
        if (heights[i] > 0)
            EXPECT_EQ(shapes[i], QRect(0, 0, 238, heights[i])) << "height " << heights[i];
        else
            EXPECT_FALSE(shapes[i].intersects(QRect(0, 0, 238, 38)));
    }
}

TEST_F(ToastTest, ASecondToastReplacesTheFirstAndTheFirstOnesTimerLeavesItAlone)
{
    Toast::show(ToastIcon::Success, QStringLiteral("第一条"), &anchor, 0, 100, true, false);
    const QPointer<QWidget> first = Toast::currentWindow();
    const int firstId = Toast::currentInstanceId();
    // The second comes while the first still drops.
    ASSERT_TRUE(waitFor([] { return toastAnimator().isRunning(); }, 1000));
    Toast::show(ToastIcon::Error, QStringLiteral("第二条"), &anchor, 0, 600, true, false);
    EXPECT_TRUE(first.isNull());
    const QPointer<ToastWindow> second = current();
    ASSERT_FALSE(second.isNull());
    EXPECT_NE(Toast::currentInstanceId(), firstId);
    EXPECT_EQ(textOf(second), QStringLiteral("第二条"));

    // The replacement gets a whole drop of its own, and stays its own 600 ms: the first toast's 100 ms
    // end meanwhile and lift nothing.
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(waitFor(
        [&] { return second && second->contentHeight() == 38 && !toastAnimator().isRunning(); }, 1000));
    EXPECT_EQ(second->windowOpacity(), 1.0);
    QTest::qWait(200); // past the first toast's display time
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(second->contentHeight(), 38);
    EXPECT_TRUE(waitFor([&] { return second.isNull(); }, 5000));
    EXPECT_GE(clock.elapsed(), 400);
}

struct OffsetCase
{
    int anchorWidth;
    int expected;
};

class ToastOffsetTest : public ::testing::TestWithParam<OffsetCase>
{
};

TEST_P(ToastOffsetTest, CentresTheStripOnTheAnchor)
{
    QWidget anchor(nullptr, Qt::Window | Qt::FramelessWindowHint);
    anchor.resize(GetParam().anchorWidth, 300);
    EXPECT_EQ(Toast::centredOffset(&anchor), GetParam().expected);
}

// trunc(width / 2 − 119): rounds towards zero on both sides of zero.
INSTANTIATE_TEST_SUITE_P(Widths, ToastOffsetTest,
                         ::testing::Values(OffsetCase{1163, 462}, OffsetCase{600, 181}, OffsetCase{301, 31},
                                           OffsetCase{237, 0}, OffsetCase{100, -69}, OffsetCase{99, -69}));

} // namespace
