/*
 * Tests TaskDialogBox in two ways. With an answer preset through PresetDialogs, no modal window
 * appears and the texts are only recorded. Otherwise a real QMessageBox opens, and a timer
 * inspects it and dismisses it by a click or by Esc. The checks cover the returned number, the
 * title, heading and content, the button count, and that the box's parent is the given owner. An
 * empty heading is replaced by a fixed text. Content past TaskDialog::maxContentChars is cut and
 * suffixed, and a scroll area keeps the box and its buttons on the screen.
 */
#include "tests/support/PresetDialogs.h"
#include "ui/TaskDialogBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The heading the dialog is expected to show when the caller passes an empty QString; it is
// compared verbatim.
const QString emptyHeadingReplacement = QStringLiteral("叮叮(〃'▽'〃)");

class TaskDialogBoxTest : public ::testing::Test
{
protected:
    void SetUp() override { PresetDialogs::reset(); }
    // Runs PresetDialogs' show and then forget for the task dialog kind after each test, so
    // nothing this test preset or recorded carries into the next.
    void TearDown() override
    {
        PresetDialogs::show(DialogKind::TaskDialog);
        PresetDialogs::forget(DialogKind::TaskDialog);
    }
};

TEST_F(TaskDialogBoxTest, PresetAnswerRecordsTheHeadingAsShown)
{
    PresetDialogs::answer(DialogKind::TaskDialog, 2);
    // With answer 2 preset, the call returns 2 without a modal window, yet the record already
    // holds the replacement heading, so the empty-heading rule is applied before the preset answer
    // is used.
    EXPECT_EQ(TaskDialogBox(TaskDialogKind::Question, QString(), QStringLiteral("有新版本，是否更新？")), 2);
    auto shown = PresetDialogs::last<TaskDialog::Shown>(DialogKind::TaskDialog);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->kind, TaskDialogKind::Question);
    EXPECT_EQ(shown->heading, emptyHeadingReplacement);
    EXPECT_EQ(shown->content, QStringLiteral("有新版本，是否更新？"));

    PresetDialogs::answer(DialogKind::TaskDialog, 1);
    EXPECT_EQ(TaskDialogBox(TaskDialogKind::Success, QStringLiteral("退出成功！"),
                            QStringLiteral("拜拜~下次再见！")),
              1);
    shown = PresetDialogs::last<TaskDialog::Shown>(DialogKind::TaskDialog);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->heading, QStringLiteral("退出成功！"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

struct DialogCase
{
    const char* name;
    TaskDialogKind kind;
    QString heading;
    QString expectedHeading;
    QMessageBox::StandardButton press; // NoButton: close the dialog with Esc
    // The value TaskDialogBox returns: 1 for Ok, and 2 for Cancel or Esc in the cases below.
    int expected;
    // One button for the success and error kinds, two for the question kind.
    int buttonCount;
};

class TaskDialogBoxShownTest : public TaskDialogBoxTest, public ::testing::WithParamInterface<DialogCase>
{
};

TEST_P(TaskDialogBoxShownTest, ShowsTheTextsAndReturnsTheButton)
{
    const DialogCase& c = GetParam();
    QWidget owner;
    owner.resize(400, 300);
    owner.show();

    QString title;
    QString heading;
    QString content;
    int buttons = 0;
    bool parentedToOwner = false;
    // Runs inside the dialog's own modal loop. It reads what the box shows and then dismisses it.
    // If no QMessageBox is modal yet, the texts stay empty and the checks below fail.
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        title = box->windowTitle();
        heading = box->text();
        content = box->informativeText();
        buttons = static_cast<int>(box->buttons().size());
        parentedToOwner = box->parentWidget() == &owner;
        // NoButton stands for Esc, which the question case expects to give the same 2 as Cancel.
        if (c.press == QMessageBox::NoButton)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            QTest::mouseClick(box->button(c.press), Qt::LeftButton);
    });
    // Blocks in the dialog's modal loop until the timer above clicks a button or presses Esc.
    const int result = TaskDialogBox(c.kind, c.heading, QStringLiteral("拜拜~下次再见！"), &owner);

    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(title, QStringLiteral("Vantrel"));
    EXPECT_EQ(heading, c.expectedHeading);
    EXPECT_EQ(content, QStringLiteral("拜拜~下次再见！"));
    EXPECT_EQ(buttons, c.buttonCount);
    EXPECT_TRUE(parentedToOwner);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TaskDialogBoxShownTest,
    ::testing::Values(DialogCase{"success_ok", TaskDialogKind::Success, QStringLiteral("退出成功！"),
                                 QStringLiteral("退出成功！"), QMessageBox::Ok, 1, 1},
                      DialogCase{"error_empty_heading", TaskDialogKind::Error, QString(),
                                 emptyHeadingReplacement, QMessageBox::Ok, 1, 1},
                      DialogCase{"question_ok", TaskDialogKind::Question, QStringLiteral("发现新版本"),
                                 QStringLiteral("发现新版本"), QMessageBox::Ok, 1, 2},
                      DialogCase{"question_cancel", TaskDialogKind::Question, QStringLiteral("发现新版本"),
                                 QStringLiteral("发现新版本"), QMessageBox::Cancel, 2, 2},
                      DialogCase{"question_escape_is_cancel", TaskDialogKind::Question, QString(),
                                 emptyHeadingReplacement, QMessageBox::NoButton, 2, 2}),
    [](const ::testing::TestParamInfo<DialogCase>& testInfo) { return std::string(testInfo.param.name); });

