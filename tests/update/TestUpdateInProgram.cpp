// The update checks as the program runs them: the start-up check on the start-up worker with its
// announcement on the home page, the version label that checks on a click or a key, the red label after
// a declined update, and the background worker that only a completed start-up check starts and that
// shutdown stops. The update service is a local server; the task dialogs answer with preset answers,
// or are really shown where the test is about a question that is open.
#include "app/VersionLabel.h"
#include "feeds/HomePage.h"
#include "tests/app/ShellFixture.h"
#include "tests/support/PresetDialogs.h"
#include "tests/update/PackageEntry.h"
#include "ui/SwitchButton.h"
#include "ui/UiStyle.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Every request whose path equals this string counts as an update check in updateRequests(), and
// serveUpdate() replaces the body served here.
const QString updatePath = u"/update/update.json"_s;

// Builds one element of the versions array; the tests use updateType 0 for an optional update and
// 1 for a mandatory one, and the version is pasted in unescaped, so it must not contain a quote.
QByteArray entry(const QByteArray& version, int type)
{
    return R"({"version": ")" + version + R"(", "updateType": )" + QByteArray::number(type) +
           R"(, "updateTime": "1723999999", "updateLog": "更新日志", )" + packagesMember() + "}";
}

// The versions argument is pasted between the brackets, so an empty argument gives an empty list,
// and the announcement is pasted raw, so JSON escapes in it reach the program's parser as escapes.
QByteArray document(const QByteArray& latest, const QByteArray& versions,
                    const QByteArray& announcement = "第一条公告")
{
    return R"({"latestVersion": ")" + latest + R"(", "versions": [)" + versions +
           R"(], "announcements": {"软件公告": ")" + announcement + R"("}, "backgroundCheck": true})";
}

// The latest version equals the label's own Ver.1.1.0 and the list is empty, so a check finds
// nothing new.
const QByteArray noNewVersion = document("1.1.0", "");
// The same new version 1.2.0 in two variants: type 0 lets the user decline, type 1 (the next
// document) does not.
const QByteArray optionalUpdate = document("1.2.0", entry("1.2.0", 0));
const QByteArray mandatoryUpdate = document("1.2.0", entry("1.2.0", 1));

// The share of a label's pixels that are clearly red (its text once an update was declined).
double redShare(QWidget* label)
{
    // grab() renders the label as it is currently styled, so the count reflects the colour the
    // style sheet gives it now.
    const QImage image = label->grab().toImage();
    qsizetype red = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // A pixel counts only if it is strongly red with little green and blue, so antialiased
            // grey text edges do not count.
            red += pixel.red() > 200 && pixel.green() < 90 && pixel.blue() < 90 ? 1 : 0;
        }
    }
    // qMax guards against division by zero for a zero-size label; for example 30 red pixels in a
    // 100 by 20 image give 30 / 2000 = 0.015, above the 0.01 threshold the tests use.
    return double(red) / double(qMax(1, image.width() * image.height()));
}

// Finds a dialog that is really on screen (not a preset answer) by its object name; it returns
// nullptr when none is visible, which the exit test uses to check that the question was closed.
QMessageBox* openTaskDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->objectName() == u"TaskDialogBox"_s && box->isVisible())
            return box;
    }
    return nullptr;
}

// Returns false while no task dialog has been recorded, so it can be polled by waitFor before any
// dialog appears.
bool shownHeadingIs(const QString& heading)
{
    const auto shown = PresetDialogs::last<TaskDialog::Shown>(DialogKind::TaskDialog);
    return shown && shown->heading == heading;
}

