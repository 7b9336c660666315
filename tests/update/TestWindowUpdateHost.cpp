/*
 * Tests WindowUpdateHost, which passes update questions, error notices, label text and the request
 * to end the program from worker threads to the user-interface thread. The fixture shows a
 * frameless main window and builds Bindings whose callbacks record what they received and whether
 * they ran on the user-interface thread. A live task dialog is found by polling the top-level
 * widgets and answered from inside its own event loop. Where a test presets an answer,
 * PresetDialogs answers and records the dialog instead. Each test starts its work on a worker
 * thread and waits for it under a time limit, then checks answers, recorded dialog parameters and
 * callback counts.
 */
#include "common/UiThread.h"
#include "platform/ProcessLaunch.h"
#include "tests/support/PresetDialogs.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestThread.h"
#include "ui/MessageWindow.h"
#include "ui/TaskDialogBox.h"
#include "update/WindowUpdateHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Returns the first visible top-level QMessageBox named "TaskDialogBox", or null when none is
// open; tests use it both to reach a live dialog and to confirm that one has closed.
QMessageBox* openTaskDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->objectName() == u"TaskDialogBox"_s && box->isVisible())
            return box;
    }
    return nullptr;
}

// A task dialog runs its own event loop on this thread, inside the wait that delivered it: `action` runs
// from that loop once the dialog is open.
void whenTaskDialogOpens(std::function<void(QMessageBox*)> action)
{
    // The timer has no parent and polls every 10 ms until a dialog appears, then deletes itself
    // with deleteLater; if no dialog ever opens it keeps polling.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action = std::move(action)] {
        if (QMessageBox* box = openTaskDialog()) {
            // Stopping before `action` runs keeps a second timeout from calling it again while
            // `action` is still inside the dialog's own loop.
            poll->stop();
            poll->deleteLater();
            action(box);
        }
    });
    poll->start();
}

class WindowUpdateHostTest : public ::testing::Test
{
protected:
    // The shown 600x400 main window is the parent that messages owned by the main window are
    // expected to use.
    void SetUp() override
    {
        PresetDialogs::show(DialogKind::TaskDialog);
        PresetDialogs::forget(DialogKind::TaskDialog);
        PresetDialogs::show(DialogKind::MessageWindow);
        mainWindow = new FramelessWindow;
        mainWindow->resize(600, 400);
        mainWindow->show();
    }
    void TearDown() override
    {
        // A dialog left open by a failing test is rejected here so its event loop ends before the
        // window it belongs to is deleted.
        if (QMessageBox* box = openTaskDialog())
            box->reject();
        // When a test has already deleted the window, the QPointer reads null and this delete does
        // nothing.
        delete mainWindow.data();
        PresetDialogs::show(DialogKind::TaskDialog);
        PresetDialogs::show(DialogKind::MessageWindow);
    }

    WindowUpdateHost::Bindings bindings()
    {
        WindowUpdateHost::Bindings b;
        b.mainWindow = mainWindow.data();
        // Each callback captures `this`, so a host built from these bindings must not outlive the
        // fixture; the UI-thread flags let tests check where the host ran each call.
        b.setAnnouncementText = [this](const QString& text) {
            announcementOnUiThread = isUiThread();
            announcement = text;
        };
        b.markUpdateDeclined = [this] {
            declinedOnUiThread = isUiThread();
            ++declined;
        };
        b.endProgram = [this] {
            endedOnUiThread = isUiThread();
            ++ended;
        };
        return b;
    }

    // Runs `work` on a worker thread, as the start-up and background workers do.
    Worker* onWorker(std::function<void()> work) { return startTestThread(std::move(work)); }

    // A QPointer, so tests that delete the window see null here instead of a dangling pointer.
    QPointer<FramelessWindow> mainWindow;
    QString announcement;
    bool announcementOnUiThread = false;
    int declined = 0;
    bool declinedOnUiThread = false;
    int ended = 0;
    bool endedOnUiThread = false;
};

} // namespace