struct LongContentCase
{
    const char* name;
    QString content;
    QString shown; // the content as the dialog holds it
    bool scrolls;
};

class TaskDialogBoxLongContentTest : public TaskDialogBoxTest,
                                     public ::testing::WithParamInterface<LongContentCase>
{
};

// However long the content, the whole question with its buttons is on the screen; what does not fit
// scrolls, and the content is cut at its limit.
TEST_P(TaskDialogBoxLongContentTest, FitsTheScreenWithItsButtons)
{
    const LongContentCase& c = GetParam();
    QWidget owner;
    owner.resize(400, 300);
    owner.show();

    // The available geometry leaves out reserved screen areas, so the box must fit inside the
    // usable part.
    const QRect screen = owner.screen()->availableGeometry();
    bool seen = false;
    // A zero delay runs the check on the first pass of the dialog's modal loop, with the box
    // already active.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = true;
        EXPECT_TRUE(screen.contains(box->frameGeometry()))
            << box->frameGeometry().height() << " px tall on a " << screen.height() << " px screen";
        for (QAbstractButton* button : box->buttons())
            EXPECT_TRUE(screen.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())));
        EXPECT_EQ(box->informativeText(), c.shown);
        // A vertical scroll bar maximum above 0 means the content is taller than the area that
        // holds it.
        auto* area = box->findChild<QScrollArea*>(QStringLiteral("taskDialogContentArea"));
        EXPECT_NE(area, nullptr);
        if (area) {
            EXPECT_EQ(area->verticalScrollBar()->maximum() > 0, c.scrolls);
        }
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    // Clicking Ok gives 1. The preset record below must hold the same cut content as the box did.
    EXPECT_EQ(TaskDialogBox(TaskDialogKind::Question, QStringLiteral("新版本更新提示！"), c.content, &owner),
              1);
    EXPECT_TRUE(seen);
    const auto shown = PresetDialogs::last<TaskDialog::Shown>(DialogKind::TaskDialog);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->content, c.shown);
}

// Builds count CRLF-terminated numbered lines. Per the cases below, 200 lines stay within
// maxContentChars but still scroll, while 5000 lines exceed the limit and are cut.
QString numberedLines(int count)
{
    QString text;
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("第%1行\r\n").arg(i);
    return text;
}

const QString manyLines = numberedLines(200);
const QString tooManyLines = numberedLines(5000);

// The one_long_line case has no line break at all: 30000 copies of one character are cut to
// maxContentChars and suffixed with the two-character ellipsis, and still scroll.
INSTANTIATE_TEST_SUITE_P(
    Contents, TaskDialogBoxLongContentTest,
    ::testing::Values(
        LongContentCase{"short", QStringLiteral("拜拜~下次再见！"), QStringLiteral("拜拜~下次再见！"), false},
        LongContentCase{"two_hundred_lines", manyLines, manyLines, true},
        LongContentCase{"beyond_the_limit", tooManyLines,
                        tooManyLines.left(TaskDialog::maxContentChars) + QStringLiteral("……"), true},
        LongContentCase{"one_long_line", QString(30'000, u'更'),
                        QString(TaskDialog::maxContentChars, u'更') + QStringLiteral("……"), true}),
    [](const ::testing::TestParamInfo<LongContentCase>& testInfo) {
        return std::string(testInfo.param.name);
    });

} // namespace