class UpdateInProgram : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The program's own look, which gives the version label its colours.
        UiStyle::applyApplicationLook();
    }

    void TearDown() override
    {
        // app is null when a test failed before starting the program; otherwise the exit is
        // requested so that every test ends with the window destroyed.
        if (app)
            app->requestExit();
        // window is a QPointer, so it turning null is the sign that the window was deleted and
        // shutdown finished.
        EXPECT_TRUE(waitFor([this] { return window.isNull(); }, 3000));
        ShellFixture::TearDown();
    }

    // Replaces what the local server returns for the update path from now on; requests already in
    // flight are unaffected.
    void serveUpdate(const QByteArray& body, int status = 200) { server.serveBody(updatePath, body, status); }

    int updateRequests() const
    {
        // Counts only update-document requests, leaving out others the server sees, so a test can
        // compare the count before and after an action.
        int count = 0;
        for (const TestHttpServer::Request& request : server.requests())
            count += request.path == updatePath ? 1 : 0;
        return count;
    }

    // The start-up check has put the announcement on the home page (its version check and its
    // announcement are one request each).
    testing::AssertionResult startupCheckDone()
    {
        // The sample announcement arriving is the observable end of the start-up check; five
        // seconds allow for a slow start.
        if (waitFor([this] { return announcementLabel()->text() == TestHttpServer::sampleAnnouncement(); },
                    5000))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "the announcement did not arrive";
    }

    QLabel* announcementLabel() const { return control<QLabel>(u"标签EX18"_s); }
    // Turns a switch of the settings page as the user does.
    void turnSwitch(const QString& name, bool on) const
    {
        // Clicking only when the state differs makes the call idempotent, and the expectation
        // catches a switch that ignores the click.
        auto* button = control<SwitchButton>(name);
        if (button->isChecked() != on)
            button->click();
        EXPECT_EQ(button->isChecked(), on) << name.toStdString();
    }
    VersionLabel* versionLabel() const { return control<VersionLabel>(u"标签EX_版本"_s); }

    // A guarded pointer, so tests can detect the window's deletion as the end of the program
    // instead of holding a dangling pointer.
    QPointer<MainWindow> window;
};

} // namespace

TEST_F(UpdateInProgram, StartupCheckPutsTheAnnouncementOnTheHomePageWithoutAMessage)
{
    window = startMainWindow();
    QLabel* announcement = announcementLabel();
    ASSERT_TRUE(waitFor([&] { return announcement->text() == TestHttpServer::sampleAnnouncement(); }, 5000))
        << announcement->text().toStdString();
    EXPECT_EQ(announcement->objectName(), u"标签EX18"_s);
    // With nothing new, the start-up check must not show any task dialog, preset or real.
    EXPECT_FALSE(PresetDialogs::last<TaskDialog::Shown>(DialogKind::TaskDialog).has_value());
    EXPECT_FALSE(versionLabel()->updateDeclined());
    // A completed check starts the background worker.
    ASSERT_TRUE(waitFor([&] { return app->backgroundUpdateWorker() != nullptr; }, 3000));
    EXPECT_TRUE(app->backgroundUpdateWorker()->isRunning());
}

TEST_F(UpdateInProgram, AnnouncementIsShownAsPlainTextWithItsLineBreaks)
{
    // The C++ literal puts a backslash-r-backslash-n escape into the JSON; the expected text holds
    // only the newline, and the tags must appear as typed because the label uses plain text.
    serveUpdate(document("1.1.0", "", "<b>第一行</b>\\r\\n第二行"));
    window = startMainWindow();
    QLabel* announcement = announcementLabel();
    ASSERT_TRUE(waitFor([&] { return announcement->text() == u"<b>第一行</b>\n第二行"_s; }, 5000))
        << announcement->text().toStdString();
    EXPECT_EQ(announcement->textFormat(), Qt::PlainText);
}

TEST_F(UpdateInProgram, FailedAnnouncementPutsTheErrorInItsPlace)
{
    // A document without the announcement: the check itself succeeds.
    serveUpdate(R"({"latestVersion": "1.1.0", "versions": []})");
    // Answer 1 closes the error dialog at once so start-up can go on.
    PresetDialogs::answer(DialogKind::TaskDialog, 1);
    window = startMainWindow();
    ASSERT_TRUE(waitFor([] { return shownHeadingIs(u"公告获取失败 Ver:1.1.0"_s); }, 5000));
    const QString error = PresetDialogs::last<TaskDialog::Shown>(DialogKind::TaskDialog)->content;
    EXPECT_FALSE(error.isEmpty());
    // The error text of the dialog also replaces the announcement on the home page.
    ASSERT_TRUE(waitFor([&] { return announcementLabel()->text() == error; }, 3000));
}

// The ways a user activates the version label.
struct Activation
{
    const char* name;
    // Performs one way of activating the label; name becomes the suffix of the generated test
    // name.
    std::function<void(VersionLabel*)> activate;
};

class VersionLabelActivation : public UpdateInProgram, public testing::WithParamInterface<Activation>
{
};

