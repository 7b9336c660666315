#include "DomesticDetailWindow.h"
#include "NoticeWindow.h"
#include "PictureButton.h"
#include "ShellFixture.h"
#include "SingleInstance.h"
#include "WorkerThreads.h"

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
    MessageWindow::setPresetAnswerForTesting(1);
    QTest::mouseClick(window->closeButton, Qt::LeftButton);
    EXPECT_TRUE(window->isExiting());
    // The window is destroyed once control returns to the event loop.
    ASSERT_TRUE(waitFor([&] { return window.isNull(); }, 3000));
}

TEST_F(ShutdownTest, TrayExitSaysGoodbyeThenExitsWithoutTheQuestion)
{
    QPointer<MainWindow> window = startMainWindow();
    TaskDialog::setPresetAnswerForTesting(1);
    MessageWindow::setPresetAnswerForTesting(0); // would keep the program if it were asked
    window->trayMenu->actions().at(1)->trigger();
    const auto shown = TaskDialog::lastShownForTesting();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->kind, TaskDialogKind::Success);
    EXPECT_EQ(shown->heading, QStringLiteral("退出成功！"));
    EXPECT_EQ(shown->content, QStringLiteral("拜拜~下次再见！"));
    EXPECT_TRUE(window->isExiting());
    ASSERT_TRUE(waitFor([&] { return window.isNull(); }, 3000));
}

TEST_F(ShutdownTest, ClosesOnlyItsOwnWindows)
{
    QPointer<MainWindow> window = startMainWindow();
    // A window that some other code owns, and holds on the stack while the program exits.
    auto* foreign = new QWidget;
    foreign->setObjectName(QStringLiteral("SomeoneElsesWindow"));
    foreign->show();
    QPointer<QWidget> foreignGuard = foreign;
    window->exitProgram();
    ASSERT_TRUE(waitFor([&] { return window.isNull(); }, 3000));
    QTest::qWait(50);
    EXPECT_FALSE(foreignGuard.isNull());
    delete foreign;
}

TEST_F(ShutdownTest, ClosesTheRefreshNoticeAndTheDetailWindowsBeforeTheMainWindowGoes)
{
    QPointer<MainWindow> window = startMainWindow();
    QPointer<QWidget> detail = DomesticDetailWindow::openWindow(window);
    QPointer<QWidget> notice = new NoticeWindow(window, [] { return false; });
    notice->show();
    ASSERT_TRUE(detail && notice);
    window->exitProgram();
    // Destroyed by the shutdown itself, while the main window still waits for the event loop.
    EXPECT_TRUE(detail.isNull());
    EXPECT_TRUE(notice.isNull());
    EXPECT_FALSE(window.isNull());
    ASSERT_TRUE(waitFor([&] { return window.isNull(); }, 3000));
}

TEST_F(ShutdownTest, EndsQuicklyWhileLoadersHangOnAServer)
{
    server.serveHung(QStringLiteral("/hung/CN.b64"));
    server.serveHung(QStringLiteral("/hung/Global.b64"));
    SettingsStore::writeText(SettingsStore::Section::软件设置, SettingsStore::Key::FeedBaseUrl,
                             server.baseUrl() + QStringLiteral("/hung/"));
    auto* window = new MainWindow(nullptr, false);
    // Let both loaders reach the hung server.
    ASSERT_TRUE(waitFor(
        [&] {
            const QList<TestHttpServer::Request> requests = server.requests();
            return std::count_if(requests.cbegin(), requests.cend(), [](const TestHttpServer::Request& r) {
                       return r.path.startsWith(QStringLiteral("/hung/"));
                   }) >= 2;
        },
        5000));
    EXPECT_FALSE(window->startupComplete());

    QElapsedTimer timer;
    timer.start();
    window->exitProgram();
    const qint64 shutdownMs = timer.elapsed();
    // Shutdown waits for the workers at most 400 ms and never for a server.
    EXPECT_LT(shutdownMs, 2000);
    // The loaders were freed from the hung server (a transfer aborts within a second of the stop); a
    // worker that was waiting for the UI thread to write its counts finishes as soon as that thread
    // serves events again.
    ASSERT_TRUE(waitFor([] { return !AppServices::workers().anyRunning(); }, 3000));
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
    SingleInstance::setPresetAnswerForTesting(1);

    QPointer<MainWindow> window = new MainWindow(nullptr, false);
    ASSERT_TRUE(waitFor([&] { return window.isNull(); }, 5000));
    EXPECT_EQ(SingleInstance::noticesAskedForTesting(), 1);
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
