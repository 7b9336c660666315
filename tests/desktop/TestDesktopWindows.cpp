// Placement and stacking on a real X server with a window manager (run-on-desktop.sh: Xvfb + openbox).
// What is checked is what the X server shows: positions and stacking are read back from the server,
// not from Qt's own idea of its windows.

#include "ui/Animators.h"
#include "ui/Toast.h"
#include "ui/ToastWindow.h"
#include "ui/WindowFrame.h"
#include "widgets/DomesticDetailWindow.h"

#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <xcb/xcb.h>

namespace {

// Read-back of the X server's state through Qt's own connection.
class XServer
{
public:
    XServer()
    {
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
            m_connection = x11->connection();
        if (m_connection)
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }

    bool available() const { return m_connection != nullptr; }

    // Where the point (x, y) of `window` is on the screen right now.
    QPoint screenPosition(xcb_window_t window, int x = 0, int y = 0) const
    {
        const auto cookie = xcb_translate_coordinates(m_connection, window, m_root, int16_t(x), int16_t(y));
        std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> reply(
            xcb_translate_coordinates_reply(m_connection, cookie, nullptr), &std::free);
        return reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint(-100000, -100000);
    }

    bool isViewable(xcb_window_t window) const
    {
        const auto cookie = xcb_get_window_attributes(m_connection, window);
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> reply(
            xcb_get_window_attributes_reply(m_connection, cookie, nullptr), &std::free);
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    xcb_window_t transientFor(xcb_window_t window) const
    {
        const auto cookie =
            xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(m_connection, cookie, nullptr), &std::free);
        if (!reply || xcb_get_property_value_length(reply.get()) < int(sizeof(xcb_window_t)))
            return XCB_WINDOW_NONE;
        return *static_cast<xcb_window_t*>(xcb_get_property_value(reply.get()));
    }

    // The place of the window's top-level ancestor (its frame under a reparenting window manager) in the
    // root's stacking order, bottom first; -1 when not found.
    int stackingIndex(xcb_window_t window) const
    {
        const xcb_window_t top = topLevelAncestor(window);
        const QList<xcb_window_t> children = childrenOf(m_root);
        return int(children.indexOf(top));
    }

private:
    QList<xcb_window_t> childrenOf(xcb_window_t window) const
    {
        const auto cookie = xcb_query_tree(m_connection, window);
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> reply(
            xcb_query_tree_reply(m_connection, cookie, nullptr), &std::free);
        QList<xcb_window_t> result;
        if (!reply)
            return result;
        const xcb_window_t* children = xcb_query_tree_children(reply.get());
        for (int i = 0; i < xcb_query_tree_children_length(reply.get()); ++i)
            result.append(children[i]);
        return result;
    }

    xcb_window_t topLevelAncestor(xcb_window_t window) const
    {
        xcb_window_t current = window;
        for (int depth = 0; depth < 16; ++depth) {
            const auto cookie = xcb_query_tree(m_connection, current);
            std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> reply(
                xcb_query_tree_reply(m_connection, cookie, nullptr), &std::free);
            if (!reply || reply->parent == m_root || reply->parent == XCB_WINDOW_NONE)
                return current;
            current = reply->parent;
        }
        return current;
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
};

class DesktopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "run this test on a desktop: tests/desktop/run-on-desktop.sh";
        ASSERT_TRUE(x.available());
    }

    // Shows a frameless window, like the main window, and waits until the window manager has mapped it.
    std::unique_ptr<QWidget> showWindow(const QRect& geometry, const QString& title)
    {
        auto window = std::make_unique<FramelessWindow>();
        window->setWindowTitle(title);
        window->setGeometry(geometry);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get(), 5000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return x.isViewable(xcb_window_t(window->winId())); }, 5000));
        QTest::qWait(200); // let the window manager settle the new window
        return window;
    }

    XServer x;
};

// One look at the toast during its drop or lift.
struct ToastSample
{
    int height = 0;
    QPoint onScreen;
};