TEST_P(VersionLabelActivation, RunsTheManualCheckWithoutFreezingTheWindow)
{
    window = startMainWindow();
    VersionLabel* label = versionLabel();
    EXPECT_EQ(label->objectName(), u"标签EX_版本"_s);
    EXPECT_EQ(label->text(), u"Ver.1.1.0"_s);
    EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(label->focusPolicy() & Qt::TabFocus);
    ASSERT_TRUE(startupCheckDone());
    // Taken after the start-up check, so the difference counts only the manual check.
    const int requestsBefore = updateRequests();

    // The service takes its time: the window goes on with its events meanwhile.
    server.serveSlow(updatePath, noNewVersion, 1500);
    PresetDialogs::answer(DialogKind::TaskDialog, 1);
    // The ticker fires every 20 ms and records the longest gap between two ticks; a blocked event
    // loop would show a gap near 1500 ms, while the limit below is 500 ms.
    QElapsedTimer sinceLastTick;
    sinceLastTick.start();
    qint64 longestGapMs = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longestGapMs = qMax(longestGapMs, sinceLastTick.restart()); });
    ticker.start(20);
    QElapsedTimer clock;
    clock.start();
    GetParam().activate(label);
    ASSERT_TRUE(waitFor(
        [] { return PresetDialogs::last<TaskDialog::Shown>(DialogKind::TaskDialog).has_value(); }, 10000));
    ticker.stop();
    const auto shown = PresetDialogs::last<TaskDialog::Shown>(DialogKind::TaskDialog);
    EXPECT_EQ(shown->kind, TaskDialogKind::Success);
    EXPECT_EQ(shown->heading, u"软件为最新版本！"_s);
    EXPECT_EQ(shown->content, u"无更新内容！"_s);
    // Exactly one request per activation, so a key that triggered twice would fail here.
    EXPECT_EQ(updateRequests(), requestsBefore + 1);
    // The dialog cannot appear before the slow reply, so at least 1400 of the 1500 ms must pass
    // (100 ms tolerance for timer granularity).
    EXPECT_GE(clock.elapsed(), 1400);
    EXPECT_LT(longestGapMs, 500);
    std::printf("manual check with a 1500 ms service: longest pause of the window's events %lld ms\n",
                static_cast<long long>(longestGapMs));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, VersionLabelActivation,
    testing::Values(
        Activation{"Click", [](VersionLabel* label) { QTest::mouseClick(label, Qt::LeftButton); }},
        Activation{"Return", [](VersionLabel* label) { QTest::keyClick(label, Qt::Key_Return); }},
        Activation{"Enter", [](VersionLabel* label) { QTest::keyClick(label, Qt::Key_Enter); }},
        Activation{"Space", [](VersionLabel* label) { QTest::keyClick(label, Qt::Key_Space); }},
        Activation{"AccessiblePress",
                   [](VersionLabel* label) {
                       // Goes through the accessibility layer, as assistive tools do: role, name,
                       // description, then the press action.
                       QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label);
                       ASSERT_NE(accessible, nullptr);
                       EXPECT_EQ(accessible->role(), QAccessible::Button);
                       EXPECT_EQ(accessible->text(QAccessible::Name), u"Ver.1.1.0"_s);
                       EXPECT_EQ(accessible->text(QAccessible::Description), u"检查更新"_s);
                       ASSERT_NE(accessible->actionInterface(), nullptr);
                       // The press action must start the same check as a click.
                       accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                   }}),
    [](const testing::TestParamInfo<Activation>& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(UpdateInProgram, OtherKeysAndADragOffTheLabelCheckNothing)
{
    window = startMainWindow();
    VersionLabel* label = versionLabel();
    ASSERT_TRUE(startupCheckDone());
    const int requestsBefore = updateRequests();
    PresetDialogs::answer(DialogKind::TaskDialog, 1);
    // Key A and Tab, a press that is released 20 pixels right of the label, and a right click must
    // each leave the request count unchanged.
    QTest::keyClick(label, Qt::Key_A);
    QTest::keyClick(label, Qt::Key_Tab);
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(label->width() + 20, 5));
    QTest::mouseClick(label, Qt::RightButton);
    // 800 ms is long enough for a wrongly started request to reach the server.
    QTest::qWait(800);
    EXPECT_EQ(updateRequests(), requestsBefore);
    EXPECT_FALSE(PresetDialogs::last<TaskDialog::Shown>(DialogKind::TaskDialog).has_value());
}

// What a click shows for each answer of the service, and what follows.
struct ClickCase
{
    const char* name;
    QByteArray body;
    int status;
    // Per the cases below, 1 accepts or closes a dialog and 2 declines an offered update.
    int answer; // the preset answer of the task dialogs
    TaskDialogKind kind;
    QString heading;
    // The label is expected red only after a declined optional update.
    bool labelRed;
    // When true, the test waits for the window to be destroyed instead of checking the label.
    bool programEnds;
};

