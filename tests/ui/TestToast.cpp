#include "Toast.h"

#include "Animators.h"
#include "ToastWindow.h"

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

    QWidget anchor;
};

TEST_F(ToastTest, CloseButtonIsIgnoredWhileDroppingAndLiftsAShownToast)
{
    struct Seen
    {
        bool exists = false;
        QRect geometry;
        int labelWidth = 0;
        QString text;
        bool closeVisible = false;
        int height = -1;
        double opacity = -1;
    };
    Seen dropping, shown, afterClose;
    QPointer<ToastWindow> window;
    const auto look = [&](Seen& seen) {
        ToastWindow* w = current();
        seen.exists = w != nullptr;
        if (!w)
            return;
        seen.geometry = Toast::currentContentGeometry();
        seen.labelWidth = w->textLabel->width();
        seen.text = w->textLabel->text();
        seen.closeVisible = w->closeButton->isVisible();
        seen.height = w->contentHeight();
        seen.opacity = w->windowOpacity();
    };
    QTimer::singleShot(40, [&] {
        window = current();
        look(dropping);
        if (window)
            QTest::mouseClick(window->closeButton, Qt::LeftButton);
    });
    QTimer::singleShot(400, [&] {
        look(shown);
        if (window)
            QTest::mouseClick(window->closeButton, Qt::LeftButton);
    });
    QTimer::singleShot(700, [&] { look(afterClose); });

    Toast::show(ToastIcon::Success, QStringLiteral("保存成功！"), &anchor, 181, 1000, true, false);

    ASSERT_TRUE(dropping.exists);
    EXPECT_EQ(dropping.geometry.topLeft(), QPoint(100 + 181, 120 + 30));
    EXPECT_EQ(dropping.geometry.width(), 238);
    EXPECT_LT(dropping.height, 38);
    EXPECT_GT(dropping.opacity, 0.0);
    EXPECT_LT(dropping.opacity, 1.0);
    EXPECT_EQ(dropping.labelWidth, 168);
    EXPECT_EQ(dropping.text, QStringLiteral("保存成功！"));
    EXPECT_TRUE(dropping.closeVisible);

    // The click during the drop changed nothing: the toast dropped fully and stayed.
    ASSERT_TRUE(shown.exists);
    EXPECT_EQ(shown.height, 38);
    EXPECT_EQ(shown.opacity, 1.0);
    EXPECT_EQ(shown.geometry, QRect(281, 150, 238, 38));

    // The click while shown lifted it at once (150 ms), long before the display time was over.
    EXPECT_FALSE(afterClose.exists);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(Toast::currentWindow(), nullptr);
}

TEST_F(ToastTest, WithoutCloseButtonTheLabelIsWiderAndTheShadowKeepsTheStripInPlace)
{
    int labelWidth = 0;
    bool closeVisible = true;
    QRect strip;
    QRect window;
    QTimer::singleShot(60, [&] {
        if (ToastWindow* w = current()) {
            labelWidth = w->textLabel->width();
            closeVisible = w->closeButton->isVisible();
            strip = Toast::currentContentGeometry();
            window = w->geometry();
        }
    });
    // Shown for less time than the drop takes: it still drops fully, then lifts on its own.
    QElapsedTimer clock;
    clock.start();
    Toast::show(ToastIcon::Error, QStringLiteral("读取失败！"), &anchor, -20, 100, false, true);
    // Back after the display time, while the 150 ms drop still runs.
    EXPECT_TRUE(toastAnimator().isRunning());
    EXPECT_LT(clock.elapsed(), 1100);

    EXPECT_EQ(labelWidth, 192);
    EXPECT_FALSE(closeVisible);
    EXPECT_EQ(strip.topLeft(), QPoint(100 - 20, 120 + 30));
    EXPECT_EQ(strip.width(), 238);
    EXPECT_TRUE(window.contains(strip));
    EXPECT_GT(window.width(), 238);
    EXPECT_TRUE(waitFor([] { return Toast::currentWindow() == nullptr; }, 5000));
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
    ASSERT_TRUE(QTest::qWaitFor([] { return Toast::currentWindow() == nullptr; }, 1000));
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

TEST_F(ToastTest, ASecondToastReplacesTheFirstAndTheFirstCallLeavesItAlone)
{
    QPointer<QWidget> firstWindow;
    QPointer<ToastWindow> second;
    bool firstGoneAtOnce = false;
    int firstId = 0;
    int secondId = 0;
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(60, [&] {
        firstWindow = Toast::currentWindow();
        firstId = Toast::currentInstanceId();
        QTimer::singleShot(0, [&] {
            firstGoneAtOnce = firstWindow.isNull();
            second = current();
            secondId = Toast::currentInstanceId();
        });
        Toast::show(ToastIcon::Error, QStringLiteral("第二条"), &anchor, 0, 600, true, false);
    });
    int heightWhileShown = 0;
    double opacityWhileShown = 0;
    QTimer::singleShot(450, [&] {
        if (second) {
            heightWhileShown = second->contentHeight();
            opacityWhileShown = second->windowOpacity();
        }
    });
    Toast::show(ToastIcon::Success, QStringLiteral("第一条"), &anchor, 0, 300, true, false);
    const qint64 firstCallReturnedAt = clock.elapsed();

    EXPECT_TRUE(firstGoneAtOnce);
    EXPECT_NE(secondId, firstId);
    // The second call ran inside the first one's wait, so the first returns after it (60 + 600 ms), with
    // the second toast lifting on its own schedule; the first call started nothing on it.
    EXPECT_GE(firstCallReturnedAt, 650);
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(second->textLabel->text(), QStringLiteral("第二条"));
    // The replacement got a whole drop of its own although the first drop was still running.
    EXPECT_EQ(heightWhileShown, 38);
    EXPECT_EQ(opacityWhileShown, 1.0);
    EXPECT_TRUE(waitFor([&] { return second.isNull(); }, 5000));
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
