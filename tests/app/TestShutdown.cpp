#include "app/PictureButton.h"
#include "app/SingleInstance.h"
#include "tests/app/ShellFixture.h"
#include "tests/support/PresetDialogs.h"
#include "ui/NoticeWindow.h"
#include "widgets/DomesticDetailWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <algorithm>

class ShutdownTest : public ShellFixture
{
};

TEST_F(ShutdownTest, ConfirmingTheCloseQuestionExits)
{
    QPointer<MainWindow> window = startMainWindow();
    PresetDialogs::answer(DialogKind::MessageWindow, 1);
    QTest::mouseClick(control<PictureButton>(QStringLiteral("图片按钮EX_关闭")), Qt::LeftButton);
    // The window is destroyed once control is back in the outermost event loop.
    ASSERT_TRUE(waitFor([&] { return window.isNull(); }, 3000));
    EXPECT_TRUE(app->isExiting());
}

TEST_F(ShutdownTest, TrayExitSaysGoodbyeThenExitsWithoutTheQuestion)
{
    QPointer<MainWindow> window = startMainWindow();
    PresetDialogs::answer(DialogKind::TaskDialog, 1);
    PresetDialogs::answer(DialogKind::MessageWindow, 0); // would keep the program if it were asked
    control<QMenu>(QStringLiteral("托盘菜单"))->actions().at(1)->trigger();
    ASSERT_TRUE(waitFor([&] { return window.isNull(); }, 3000));
    const auto shown = PresetDialogs::last<TaskDialog::Shown>(DialogKind::TaskDialog);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->kind, TaskDialogKind::Success);
    EXPECT_EQ(shown->heading, QStringLiteral("退出成功！"));
    EXPECT_EQ(shown->content, QStringLiteral("拜拜~下次再见！"));
    EXPECT_EQ(PresetDialogs::count(DialogKind::MessageWindow), 0);
}

TEST_F(ShutdownTest, ClosesOnlyItsOwnWindows)
{
    QPointer<MainWindow> window = startMainWindow();
    // A window that some other code owns, and holds on the stack while the program exits.
    auto* foreign = new QWidget;
    foreign->setObjectName(QStringLiteral("SomeoneElsesWindow"));
    foreign->show();
    QPointer<QWidget> foreignGuard = foreign;
    ASSERT_TRUE(exitProgram());
    QTest::qWait(50);
    EXPECT_FALSE(foreignGuard.isNull());
    delete foreign;
}

TEST_F(ShutdownTest, TheRefreshNoticeAndTheDetailWindowsGoWithTheMainWindow)
{
    QPointer<MainWindow> window = startMainWindow();
    QPointer<QWidget> detail = DomesticDetailWindow::openWindow(window);
    QPointer<QWidget> notice = new NoticeWindow(window);
    notice->show();
    ASSERT_TRUE(detail && notice);
    ASSERT_TRUE(exitProgram());
    EXPECT_TRUE(detail.isNull());
    EXPECT_TRUE(notice.isNull());
}

TEST_F(ShutdownTest, AQuestionOpenWhenTheProgramIsAskedToEndReturnsAndTheProgramEnds)
{
    QPointer<MainWindow> window = startMainWindow();
    PresetDialogs::show(DialogKind::MessageWindow);
    // A question is open and waits for an answer when the program is asked to end (as by a termination
    // signal).
    bool questionWasOpen = false;
    QTimer::singleShot(300, app.get(), [&] {
        questionWasOpen = QApplication::activeModalWidget() != nullptr;
        app->requestExit();
    });
    QElapsedTimer clock;
    clock.start();
    const int answer =
        showMessageWindow(window, {.title = QStringLiteral("提示"), .message = QStringLiteral("?")});
    EXPECT_TRUE(questionWasOpen);
    EXPECT_EQ(answer, 0); // as if cancelled
    EXPECT_LT(clock.elapsed(), 2000);
    // The main window is still there while the question's caller runs; it goes from the event loop.
    EXPECT_FALSE(window.isNull());
    // No question opens once the program is on its way out.
    EXPECT_EQ(showMessageWindow(window, {.title = QStringLiteral("提示"), .message = QStringLiteral("?")}),
              0);
    ASSERT_TRUE(waitFor([&] { return window.isNull(); }, 3000));
}

