#include "PictureButton.h"
#include "ShellFixture.h"
#include "WorkerThreads.h"

#include <QMenu>
#include <QPointer>

class ShutdownTest : public ShellFixture
{
};

TEST_F(ShutdownTest, ConfirmingTheCloseQuestionExits)
{
    QPointer<MainWindow> window = startMainWindow();
    MessageWindow::setPresetAnswerForTesting(1);
    QTest::mouseClick(window->图片按钮EX_关闭, Qt::LeftButton);
    EXPECT_TRUE(window->isExiting());
    // The window is destroyed once control returns to the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 1000);
}

TEST_F(ShutdownTest, TrayExitSaysGoodbyeThenExitsWithoutTheQuestion)
{
    QPointer<MainWindow> window = startMainWindow();
    TaskDialog::setPresetAnswerForTesting(1);
    MessageWindow::setPresetAnswerForTesting(0); // would keep the program if it were asked
    window->托盘菜单->actions().at(1)->trigger();
    const auto shown = TaskDialog::lastShownForTesting();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->kind, TaskDialogKind::Success);
    EXPECT_EQ(shown->heading, QStringLiteral("退出成功！"));
    EXPECT_EQ(shown->content, QStringLiteral("拜拜~下次再见！"));
    EXPECT_TRUE(window->isExiting());
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 1000);
}

TEST_F(ShutdownTest, EndsQuicklyWhileLoadersHangOnAServer)
{
    server.serveHung(QStringLiteral("/hung/CN.b64"));
    server.serveHung(QStringLiteral("/hung/Global.b64"));
    SettingsStore::writeText(SettingsStore::Section::软件设置, SettingsStore::Key::FeedBaseUrl,
                             server.baseUrl() + QStringLiteral("/hung/"));
    auto* window = new MainWindow(nullptr, false);
    // Let both loaders reach the hung server.
    QTRY_VERIFY_WITH_TIMEOUT(server.requests().size() >= 2, 3000);
    EXPECT_FALSE(window->startupComplete());

    QElapsedTimer timer;
    timer.start();
    window->exitProgram();
    const qint64 shutdownMs = timer.elapsed();
    EXPECT_LT(shutdownMs, 1000);
    // The loaders were freed from the hung server; a worker that was waiting for the UI thread to write
    // its counts finishes as soon as that thread serves events again.
    QTRY_VERIFY_WITH_TIMEOUT(!AppServices::workers().anyRunning(), 1000);
    std::printf("shutdown with two hung loaders took %lld ms\n", static_cast<long long>(shutdownMs));
}