class VersionLabelClick : public UpdateInProgram, public testing::WithParamInterface<ClickCase>
{
};

TEST_P(VersionLabelClick, ShowsTheMessageAndItsConsequence)
{
    const ClickCase& c = GetParam();
    window = startMainWindow();
    ASSERT_TRUE(startupCheckDone());
    // Auto-update does not matter to a click.
    turnSwitch(u"滑动按钮EX_自动更新"_s, true);
    serveUpdate(c.body, c.status);
    PresetDialogs::answer(DialogKind::TaskDialog, c.answer);
    QTest::mouseClick(versionLabel(), Qt::LeftButton);
    ASSERT_TRUE(waitFor(
        [] { return PresetDialogs::last<TaskDialog::Shown>(DialogKind::TaskDialog).has_value(); }, 10000));
    const auto shown = PresetDialogs::last<TaskDialog::Shown>(DialogKind::TaskDialog);
    EXPECT_EQ(shown->kind, c.kind);
    EXPECT_EQ(shown->heading, c.heading);
    EXPECT_FALSE(shown->content.isEmpty());
    if (c.programEnds) {
        // The updater was started (there is none in this directory: the program ends all the same).
        ASSERT_TRUE(waitFor([this] { return window.isNull(); }, 3000));
        return;
    }
    // Gives the program 300 ms to act on the answer before the label and the window are checked.
    QTest::qWait(300);
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(versionLabel()->updateDeclined(), c.labelRed);
    // The red share must agree with updateDeclined(): more than 1% red pixels when declined, and
    // at most 1% otherwise.
    EXPECT_EQ(redShare(versionLabel()) > 0.01, c.labelRed) << redShare(versionLabel());
    EXPECT_EQ(versionLabel()->text(), u"Ver.1.1.0"_s);
}