TEST_F(ShutdownTest, EndsQuicklyWhileLoadersHangOnAServer)
{
    server.serveHung(QStringLiteral("/hung/CN.b64"));
    server.serveHung(QStringLiteral("/hung/Global.b64"));
    SettingsStore::writeText(SettingsStore::Section::软件设置, SettingsStore::Key::FeedBaseUrl,
                             server.baseUrl() + QStringLiteral("/hung/"));
    startProgram();
    // Let both loaders reach the hung server.
    ASSERT_TRUE(waitFor(
        [&] {
            const QList<TestHttpServer::Request> requests = server.requests();
            return std::count_if(requests.cbegin(), requests.cend(), [](const TestHttpServer::Request& r) {
                       return r.path.startsWith(QStringLiteral("/hung/"));
                   }) >= 2;
        },
        5000));
    EXPECT_FALSE(app->startupComplete());

    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(exitProgram());
    const qint64 shutdownMs = timer.elapsed();
    // Shutdown waits for the workers at most 400 ms and never for a server.
    EXPECT_LT(shutdownMs, 2000);
    // The loaders were freed from the hung server (a transfer aborts within a second of the stop).
    ASSERT_TRUE(waitFor([] { return !Worker::anyRunning(); }, 3000));
    std::printf("shutdown with two hung loaders took %lld ms\n", static_cast<long long>(shutdownMs));
}

namespace {
// Another copy of the program for `directory`: a process that holds the single-instance lock.
std::unique_ptr<QProcess> startOtherCopy(const QString& directory)
{
    auto process = std::make_unique<QProcess>();
    process->start(QStringLiteral(INSTANCE_HOLDER_PATH), {directory});
    if (!process->waitForReadyRead(5000) || process->readAllStandardOutput().trimmed() != "held")
        return nullptr;
    return process;
}
} // namespace

TEST_F(ShutdownTest, ASecondCopyTellsTheUserThenEndsWithoutShowingItsWindow)
{
    auto otherCopy = startOtherCopy(programDirectory.path());
    ASSERT_TRUE(otherCopy) << "the other copy could not take the lock";
    PresetDialogs::answer(DialogKind::SecondCopyNotice, 1);

    QPointer<MainWindow> window = startProgram();
    ASSERT_TRUE(waitFor([&] { return window.isNull(); }, 5000));
    EXPECT_FALSE(app->startupComplete());
    EXPECT_EQ(PresetDialogs::count(DialogKind::SecondCopyNotice), 1);
    // The running copy is left alone.
    EXPECT_EQ(otherCopy->state(), QProcess::Running);
    otherCopy->kill();
    otherCopy->waitForFinished(5000);
}

TEST_F(ShutdownTest, TheSecondCopyNoticeSpeaksChinese)
{
    QString title;
    QString text;
    QStringList buttons;
    bool wasModal = false;
    bool found = false;
    QElapsedTimer clock;
    clock.start();
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (!box || !box->isVisible())
                continue;
            // Never leave the test hanging on a box that is not the notice.
            if (box->objectName() != QStringLiteral("友情提醒")) {
                if (clock.elapsed() > 5000)
                    box->done(0);
                continue;
            }
            found = true;
            title = box->windowTitle();
            text = box->text();
            wasModal = box->isModal();
            for (QAbstractButton* button : box->buttons())
                buttons.append(button->text());
            look.stop();
            box->buttons().constFirst()->click();
            return;
        }
    });
    look.start(10);
    EXPECT_EQ(SingleInstance::showSecondCopyNotice(), 1);
    ASSERT_TRUE(found);
    EXPECT_EQ(title, QStringLiteral("友情提醒:"));
    EXPECT_EQ(text, QStringLiteral("请勿在同一目录多开此程序\r\n但是可以在不同目录中多开"));
    EXPECT_EQ(buttons, QStringList{QStringLiteral("确定")});
    EXPECT_TRUE(wasModal);
}