TEST_F(WindowUpdateHostTest, QuestionFromAWorkerIsShownOnTheUiThreadOverTheMainWindow)
{
    WindowUpdateHost host(bindings());
    std::atomic<int> answer = 0;
    const UpdateMessage message{UpdateMessageKind::Question, u"新版本更新提示！"_s,
                                u"当前版本：1.1.0\r\n是否更新到最新版？"_s, UpdateMessageOwner::MainWindow};
    QThread* worker = nullptr;
    bool checked = false;
    whenTaskDialogOpens([&](QMessageBox* box) {
        EXPECT_EQ(box->parentWidget(), mainWindow.data());
        EXPECT_EQ(box->windowTitle(), u"Vantrel"_s);
        EXPECT_EQ(box->text(), message.heading);
        EXPECT_EQ(box->informativeText(), message.body);
        // `worker` is already set here, because the poll callback runs only from the event loop of
        // the wait that follows onWorker.
        EXPECT_FALSE(worker->isFinished()); // the worker waits for the answer
        checked = true;
        box->button(QMessageBox::Cancel)->click();
    });
    worker = onWorker([&] { answer = host.showMessage(message); });
    // The dialog opens, is checked and is cancelled while this wait is running, which lets the
    // worker's blocked showMessage return.
    ASSERT_TRUE(waitFor([&] { return joinTestThread(worker, 0); }, 5000));
    delete worker;
    EXPECT_TRUE(checked);
    // The Cancel button's answer comes back to the worker as TaskDialog::cancel.
    EXPECT_EQ(answer, TaskDialog::cancel);
}

TEST_F(WindowUpdateHostTest, OwnerlessMessageHasNoParentWindow)
{
    WindowUpdateHost host(bindings());
    std::atomic<int> answer = 0;
    QThread* worker = onWorker([&] {
        answer = host.showMessage({UpdateMessageKind::Error, u"检测更新失败 Ver:1.1.0"_s,
                                   u"获取版本列表失败"_s, UpdateMessageOwner::None});
    });
    bool checked = false;
    whenTaskDialogOpens([&](QMessageBox* box) {
        // A message with UpdateMessageOwner::None gets no parent, even though a main window
        // exists.
        EXPECT_EQ(box->parentWidget(), nullptr);
        checked = true;
        box->button(QMessageBox::Ok)->click();
    });
    ASSERT_TRUE(waitFor([&] { return joinTestThread(worker, 0); }, 5000));
    delete worker;
    EXPECT_TRUE(checked);
    EXPECT_EQ(answer, TaskDialog::ok);
}

TEST_F(WindowUpdateHostTest, StopWhileAQuestionIsOpenEndsTheWorkerWithinASecond)
{
    WindowUpdateHost host(bindings());
    std::atomic<int> answer = 0;
    Worker* worker = onWorker([&] {
        answer = host.showMessage({UpdateMessageKind::Question, u"新版本更新提示！"_s,
                                   u"是否更新到最新版？"_s, UpdateMessageOwner::MainWindow});
    });
    // With the question open (inside its own event loop), ask the worker to stop and watch it end.
    qint64 stoppedAfterMs = -1;
    whenTaskDialogOpens([&](QMessageBox* box) {
        QElapsedTimer clock;
        clock.start();
        // The stop is requested from inside the question's event loop, so the worker must end
        // without the dialog being answered.
        worker->requestStop();
        EXPECT_TRUE(waitFor([&] { return joinTestThread(worker, 0); }, 5000));
        stoppedAfterMs = clock.elapsed();
        // The dialog is still visible after the worker has ended, so the worker did not wait for
        // the answer.
        EXPECT_TRUE(box->isVisible()); // still open: the worker did not wait for it
        // The dialog answered after the worker has gone writes nowhere it should not.
        box->button(QMessageBox::Ok)->click();
    });
    // Both conditions are needed: the timing is written inside the dialog's loop, and the dialog
    // closes only after the Ok click.
    ASSERT_TRUE(waitFor([&] { return stoppedAfterMs >= 0 && openTaskDialog() == nullptr; }, 10000));
    EXPECT_LT(stoppedAfterMs, 1000);
    delete worker;
    // A stopped worker gets -1 instead of a button answer.
    EXPECT_EQ(answer, -1);
}