// A 500 status and a latest version without an entry are both errors with different headings; an
// optional update asks a question, and a mandatory one is announced as success and ends the
// program.
INSTANTIATE_TEST_SUITE_P(
    Answers, VersionLabelClick,
    testing::Values(ClickCase{"ServerError", "no", 500, 1, TaskDialogKind::Error, u"版本检查失败 Ver:1.1.0"_s,
                              false, false},
                    ClickCase{"EmptyList", document("1.2.0", ""), 200, 1, TaskDialogKind::Error,
                              u"检测更新失败 Ver:1.1.0"_s, false, false},
                    ClickCase{"OptionalDeclined", optionalUpdate, 200, 2, TaskDialogKind::Question,
                              u"新版本更新提示！"_s, true, false},
                    ClickCase{"OptionalAccepted", optionalUpdate, 200, 1, TaskDialogKind::Question,
                              u"新版本更新提示！"_s, false, true},
                    ClickCase{"Mandatory", mandatoryUpdate, 200, 1, TaskDialogKind::Success,
                              u"新版本更新提示！"_s, false, true}),
    [](const testing::TestParamInfo<ClickCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(UpdateInProgram, DeclinedOptionalUpdateAtStartTurnsTheLabelRedAndStartUpGoesOn)
{
    serveUpdate(optionalUpdate);
    PresetDialogs::answer(DialogKind::TaskDialog, 2);
    window = startMainWindow();
    // Only the preset answer 2 declines, so the label turning red proves the question was asked
    // and answered at start.
    ASSERT_TRUE(waitFor([&] { return versionLabel()->updateDeclined(); }, 5000));
    const auto shown = PresetDialogs::last<TaskDialog::Shown>(DialogKind::TaskDialog);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->kind, TaskDialogKind::Question);
    EXPECT_TRUE(shown->content.endsWith(u"是否更新到最新版？"_s)) << shown->content.toStdString();
    EXPECT_GT(redShare(versionLabel()), 0.01);
    // The announcement is shown at start only when there is nothing new.
    EXPECT_EQ(announcementLabel()->text(), u"软件公告"_s);
    // The check completed: the background worker runs.
    ASSERT_TRUE(waitFor([&] { return app->backgroundUpdateWorker() != nullptr; }, 3000));
    // It stays red: hovering, focus and a later check that finds nothing new change nothing.
    serveUpdate(noNewVersion);
    // Clears the recorded dialogs so that shownHeadingIs() sees the new check's dialog and not the
    // start-up question.
    PresetDialogs::forget(DialogKind::TaskDialog);
    PresetDialogs::answer(DialogKind::TaskDialog, 1);
    QTest::mouseClick(versionLabel(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([] { return shownHeadingIs(u"软件为最新版本！"_s); }, 10000));
    // Sets the hover attribute and re-polishes so that style sheet rules for a hovered label
    // apply; the text must stay red all the same.
    versionLabel()->setAttribute(Qt::WA_UnderMouse, true);
    versionLabel()->style()->unpolish(versionLabel());
    versionLabel()->style()->polish(versionLabel());
    EXPECT_GT(redShare(versionLabel()), 0.01);
}

TEST_F(UpdateInProgram, FailedStartupCheckReportsAndStartsNoBackgroundWorker)
{
    serveUpdate("broken", 503);
    PresetDialogs::answer(DialogKind::TaskDialog, 1);
    window = startMainWindow();
    ASSERT_TRUE(waitFor([] { return shownHeadingIs(u"版本检查失败 Ver:1.1.0"_s); }, 5000));
    // The error content must name the status code the server returned.
    EXPECT_TRUE(PresetDialogs::last<TaskDialog::Shown>(DialogKind::TaskDialog)->content.contains(u"503"_s))
        << PresetDialogs::last<TaskDialog::Shown>(DialogKind::TaskDialog)->content.toStdString();
    // Half a second gives a wrongly started background worker time to appear.
    QTest::qWait(500);
    EXPECT_TRUE(app->backgroundUpdateWorker() == nullptr);
    EXPECT_EQ(announcementLabel()->text(), u"软件公告"_s);
}

TEST_F(UpdateInProgram, HungServiceAtStartHoldsNeitherStartUpNorShutdown)
{
    server.serveHung(updatePath);
    window = startMainWindow();
    // Start-up has completed even though the update request has not been answered.
    ASSERT_TRUE(app->startupComplete());
    ASSERT_TRUE(waitFor([&] { return updateRequests() >= 1; }, 5000));
    EXPECT_TRUE(app->backgroundUpdateWorker() == nullptr);
    EXPECT_FALSE(PresetDialogs::last<TaskDialog::Shown>(DialogKind::TaskDialog).has_value());

    QElapsedTimer clock;
    clock.start();
    app->requestExit();
    const qint64 exitMs = clock.elapsed();
    // requestExit() must return within a second, without waiting on the hung request.
    EXPECT_LT(exitMs, 1000);
    // The start-up worker is freed from the hung service within a second of the stop, and says nothing.
    ASSERT_TRUE(waitFor([] { return !Worker::anyRunning(); }, 1500));
    std::printf("exit with a hung update service: %lld ms, every worker ended after %lld ms\n",
                static_cast<long long>(exitMs), static_cast<long long>(clock.elapsed()));
    EXPECT_FALSE(PresetDialogs::last<TaskDialog::Shown>(DialogKind::TaskDialog).has_value());
}

TEST_F(UpdateInProgram, BackgroundWorkerRefreshesTheAnnouncementAndStopsWithinASecondAtShutdown)
{
    // Shortens the pause between background cycles to 300 ms so several cycles fit in the test's
    // waits.
    options.backgroundUpdatePauseMs = 300;
    window = startMainWindow();
    QLabel* announcement = announcementLabel();
    ASSERT_TRUE(waitFor([&] { return announcement->text() == TestHttpServer::sampleAnnouncement(); }, 5000));
    // Guarded because shutdown may delete the worker; the wait below accepts either deletion or a
    // finished thread.
    const QPointer<Worker> worker = app->backgroundUpdateWorker();
    ASSERT_FALSE(worker.isNull());

    // The next cycles check again (the document asks for it) and show the new announcement.
    serveUpdate(document("1.1.0", "", "第二条公告"));
    // The worker repeats the check on later cycles, and a changed announcement replaces the text
    // on the home page.
    ASSERT_TRUE(waitFor([&] { return announcement->text() == u"第二条公告"_s; }, 5000));
    EXPECT_FALSE(PresetDialogs::last<TaskDialog::Shown>(DialogKind::TaskDialog).has_value());
    EXPECT_TRUE(worker->isRunning());

    QElapsedTimer clock;
    clock.start();
    app->requestExit();
    ASSERT_TRUE(waitFor([&] { return worker.isNull() || worker->isFinished(); }, 3000));
    EXPECT_LT(clock.elapsed(), 1000);
    std::printf("background worker ended %lld ms after the exit began\n",
                static_cast<long long>(clock.elapsed()));
}

TEST_F(UpdateInProgram, BackgroundWorkerOffersANewVersionAsTheStartupCheckDoes)
{
    options.backgroundUpdatePauseMs = 300;
    window = startMainWindow();
    // The worker exists only after the start-up check completed; the new document is served only
    // afterwards, so the offer comes from a background cycle.
    ASSERT_TRUE(waitFor([&] { return app->backgroundUpdateWorker() != nullptr; }, 5000));
    PresetDialogs::answer(DialogKind::TaskDialog, 2);
    serveUpdate(optionalUpdate);
    ASSERT_TRUE(waitFor([&] { return versionLabel()->updateDeclined(); }, 5000));
    EXPECT_TRUE(shownHeadingIs(u"新版本更新提示！"_s));
}

TEST_F(UpdateInProgram, BackgroundWorkerPushesTheNewVersionToTheSavedEndpointWhenSwitchedOn)
{
    options.backgroundUpdatePauseMs = 300;
    server.serveBody(u"/push"_s, "推送成功");
    window = startMainWindow();
    ASSERT_TRUE(waitFor([&] { return app->backgroundUpdateWorker() != nullptr; }, 5000));
    // Counts requests to the push endpoint, separately from update checks.
    const auto pushes = [this] {
        int count = 0;
        for (const TestHttpServer::Request& request : server.requests())
            count += request.path == u"/push"_s ? 1 : 0;
        return count;
    };
    // The endpoint is read from conf.ini at the moment of the push, and the switch as it is then.
    SettingsStore::writeText(SettingsStore::Section::微信推送, SettingsStore::Key::接口,
                             server.baseUrl() + u"/push"_s);
    turnSwitch(u"滑动按钮EX_新版本通知"_s, true);
    PresetDialogs::answer(DialogKind::TaskDialog, 2);
    serveUpdate(optionalUpdate);
    ASSERT_TRUE(waitFor([&] { return pushes() >= 1; }, 5000));
    const QList<TestHttpServer::Request> requests = server.requests();
    const auto push = std::find_if(requests.cbegin(), requests.cend(),
                                   [](const TestHttpServer::Request& r) { return r.path == u"/push"_s; });
    ASSERT_NE(push, requests.cend());
    // The query is form-encoded, so '+' is turned back into a space before percent-decoding and
    // comparing the title and content.
    EXPECT_TRUE(QUrl::fromPercentEncoding(push->rawQuery.toUtf8().replace('+', ' '))
                    .startsWith(u"title=【Vantrel】新版本通知&content=【新版本通知】"_s))
        << push->rawQuery.toStdString();
    // Then the offer, as at start-up.
    ASSERT_TRUE(waitFor([&] { return versionLabel()->updateDeclined(); }, 5000));

    // Switched off: the next cycles offer the version again but push nothing.
    turnSwitch(u"滑动按钮EX_新版本通知"_s, false);
    // The baselines are taken after switching off; two further update requests mean at least one
    // more complete cycle ran with the switch off.
    const int pushesBefore = pushes();
    const int requestsBefore = updateRequests();
    ASSERT_TRUE(waitFor([&] { return updateRequests() >= requestsBefore + 2; }, 5000));
    EXPECT_EQ(pushes(), pushesBefore);
}

TEST_F(UpdateInProgram, ExitWhileTheStartupQuestionIsOpenEndsEveryWorkerWithinASecond)
{
    serveUpdate(optionalUpdate);
    QElapsedTimer clock;
    bool dialogSeen = false;
    // The question runs its own event loop on this thread; the exit comes from inside it, as the tray
    // menu's exit would.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QMessageBox* box = openTaskDialog();
        // Keeps polling until both the real dialog and the window exist.
        if (!box || !window)
            return;
        poll.stop();
        dialogSeen = true;
        // The question must belong to the main window, so closing the window can take it along.
        EXPECT_EQ(box->parentWidget(), window.data());
        clock.start();
        app->requestExit();
    });
    poll.start();
    window = startProgram();
    ASSERT_TRUE(waitFor([&] { return window.isNull(); }, 10000));
    ASSERT_TRUE(dialogSeen);
    // Every worker, including the one that asked the question, must end within a second once the
    // window is gone.
    ASSERT_TRUE(waitFor([] { return !Worker::anyRunning(); }, 1000));
    EXPECT_LT(clock.elapsed(), 1000);
    // No task dialog may remain on screen after the exit.
    EXPECT_EQ(openTaskDialog(), nullptr);
    std::printf("exit with the start-up question open: workers ended after %lld ms\n",
                static_cast<long long>(clock.elapsed()));
}
