/*
 * Tests the frame widget that fills a frameless window. It checks that the frame follows the
 * window's size, that it drags the window only when pressed inside its drag area, and that
 * accessibility reports the window, not the frame, with the window's role and caption. The drag
 * test is driven by DragCase rows, each giving a drag area, a press point and whether the window
 * should end up moved.
 */
#include "ui/MessageWindow.h"
#include "ui/WindowFrame.h"

#include <QAccessible>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// FramelessWindow both sets the frameless flag and gives its frame the object name passed as its
// second argument. The second half shows that a WindowFrame created directly on any plain QWidget
// follows that parent's size as well.
TEST(WindowFrame, FillsItsWindowAndFollowsItsSize)
{
    FramelessWindow window(nullptr, QStringLiteral("窗口EX1"));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window.frame()->objectName(), QStringLiteral("窗口EX1"));
    window.resize(430, 225);
    window.show(); // a hidden window hands its new size on when it is shown
    EXPECT_EQ(window.frame()->geometry(), QRect(0, 0, 430, 225));
    // Once the window is shown, a resize reaches the frame at once, with no further show needed.
    window.resize(300, 500);
    EXPECT_EQ(window.frame()->geometry(), QRect(0, 0, 300, 500));

    QWidget plain; // also for a window that creates its frame itself
    auto* frame = new WindowFrame(&plain);
    plain.resize(640, 480);
    plain.show();
    EXPECT_EQ(frame->geometry(), QRect(0, 0, 640, 480));
}

// One drag row. An empty dragArea stands for the whole frame, as the whole_frame row shows, and
// press is in frame coordinates.
struct DragCase
{
    const char* name;
    QRect dragArea;
    QPoint press;
    bool moves;
};

class WindowFrameDragTest : public ::testing::TestWithParam<DragCase>
{
};

// The window starts at (200, 200) and every row drags by (50, 30), so a window that moves must end
// at (250, 230).
TEST_P(WindowFrameDragTest, PressingInTheDragAreaDragsTheWindow)
{
    const DragCase& c = GetParam();
    FramelessWindow window;
    window.setGeometry(200, 200, 400, 300);
    window.frame()->setDragArea(c.dragArea);
    window.show();
    // Mouse events are sent only after the window is exposed, so the drag acts on a window that is
    // really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QTest::mousePress(window.frame(), Qt::LeftButton, {}, c.press);
    QTest::mouseMove(window.frame(), c.press + QPoint(50, 30));
    QTest::mouseRelease(window.frame(), Qt::LeftButton, {}, c.press + QPoint(50, 30));

    // Worked case: inside_title_strip presses at (20, 10), which lies in QRect(0, 0, 400, 40), so
    // the window moves to 200+50, 200+30. outside_title_strip presses at y = 100, below the
    // 40-pixel strip, so the window stays at (200, 200).
    EXPECT_EQ(window.pos(), c.moves ? QPoint(250, 230) : QPoint(200, 200));
}

// gtest names each instance after the row's name field, for example
// Areas/WindowFrameDragTest.PressingInTheDragAreaDragsTheWindow/outside_title_strip. That is why
// the names use underscores and no spaces.
INSTANTIATE_TEST_SUITE_P(
    Areas, WindowFrameDragTest,
    ::testing::Values(DragCase{"whole_frame", QRect(), QPoint(100, 150), true},
                      DragCase{"inside_title_strip", QRect(0, 0, 400, 40), QPoint(20, 10), true},
                      DragCase{"outside_title_strip", QRect(0, 0, 400, 40), QPoint(20, 100), false}),
    [](const ::testing::TestParamInfo<DragCase>& testInfo) { return std::string(testInfo.param.name); });

} // namespace

namespace {

// A top-level window and a dialog parented to it each report the role that matches their window
// flag. Each takes its accessible name from its window title. The dialog's frame carries a
// different object name from its caption, so the name cannot come from the frame.
TEST(WindowFrame, WindowsAreReadAsWindowsNamedByTheirCaption)
{
    FramelessWindow window;
    window.setWindowTitle(QStringLiteral("Vantrel by.Dunmoor"));
    FramelessWindow dialog(&window, QStringLiteral("窗口EX1"), Qt::Dialog);
    dialog.setWindowTitle(QStringLiteral("提示"));
    struct Case
    {
        QWidget* widget;
        QAccessible::Role role;
        QString name;
    };
    for (const Case& c : {Case{&window, QAccessible::Window, QStringLiteral("Vantrel by.Dunmoor")},
                          Case{&dialog, QAccessible::Dialog, QStringLiteral("提示")}}) {
        // Qt keeps the interfaces it returns in its own cache, so the test never deletes them.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(c.widget);
        ASSERT_NE(accessible, nullptr);
        // The streamed caption tells the two loop rows apart when a role check fails.
        EXPECT_EQ(accessible->role(), c.role) << c.name.toStdString();
        EXPECT_EQ(accessible->text(QAccessible::Name), c.name);
    }
    // A control inside keeps its own role.
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(window.frame());
    ASSERT_NE(frame, nullptr);
    // Only a negative check: the frame must not also claim the Window role, or screen readers
    // would see two windows.
    EXPECT_NE(frame->role(), QAccessible::Window);
}

} // namespace