TEST_F(WindowUpdateHostTest, MessagesOfAGoneMainWindowAreNotShown)
{
    WindowUpdateHost host(bindings());
    // The window is gone before the message arrives, so the owned message has no parent to open
    // over.
    delete mainWindow.data();
    std::atomic<int> answer = 0;
    QThread* worker = onWorker([&] {
        answer = host.showMessage(
            {UpdateMessageKind::Error, u"版本检查失败 Ver:1.1.0"_s, u"x"_s, UpdateMessageOwner::MainWindow});
    });
    ASSERT_TRUE(waitFor([&] { return joinTestThread(worker, 0); }, 5000));
    delete worker;
    EXPECT_EQ(answer, -1);
    // An empty record means no task dialog was shown at all.
    EXPECT_FALSE(PresetDialogs::last<TaskDialog::Shown>(DialogKind::TaskDialog));
}

TEST_F(WindowUpdateHostTest, NothingIsShownOnceTheProgramIsEnding)
{
    // A message that a worker hands over just as the exit begins must not open a dialog over the
    // window that is going, nor one without an owner.
    bool ending = false;
    WindowUpdateHost::Bindings endingBindings = bindings();
    // `ending` is read by reference and set true after the host is built, so the host has to check
    // it when each message arrives.
    endingBindings.programEnding = [&ending] { return ending; };
    WindowUpdateHost host(std::move(endingBindings));
    ending = true;
    // Clearing the records first makes the zero-count and empty-record checks below refer only to
    // this test.
    PresetDialogs::forget(DialogKind::MessageWindow);
    PresetDialogs::forget(DialogKind::TaskDialog);
    std::atomic<int> ownedAnswer = 0;
    std::atomic<int> ownerlessAnswer = 0;
    QThread* worker = onWorker([&] {
        ownedAnswer = host.showMessage(
            {UpdateMessageKind::Question, u"新版本更新提示！"_s, u"x"_s, UpdateMessageOwner::MainWindow});
        ownerlessAnswer = host.showMessage(
            {UpdateMessageKind::Error, u"检测更新失败 Ver:1.1.0"_s, u"x"_s, UpdateMessageOwner::None});
        // The error notice is suppressed too, as the MessageWindow count of zero shows.
        host.showErrorNotice(u"错误"_s, u"微信推送失败-新版本提示，请检查接口是否正确！"_s);
    });
    ASSERT_TRUE(waitFor([&] { return worker->isFinished(); }, 5000));
    delete worker;
    EXPECT_EQ(ownedAnswer, -1);
    EXPECT_EQ(ownerlessAnswer, -1);
    EXPECT_FALSE(PresetDialogs::last<TaskDialog::Shown>(DialogKind::TaskDialog));
    EXPECT_EQ(PresetDialogs::count(DialogKind::MessageWindow), 0);
}

TEST_F(WindowUpdateHostTest, StartupCheckWithPresetAnswersReachesTheLabelsOnTheUiThread)
{
    TestHttpServer server;
    // The served latest version 1.2.0 is newer than the service's 1.1.0, so the check asks the
    // update question; the preset Cancel answer then declines it.
    server.serveBody(u"/update.json"_s, R"({"latestVersion": "1.2.0", "versions": [
        {"version": "1.2.0", "updateType": 0, "updateTime": "1723999999", "updateLog": "日志"}],
        "announcements": {"软件公告": "公告"}})");
    const UpdateService service(server.baseUrl() + u"/update.json"_s, u"1.1.0"_s);
    WindowUpdateHost host(bindings());
    PresetDialogs::answer(DialogKind::TaskDialog, TaskDialog::cancel);

    std::atomic<int> outcome = -1;
    QThread* worker = onWorker([&] { outcome = static_cast<int>(startupUpdateCheck(service, host)); });
    // The wait checks declined as well, because the declined callback runs on the user-interface
    // thread, apart from the worker's own end.
    ASSERT_TRUE(waitFor([&] { return joinTestThread(worker, 0) && declined > 0; }, 10000));
    delete worker;
    EXPECT_EQ(outcome, static_cast<int>(StartupCheckOutcome::Completed));
    ASSERT_TRUE(PresetDialogs::last<TaskDialog::Shown>(DialogKind::TaskDialog));
    EXPECT_EQ(PresetDialogs::last<TaskDialog::Shown>(DialogKind::TaskDialog)->kind, TaskDialogKind::Question);
    EXPECT_EQ(PresetDialogs::last<TaskDialog::Shown>(DialogKind::TaskDialog)->heading, u"新版本更新提示！"_s);
    EXPECT_EQ(declined, 1);
    EXPECT_TRUE(declinedOnUiThread);

    // Nothing new: the announcement reaches 标签EX18's setter on the user-interface thread.
    server.serveBody(u"/update.json"_s,
                     R"({"latestVersion": "1.1.0", "versions": [], "announcements": {"软件公告": "公告"}})");
    worker = onWorker([&] { outcome = static_cast<int>(startupUpdateCheck(service, host)); });
    ASSERT_TRUE(waitFor([&] { return joinTestThread(worker, 0) && !announcement.isEmpty(); }, 10000));
    delete worker;
    EXPECT_EQ(announcement, u"公告"_s);
    EXPECT_TRUE(announcementOnUiThread);
}