TEST_F(DesktopTest, EveryToastStaysAtItsPlaceThroughoutTheDropAndTheLift)
{
    const std::unique_ptr<QWidget> anchor = showWindow(QRect(180, 140, 900, 560), QStringLiteral("anchor"));
    const QRect outer = anchor->frameGeometry();
    ASSERT_EQ(x.screenPosition(xcb_window_t(anchor->winId())), outer.topLeft());
    const QPoint expected(outer.left() + Toast::centredOffset(anchor.get()), outer.top() + 30);

    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        QList<ToastSample> samples;
        QPointer<ToastWindow> watched;
        // Every step of the animation changes the panel's height: look at the screen at each one, and
        // in between as well.
        auto look = [&] {
            auto* window = qobject_cast<ToastWindow*>(Toast::currentWindow());
            if (!window || !window->testAttribute(Qt::WA_WState_Created))
                return;
            const auto id = xcb_window_t(window->winId());
            if (!x.isViewable(id))
                return;
            const QPoint panel = window->panel()->mapTo(window, QPoint(0, 0));
            samples.append({window->contentHeight(), x.screenPosition(id, panel.x(), panel.y())});
        };
        struct StepWatcher : QObject
        {
            std::function<void()> onStep;
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Resize)
                    onStep();
                return false;
            }
        } stepWatcher;
        stepWatcher.onStep = look;
        QTimer sampler;
        sampler.setTimerType(Qt::PreciseTimer);
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            auto* window = qobject_cast<ToastWindow*>(Toast::currentWindow());
            if (window && window != watched) {
                watched = window;
                window->panel()->installEventFilter(&stepWatcher);
            }
            look();
        });
        sampler.start(3);

        showSuccessToast(anchor.get(), QStringLiteral("已复制到剪辑版！"));
        ASSERT_TRUE(QTest::qWaitFor([] { return Toast::currentWindow() == nullptr; }, 3000));
        sampler.stop();

        // The drop and the lift were both seen, at many heights.
        std::map<int, int> heights;
        for (const ToastSample& sample : samples)
            ++heights[sample.height];
        EXPECT_GE(heights.size(), 8u);
        EXPECT_GT(heights[ToastWindow::designHeight], 0);
        int misplaced = 0;
        for (const ToastSample& sample : samples) {
            if (sample.onScreen != expected && ++misplaced <= 5)
                ADD_FAILURE() << "at height " << sample.height << " the toast was at (" << sample.onScreen.x()
                              << ", " << sample.onScreen.y() << "), not at (" << expected.x() << ", "
                              << expected.y() << ")";
        }
        EXPECT_EQ(misplaced, 0) << "of " << samples.size() << " looks";
    }
}

TEST_F(DesktopTest, ADetailWindowStaysAboveTheMainWindowAndEscClosesIt)
{
    const std::unique_ptr<QWidget> mainWindow =
        showWindow(QRect(120, 100, 1000, 640), QStringLiteral("Vantrel by.Dunmoor"));
    const auto mainId = xcb_window_t(mainWindow->winId());

    QPointer<DomesticDetailWindow> detail = DomesticDetailWindow::openWindow(mainWindow.get());
    CompetitionSheet competition;
    competition.name = QStringLiteral("测试杯");
    detail->showCompetition(competition);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(detail.data(), 5000));
    const auto detailId = xcb_window_t(detail->winId());
    ASSERT_TRUE(QTest::qWaitFor([&] { return x.isViewable(detailId); }, 5000));
    EXPECT_EQ(x.transientFor(detailId), mainId);

    // The user clicks on the main window (real input through the X server), then the program brings
    // it to the front itself; the details stay above it either way.
    const QPoint onMain = mainWindow->frameGeometry().topLeft() + QPoint(40, 40);
    ASSERT_FALSE(detail->frameGeometry().contains(onMain));
    ASSERT_EQ(
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(onMain.x()),
                           QString::number(onMain.y()), QStringLiteral("click"), QStringLiteral("1")}),
        0);
    // Nothing is to happen: the window manager restacks within a frame or two of the click, so 400 ms
    // would show a detail window that went below.
    QTest::qWait(400);
    EXPECT_GT(x.stackingIndex(detailId), x.stackingIndex(mainId)) << "after a click on the main window";
    mainWindow->raise();
    mainWindow->activateWindow();
    QTest::qWait(400); // as above: long enough for the window manager to restack
    EXPECT_GT(x.stackingIndex(detailId), x.stackingIndex(mainId)) << "after the main window was raised";
    EXPECT_TRUE(x.isViewable(detailId));

    // Esc closes the window.
    detail->activateWindow();
    QTest::keyClick(detail.data(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return detail.isNull(); }, 2000));
    EXPECT_EQ(DomesticDetailWindow::findOpen(), nullptr);
}

} // namespace
