#include "PresetDialogs.h"
#include "TaskDialogBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QString emptyHeadingReplacement = QStringLiteral("叮叮(〃'▽'〃)");

class TaskDialogBoxTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        PresetDialogs::show(DialogKind::TaskDialog);
        PresetDialogs::forget(DialogKind::TaskDialog);
    }
};

TEST_F(TaskDialogBoxTest, PresetAnswerRecordsTheHeadingAsShown)
{
    PresetDialogs::answer(DialogKind::TaskDialog, 2);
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
    int expected;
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
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        title = box->windowTitle();
        heading = box->text();
        content = box->informativeText();
        buttons = static_cast<int>(box->buttons().size());
        parentedToOwner = box->parentWidget() == &owner;
        if (c.press == QMessageBox::NoButton)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            QTest::mouseClick(box->button(c.press), Qt::LeftButton);
    });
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

} // namespace