TEST_F(WindowUpdateHostTest, PushFailureNoticeIsTheErrorMessageWindow)
{
    WindowUpdateHost host(bindings());
    // The preset answer lets the notice return without a real window blocking the worker.
    PresetDialogs::answer(DialogKind::MessageWindow, 1);
    QThread* worker = onWorker(
        [&] { host.showErrorNotice(u"错误"_s, u"微信推送失败-新版本提示，请检查接口是否正确！"_s); });
    ASSERT_TRUE(waitFor([&] { return joinTestThread(worker, 0); }, 5000));
    delete worker;
    // PresetDialogs recorded the full parameters the host passed to the message window, which the
    // checks below compare field by field.
    const std::optional<MessageWindowParameters> shown =
        PresetDialogs::last<MessageWindowParameters>(DialogKind::MessageWindow);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, u"错误"_s);
    EXPECT_EQ(shown->icon, MessageIcon::Error);
    EXPECT_EQ(shown->message, u"微信推送失败-新版本提示，请检查接口是否正确！"_s);
    EXPECT_EQ(shown->buttons, MessageButtons::GotIt);
    EXPECT_EQ(shown->maskMode, MaskMode::BlurFilter);
    EXPECT_EQ(shown->maskRect, QRect(0, 0, 0, 0));
    EXPECT_EQ(shown->maskColour, 0x32000000u);
    EXPECT_EQ(shown->blur, 0);
}

TEST_F(WindowUpdateHostTest, LaunchUpdaterStartsItThenEndsTheProgramFromTheEventLoop)
{
    QTemporaryDir programDirectory;
    ASSERT_TRUE(programDirectory.isValid());
    // The updater is copied under ProcessLaunch::updaterFileName with the same permissions, so it
    // can be run from the temporary program directory.
    const QString updater = QDir(programDirectory.path()).filePath(ProcessLaunch::updaterFileName);
    ASSERT_TRUE(QFile::copy(QStringLiteral(LAUNCH_STANDIN), updater));
    ASSERT_TRUE(QFile::setPermissions(updater, QFile::permissions(QStringLiteral(LAUNCH_STANDIN))));
    WindowUpdateHost::Bindings b = bindings();
    b.programDirectory = programDirectory.path();
    WindowUpdateHost host(b);

    // On the user-interface thread (a click): the end comes later, from the event loop.
    host.launchUpdater();
    EXPECT_EQ(ended, 0);
    ASSERT_TRUE(waitFor([&] { return ended == 1; }, 5000));
    EXPECT_TRUE(endedOnUiThread);
    // launched.txt is expected to appear once the copied program has actually run.
    ASSERT_TRUE(waitFor(
        [&] { return QFile::exists(QDir(programDirectory.path()).filePath(u"launched.txt"_s)); }, 10000));

    // A missing updater ends the program all the same.
    QTemporaryDir empty;
    // The empty directory holds no updater; this time launchUpdater is called from a worker, and
    // the end count must still reach 2.
    b.programDirectory = empty.path();
    WindowUpdateHost withoutUpdater(b);
    QThread* worker = onWorker([&] { withoutUpdater.launchUpdater(); });
    ASSERT_TRUE(waitFor([&] { return joinTestThread(worker, 0) && ended == 2; }, 5000));
    delete worker;
}
