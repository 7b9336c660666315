/*
 * Tests the update checks the main program runs at start-up, on a click of the version label and
 * on a background worker. They run against a local TestHttpServer serving update documents built
 * as JSON text. RecordingHost stands in for the program: it answers messages from a preset list
 * and records every message, notice, announcement, decline and updater launch in order under a
 * mutex, since the worker calls it from another thread. The FlowCase table crosses update type,
 * auto-update, answer and start-up versus click. Later tests cover failures, the new-version push,
 * the worker's cycle and stopping, and malformed documents.
 */
#include "common/Worker.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestSupport.h"
#include "tests/update/PackageEntry.h"
#include "update/UpdateChecks.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QThread>
#include <QUrlQuery>
#include <atomic>
#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;

// Lets gtest print an UpdateMessage when a comparison fails. Kind and owner are printed as their
// enum numbers.
inline void PrintTo(const UpdateMessage& message, std::ostream* os)
{
    *os << "{kind " << static_cast<int>(message.kind) << ", \"" << message.heading.toStdString() << "\", \""
        << message.body.toStdString() << "\", owner " << static_cast<int>(message.owner) << "}";
}

namespace {

// A click of the version label: the version check, then its report.
void manualUpdateCheck(const UpdateService& service, UpdateCheckHost& host)
{
    // checkVersion fetches and parses the document, and reportManualCheck turns the result into
    // messages and actions on the host.
    reportManualCheck(service.checkVersion(), service, host);
}

// The version every service here compares against. Each expected message text therefore contains
// 1.1.0.
const QString current = u"1.1.0"_s;

// Answers every message with the next preset answer (1 OK, 2 Cancel, -1 not shown; OK when none is left)
// and records everything the checks ask of the program.
class RecordingHost : public UpdateCheckHost
{
public:
    // Answers are taken from the front, one per message, and 1 is given once the list is empty.
    QList<int> answers;
    bool autoUpdate = false;
    bool pushOn = false;
    QString endpoint;
    // When set, a message blocks its worker until the worker is asked to stop, then answers −1 (as the
    // program's host does when shutdown comes while a question is open).
    bool holdMessagesUntilStopped = false;

    // The message is recorded under the lock before any hold, so a test that sees waitingOnMessage
    // also sees the message. The lock is released during the hold so eventList can still be read.
    // The hold polls every 5 ms for an interruption of the calling thread, so it ends only on a
    // thread the test interrupts.
    int showMessage(const UpdateMessage& message) override
    {
        {
            QMutexLocker lock(&mutex);
            events.append(u"message"_s);
            messages.append(message);
        }
        if (holdMessagesUntilStopped) {
            waitingOnMessage = true;
            while (!QThread::currentThread()->isInterruptionRequested())
                QThread::msleep(5);
            return -1;
        }
        QMutexLocker lock(&mutex);
        return answers.isEmpty() ? 1 : answers.takeFirst();
    }
    void showErrorNotice(const QString& title, const QString& text) override
    {
        QMutexLocker lock(&mutex);
        events.append(u"notice"_s);
        notices.append(title + u"|"_s + text);
    }
    void setAnnouncementText(const QString& text) override
    {
        QMutexLocker lock(&mutex);
        events.append(u"announcement"_s);
        announcements.append(text);
    }
    void markUpdateDeclined() override
    {
        QMutexLocker lock(&mutex);
        events.append(u"declined"_s);
    }
    void launchUpdater() override
    {
        QMutexLocker lock(&mutex);
        events.append(u"launch"_s);
    }
    // autoUpdate feeds the start-up and worker decisions. pushOn and endpoint decide whether the
    // background check sends a new-version push.
    bool autoUpdateOn() const override { return autoUpdate; }
    bool newVersionPushOn() const override { return pushOn; }
    QString pushEndpoint() const override { return endpoint; }

    // Each reader returns a copy taken under the lock, so the test thread gets a consistent
    // snapshot while a worker may still be appending.
    QStringList eventList() const
    {
        QMutexLocker lock(&mutex);
        return events;
    }
    QList<UpdateMessage> messageList() const
    {
        QMutexLocker lock(&mutex);
        return messages;
    }
    QStringList announcementList() const
    {
        QMutexLocker lock(&mutex);
        return announcements;
    }

    // The mutex is mutable so the const readers can lock it.
    mutable QMutex mutex;
    QStringList events;
    QList<UpdateMessage> messages;
    // notices has no reader that locks. Tests read it directly, and only after calling the checks
    // on their own thread.
    QStringList notices;
    QStringList announcements;
    // Atomic because the worker thread sets it while the test thread polls it.
    std::atomic<bool> waitingOnMessage = false;
};

// A version entry with a package for this system, or for another system only.
QByteArray entry(const QByteArray& version, int type, const QByteArray& log = "更新日志",
                 bool packageForThisSystem = true)
{
    // log is inserted as raw JSON text, so it may carry escapes such as the \r\n in the two-entry
    // test. With packageForThisSystem false the entry offers a package for "another-system" only,
    // so the program finds nothing it could install here.
    return R"({"version": ")" + version + R"(", "updateType": )" + QByteArray::number(type) +
           R"(, "updateTime": "1723999999", "updateLog": ")" + log + R"(", )" +
           (packageForThisSystem ? packagesMember() : packagesMember("another-system")) + "}";
}

// For example, document("1.1.0", "") gives {"latestVersion": "1.1.0", "versions": [],
// "announcements": {...}, "backgroundCheck": true}. The announcement member can be left out to
// test its absence.
QByteArray document(const QByteArray& latest, const QByteArray& versions, bool background = true,
                    bool withAnnouncement = true)
{
    QByteArray text = R"({"latestVersion": ")" + latest + R"(", "versions": [)" + versions + "]";
    if (withAnnouncement)
        text += R"(, "announcements": {"软件公告": "公告的正文"})";
    return text + R"(, "backgroundCheck": )" + (background ? "true" : "false") + "}";
}

// The latest version equals the current one, so there is nothing to update.
const QByteArray noNewVersion = document("1.1.0", "");
const QByteArray optionalUpdate = document("1.2.0", entry("1.2.0", 0));
const QByteArray mandatoryUpdate = document("1.2.0", entry("1.2.0", 1));
const QByteArray optionalWithoutPackage = document("1.2.0", entry("1.2.0", 0, "更新日志", false));
const QByteArray mandatoryWithoutPackage = document("1.2.0", entry("1.2.0", 1, "更新日志", false));
// Type 5 is neither 0 nor 1, the two types the message text names as valid.
const QByteArray unknownType = document("1.2.0", entry("1.2.0", 5));

QString versionsOf(const QList<UpdateVersion>& list)
{
    return versionText(list);
}

// Builds the version block from the same fields entry() writes, using the program's own
// versionText, so the expected messages follow its formatting rather than a copied string.
QString oneVersionText()
{
    UpdateVersion version;
    version.version = u"1.2.0"_s;
    version.updateTime = u"1723999999"_s;
    version.updateLog = u"更新日志"_s;
    return versionsOf({version});
}

// A question lists the current version, the version blocks, then the question itself, and belongs
// to the main window.
UpdateMessage question(const QString& versions)
{
    return {UpdateMessageKind::Question, u"新版本更新提示！"_s,
            u"当前版本：1.1.0\r\n"_s + versions + u"是否更新到最新版？"_s, UpdateMessageOwner::MainWindow};
}

UpdateMessage mandatoryMessage(const QString& versions)
{
    return {UpdateMessageKind::Success, u"新版本更新提示！"_s,
            u"当前版本：1.1.0\r\n"_s + versions + u"请更新到最新版本进行使用！关闭窗口自动更新！"_s,
            UpdateMessageOwner::MainWindow};
}

// The expected text names currentPackagePlatform(), so it follows whatever system the test runs
// on.
UpdateMessage noPackageMessage()
{
    return {UpdateMessageKind::Error, u"无法自动更新 Ver:1.1.0"_s,
            u"新版本 1.2.0 暂未提供适用于本系统（"_s + currentPackagePlatform() +
                u"）的更新包，无法自动更新。当前版本 1.1.0 可以继续使用。"_s,
            UpdateMessageOwner::MainWindow};
}

UpdateMessage unknownTypeMessage(const QString& version = u"1.2.0"_s)
{
    return {UpdateMessageKind::Error, u"无法识别的更新类型 Ver:1.1.0"_s,
            u"更新服务器为新版本 "_s + version +
                u" 给出的更新类型无法识别（应为 0 或 1），因此不会更新。当前版本 1.1.0 "
                u"可以继续使用；如果一直出现此提示，请联系软件作者。"_s,
            UpdateMessageOwner::MainWindow};
}

const UpdateMessage upToDate{UpdateMessageKind::Success, u"软件为最新版本！"_s, u"无更新内容！"_s,
                             UpdateMessageOwner::MainWindow};
// emptyList is the only expected message here whose owner is None rather than the main window.
const UpdateMessage emptyList{UpdateMessageKind::Error, u"检测更新失败 Ver:1.1.0"_s, u"获取版本列表失败"_s,
                              UpdateMessageOwner::None};

class UpdateChecks : public ::testing::Test
{
protected:
    TestHttpServer server;
    RecordingHost host;

    // serve registers the body at /update.json and returns a service for it. service() builds one
    // for whatever is currently served there.
    UpdateService serve(const QByteArray& body, int status = 200)
    {
        server.serveBody(u"/update.json"_s, body, status);
        return service();
    }
    UpdateService service() const { return UpdateService(server.baseUrl() + u"/update.json"_s, current); }
};

} // namespace

// Start-up and click when there is nothing new.
TEST_F(UpdateChecks, NoNewVersionAtStartShowsTheAnnouncementAndNoMessage)
{
    const UpdateService updates = serve(noNewVersion);
    // The start-up check completes with only the announcement shown, and no message.
    EXPECT_EQ(startupUpdateCheck(updates, host), StartupCheckOutcome::Completed);
    EXPECT_EQ(host.eventList(), QStringList{u"announcement"_s});
    EXPECT_EQ(host.announcementList(), QStringList{u"公告的正文"_s});
    // The announcement is fetched from the same document URL, so a start-up with nothing new costs
    // exactly two requests.
    EXPECT_EQ(server.requests().size(), 2); // the version check, then the announcement
}

TEST_F(UpdateChecks, NoNewVersionOnAClickSaysSo)
{
    const UpdateService updates = serve(noNewVersion);
    manualUpdateCheck(updates, host);
    EXPECT_EQ(host.messageList(), QList<UpdateMessage>{upToDate});
    EXPECT_EQ(host.eventList(), QStringList{u"message"_s});
}

// An answer of -1 means the message never reached the user. After a mandatory message that would
// otherwise launch the updater, as the table's mandatory click row shows, nothing is launched.
TEST_F(UpdateChecks, MandatoryMessageOnAClickThatCouldNotBeShownStartsNothing)
{
    // The program began to end while the check waited for the service: the user saw nothing.
    const UpdateService updates = serve(mandatoryUpdate);
    host.answers = {-1};
    manualUpdateCheck(updates, host);
    EXPECT_EQ(host.messageList(), QList<UpdateMessage>{mandatoryMessage(oneVersionText())});
    EXPECT_EQ(host.eventList(), QStringList{u"message"_s});
}

// manual picks the click path or start-up. outcome is compared only for start-up rows; click rows
// leave it at its default.
struct FlowCase
{
    const char* label;
    QByteArray body;
    bool autoUpdate;
    QList<int> answers;
    bool manual;
    QList<UpdateMessage> messages;
    QStringList events;
    StartupCheckOutcome outcome; // start-up only
};

// Prints only the label, so gtest's report of a failing row stays short.
void PrintTo(const FlowCase& c, std::ostream* os)
{
    *os << c.label;
}

class UpdateFlows : public ::testing::TestWithParam<FlowCase>
{
};

// Each row makes its own server and host instead of using the fixture, so no state is shared
// between rows.
TEST_P(UpdateFlows, MessagesAndConsequences)
{
    const FlowCase& c = GetParam();
    TestHttpServer server;
    server.serveBody(u"/update.json"_s, c.body);
    const UpdateService updates(server.baseUrl() + u"/update.json"_s, current);
    RecordingHost host;
    host.autoUpdate = c.autoUpdate;
    host.answers = c.answers;
    if (c.manual) {
        manualUpdateCheck(updates, host);
    } else {
        EXPECT_EQ(startupUpdateCheck(updates, host), c.outcome);
    }
    EXPECT_EQ(host.messageList(), c.messages);
    EXPECT_EQ(host.eventList(), c.events);
}

// At start, a question closed unanswered (-1) counts as a decline, just like Cancel. OK, or
// auto-update on an optional update, launches the updater and returns EndingProgram. A mandatory
// update at start launches without a message when auto-update is off, and after the message when
// it is on. Without a package for this system nothing is launched and start-up completes. An
// optional update without a package still asks first, and explains only after OK.
INSTANTIATE_TEST_SUITE_P(
    Table, UpdateFlows,
    ::testing::Values(
        // Optional update, auto-update off: asked at start and on a click; Cancel turns the label red.
        FlowCase{"optional, start, cancel",
                 optionalUpdate,
                 false,
                 {2},
                 false,
                 {question(oneVersionText())},
                 {u"message"_s, u"declined"_s},
                 StartupCheckOutcome::Completed},
        FlowCase{"optional, start, closed unanswered",
                 optionalUpdate,
                 false,
                 {-1},
                 false,
                 {question(oneVersionText())},
                 {u"message"_s, u"declined"_s},
                 StartupCheckOutcome::Completed},
        FlowCase{"optional, start, OK",
                 optionalUpdate,
                 false,
                 {1},
                 false,
                 {question(oneVersionText())},
                 {u"message"_s, u"launch"_s},
                 StartupCheckOutcome::EndingProgram},
        FlowCase{"optional, click, cancel",
                 optionalUpdate,
                 false,
                 {2},
                 true,
                 {question(oneVersionText())},
                 {u"message"_s, u"declined"_s},
                 {}},
        FlowCase{"optional, click, OK",
                 optionalUpdate,
                 false,
                 {1},
                 true,
                 {question(oneVersionText())},
                 {u"message"_s, u"launch"_s},
                 {}},
        // Optional update, auto-update on: the updater at once at start; a click still asks.
        FlowCase{"optional, auto, start",
                 optionalUpdate,
                 true,
                 {},
                 false,
                 {},
                 {u"launch"_s},
                 StartupCheckOutcome::EndingProgram},
        FlowCase{"optional, auto, click, cancel",
                 optionalUpdate,
                 true,
                 {2},
                 true,
                 {question(oneVersionText())},
                 {u"message"_s, u"declined"_s},
                 {}},
        // Mandatory update: the message on a click; at start only with auto-update on; the updater always.
        FlowCase{"mandatory, click",
                 mandatoryUpdate,
                 false,
                 {},
                 true,
                 {mandatoryMessage(oneVersionText())},
                 {u"message"_s, u"launch"_s},
                 {}},
        FlowCase{"mandatory, start, auto off",
                 mandatoryUpdate,
                 false,
                 {},
                 false,
                 {},
                 {u"launch"_s},
                 StartupCheckOutcome::EndingProgram},
        FlowCase{"mandatory, start, auto on",
                 mandatoryUpdate,
                 true,
                 {},
                 false,
                 {mandatoryMessage(oneVersionText())},
                 {u"message"_s, u"launch"_s},
                 StartupCheckOutcome::EndingProgram},
        // Any other type: the user is told that nothing will be installed, and the program runs on.
        FlowCase{"other type, start",
                 unknownType,
                 true,
                 {},
                 false,
                 {unknownTypeMessage()},
                 {u"message"_s},
                 StartupCheckOutcome::Completed},
        FlowCase{"other type, click",
                 document("1.2.0", entry("1.2.0", -1)),
                 false,
                 {},
                 true,
                 {unknownTypeMessage()},
                 {u"message"_s},
                 {}},
        // Only the first entry's type counts.
        FlowCase{"first entry decides",
                 document("1.3.0", entry("1.3.0", 3) + "," + entry("1.2.0", 1)),
                 true,
                 {},
                 false,
                 {unknownTypeMessage(u"1.3.0"_s)},
                 {u"message"_s},
                 StartupCheckOutcome::Completed},
        // A version the updater could not install here: told instead of ending the program for it.
        FlowCase{"mandatory without package, start, auto off",
                 mandatoryWithoutPackage,
                 false,
                 {},
                 false,
                 {noPackageMessage()},
                 {u"message"_s},
                 StartupCheckOutcome::Completed},
        FlowCase{"mandatory without package, start, auto on",
                 mandatoryWithoutPackage,
                 true,
                 {},
                 false,
                 {noPackageMessage()},
                 {u"message"_s},
                 StartupCheckOutcome::Completed},
        FlowCase{"mandatory without package, click",
                 mandatoryWithoutPackage,
                 false,
                 {},
                 true,
                 {noPackageMessage()},
                 {u"message"_s},
                 {}},
        FlowCase{"optional without package, auto, start",
                 optionalWithoutPackage,
                 true,
                 {},
                 false,
                 {noPackageMessage()},
                 {u"message"_s},
                 StartupCheckOutcome::Completed},
        FlowCase{"optional without package, start, OK",
                 optionalWithoutPackage,
                 false,
                 {1},
                 false,
                 {question(oneVersionText()), noPackageMessage()},
                 {u"message"_s, u"message"_s},
                 StartupCheckOutcome::Completed},
        FlowCase{"optional without package, click, cancel",
                 optionalWithoutPackage,
                 false,
                 {2},
                 true,
                 {question(oneVersionText())},
                 {u"message"_s, u"declined"_s},
                 {}},
        // A newer latest version without newer entries: the ownerless error.
        FlowCase{"empty list, start",
                 document("1.2.0", entry("1.0.0", 1)),
                 true,
                 {},
                 false,
                 {emptyList},
                 {u"message"_s},
                 StartupCheckOutcome::Failed},
        FlowCase{
            "empty list, click", document("1.2.0", ""), false, {}, true, {emptyList}, {u"message"_s}, {}}),
    [](const ::testing::TestParamInfo<FlowCase>& param) {
        // Labels become gtest names by replacing every character that is not a letter or digit.
        // For example, "optional, start, cancel" becomes "optional__start__cancel".
        QString name = QString::fromUtf8(param.param.label);
        for (QChar& c : name) {
            if (!c.isLetterOrNumber())
                c = u'_';
        }
        return name.toStdString();
    });

TEST_F(UpdateChecks, TwoEntriesGiveTwoBlocksInTheServicesOrder)
{
    const UpdateService updates =
        serve(document("1.3.0", entry("1.2.0", 0, R"(第二版\r\n修复)") + "," + entry("1.3.0", 1, "第三版") +
                                    "," + entry("1.0.0", 1)));
    host.answers = {2};
    manualUpdateCheck(updates, host);
    // The JSON escape \r\n in the log becomes a real line break in the block, and each block ends
    // with \r\n.
    const QString expectedVersions = u"ver:1.2.0 Build:"_s + formatBuildTime(u"1723999999"_s) +
                                     u"\r\n第二版\r\n修复\r\nver:1.3.0 Build:"_s +
                                     formatBuildTime(u"1723999999"_s) + u"\r\n第三版\r\n"_s;
    // The first entry (1.2.0, optional) decides: a question, listing both newer versions.
    EXPECT_EQ(host.messageList(), QList<UpdateMessage>{question(expectedVersions)});
}

// The failure table: version check, empty list (above), announcement.
TEST_F(UpdateChecks, FailedVersionCheckShowsTheServicesMessage)
{
    // Each failing service is run through start-up, click and background. All three show the same
    // main-window error; start-up returns Failed and the background check returns false.
    struct Case
    {
        const char* label;
        QString url;
        QString expectedBody;
    };
    server.serveBody(u"/missing"_s, "not here", 404);
    // This body is valid JSON but has no latestVersion, and the error text names the missing
    // field.
    server.serveBody(u"/bad"_s, "{\"versions\": 5}");
    const Case cases[] = {
        {"HTTP error", server.baseUrl() + u"/missing"_s, u"更新服务器返回了错误（HTTP 404），请稍后再试。"_s},
        {"not a document", server.baseUrl() + u"/bad"_s,
         u"更新服务器的回答不是有效的更新信息（更新信息 缺少 latestVersion），请稍后再试或联系软件作者。"_s},
        {"unreachable", u"http://127.0.0.1:%1/u"_s.arg(closedLocalPort()),
         u"无法连接更新服务器（Couldn't connect to server），请检查网络连接后再试。"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const UpdateService updates(c.url, current);
        const UpdateMessage failed{UpdateMessageKind::Error, u"版本检查失败 Ver:1.1.0"_s, c.expectedBody,
                                   UpdateMessageOwner::MainWindow};
        RecordingHost atStart;
        EXPECT_EQ(startupUpdateCheck(updates, atStart), StartupCheckOutcome::Failed);
        EXPECT_EQ(atStart.messageList(), QList<UpdateMessage>{failed});
        EXPECT_EQ(atStart.eventList(), QStringList{u"message"_s});

        RecordingHost onClick;
        manualUpdateCheck(updates, onClick);
        EXPECT_EQ(onClick.messageList(), QList<UpdateMessage>{failed});

        RecordingHost inBackground;
        EXPECT_FALSE(backgroundUpdateCheck(updates, inBackground));
        EXPECT_EQ(inBackground.messageList(), QList<UpdateMessage>{failed});
    }
}

// The first request, the version check, gets the document and every later one gets a 503. The
// failure is shown as a message, and the same error text is then placed where the announcement
// would go.
TEST_F(UpdateChecks, FailedAnnouncementIsReportedAndTakesTheAnnouncementsPlace)
{
    // The version check finds nothing new, then the announcement's request fails.
    std::atomic<int> served = 0;
    server.serveHandler(u"/update.json"_s, [&served](const TestHttpServer::Request&) {
        TestHttpServer::Response response;
        if (served++ == 0) {
            response.body = noNewVersion;
        } else {
            response.status = 503;
            response.body = "busy";
        }
        return response;
    });
    // The announcement failing does not change the outcome: start-up still completes.
    EXPECT_EQ(startupUpdateCheck(service(), host), StartupCheckOutcome::Completed);
    const QString error = u"更新服务器返回了错误（HTTP 503），请稍后再试。"_s;
    EXPECT_EQ(host.messageList(),
              (QList<UpdateMessage>{{UpdateMessageKind::Error, u"公告获取失败 Ver:1.1.0"_s, error,
                                     UpdateMessageOwner::MainWindow}}));
    EXPECT_EQ(host.announcementList(), QStringList{error});
    EXPECT_EQ(host.eventList(), (QStringList{u"message"_s, u"announcement"_s}));
}

// A document without the announcement member counts as an announcement failure. Its text names the
// missing announcement and takes the announcement's place, while the version check itself
// completes.
TEST_F(UpdateChecks, DocumentWithoutTheAnnouncementIsAnAnnouncementFailure)
{
    const UpdateService updates = serve(document("1.1.0", "", true, false));
    EXPECT_EQ(startupUpdateCheck(updates, host), StartupCheckOutcome::Completed);
    ASSERT_EQ(host.messageList().size(), 1);
    EXPECT_EQ(host.messageList()[0].heading, u"公告获取失败 Ver:1.1.0"_s);
    EXPECT_EQ(host.announcementList(), QStringList{u"更新信息中没有名为“软件公告”的公告。"_s});
}

// The background check: the new-version push, then what the start-up check would do.
TEST_F(UpdateChecks, BackgroundCheckPushesTheNewVersionNotice)
{
    // This endpoint answers with one text and counts as a successful push with no notice. The
    // failed-push test serves another text, also with status 200, and gets a notice, so the push
    // is judged by the exact answer text.
    server.serveBody(u"/push"_s, "推送成功");
    const UpdateService updates = serve(optionalUpdate);
    host.pushOn = true;
    host.endpoint = server.baseUrl() + u"/push"_s;
    host.answers = {2};
    // In the shown cases the background check returns true exactly when it launched the updater.
    // Here the question was cancelled, so it returns false.
    EXPECT_FALSE(backgroundUpdateCheck(updates, host));
    EXPECT_EQ(host.eventList(), (QStringList{u"message"_s, u"declined"_s}));
    EXPECT_TRUE(host.notices.isEmpty());

    QList<TestHttpServer::Request> pushes;
    for (const TestHttpServer::Request& request : server.requests()) {
        if (request.path == u"/push"_s)
            pushes.append(request);
    }
    ASSERT_EQ(pushes.size(), 1);
    // The query is form-encoded with + for spaces. QUrlQuery does not decode + as a space, so + is
    // replaced first.
    const QUrlQuery query(QString(pushes[0].rawQuery).replace(u'+', u' '));
    EXPECT_EQ(query.queryItemValue(u"title"_s, QUrl::FullyDecoded), u"【Vantrel】新版本通知"_s);
    EXPECT_EQ(query.queryItemValue(u"content"_s, QUrl::FullyDecoded),
              u"【新版本通知】\r\n当前版本：1.1.0\r\n【更新内容】"_s + oneVersionText());
}

TEST_F(UpdateChecks, FailedPushShowsTheMessageWindowAndTheCheckGoesOn)
{
    server.serveBody(u"/push"_s, "发送成功");
    const UpdateService updates = serve(mandatoryUpdate);
    host.pushOn = true;
    host.endpoint = server.baseUrl() + u"/push"_s;
    EXPECT_TRUE(backgroundUpdateCheck(updates, host));
    // RecordingHost joins the notice's title and text with '|'. The check goes on after the failed
    // push: a mandatory update with auto-update off launches without a message, as in the table.
    EXPECT_EQ(host.notices, QStringList{u"错误|微信推送失败-新版本提示，请检查接口是否正确！"_s});
    // Mandatory with auto-update off: no message, the updater.
    EXPECT_EQ(host.eventList(), (QStringList{u"notice"_s, u"launch"_s}));
}

TEST_F(UpdateChecks, NoPushWhenSwitchedOffOrWithoutEndpoint)
{
    server.serveBody(u"/push"_s, "推送成功");
    const UpdateService updates = serve(optionalUpdate);
    struct Case
    {
        bool on;
        QString endpoint;
    };
    // Two ways to have no push: the switch off with an endpoint set, or the switch on with an
    // empty endpoint. Either way no request reaches /push.
    for (const Case& c : {Case{false, server.baseUrl() + u"/push"_s}, Case{true, QString()}}) {
        RecordingHost quiet;
        quiet.pushOn = c.on;
        quiet.endpoint = c.endpoint;
        quiet.autoUpdate = true;
        EXPECT_TRUE(backgroundUpdateCheck(updates, quiet));
        EXPECT_EQ(quiet.eventList(), QStringList{u"launch"_s}); // optional with auto-update: the updater
    }
    for (const TestHttpServer::Request& request : server.requests())
        EXPECT_NE(request.path, u"/push"_s);
}

// With nothing new, no push is sent even though it is switched on. The two requests are the
// version check and the announcement.
TEST_F(UpdateChecks, BackgroundCheckWithoutNewVersionShowsTheAnnouncement)
{
    const UpdateService updates = serve(noNewVersion);
    host.pushOn = true;
    host.endpoint = server.baseUrl() + u"/push"_s;
    EXPECT_FALSE(backgroundUpdateCheck(updates, host));
    EXPECT_EQ(host.eventList(), QStringList{u"announcement"_s});
    EXPECT_EQ(server.requests().size(), 2);
}

// The background worker.
namespace {
// Runs the worker on a thread of its own; stop() asks it to stop and returns how long it took to end.
class WorkerThread
{
public:
    // The worker is started with Ownership::Caller, so this class deletes it. The lambda copies
    // the service but holds the host by reference, so the host must outlive the worker.
    WorkerThread(const UpdateService& updates, UpdateCheckHost& host, int pauseMs)
        : thread(Worker::start(
              u"backgroundUpdateCheck"_s,
              [updates, &host, pauseMs] { runBackgroundUpdateWorker(updates, host, pauseMs); },
              Worker::Ownership::Caller))
    {}
    // The destructor stops and joins even after stop(), so a test that ends early through a failed
    // ASSERT never leaves a worker running on a destroyed host.
    ~WorkerThread()
    {
        thread->requestStop();
        thread->wait();
        delete thread;
    }
    // Measures from the stop request to the worker's end. It waits up to 5 s, and callers expect
    // less than 1 s.
    qint64 stop()
    {
        QElapsedTimer clock;
        clock.start();
        thread->requestStop();
        EXPECT_TRUE(thread->wait(5000));
        return clock.elapsed();
    }
    Worker* thread;
};
} // namespace

TEST_F(UpdateChecks, WorkerStopsWithinASecondDuringItsPause)
{
    const UpdateService updates = serve(optionalUpdate);
    // This uses the real background pause. Stopping 200 ms in shows that the pause can be cut
    // short, and no request was made, because each cycle begins with the pause.
    WorkerThread worker(updates, host, backgroundPauseMs);
    QThread::msleep(200);
    EXPECT_LT(worker.stop(), 1000);
    EXPECT_TRUE(server.requests().isEmpty()); // the first cycle begins with the pause
    EXPECT_TRUE(host.eventList().isEmpty());
}

TEST_F(UpdateChecks, WorkerChecksOnlyWhenTheDocumentAsksForIt)
{
    // With backgroundCheck false, the worker keeps fetching the document, three requests here, but
    // never tells the host anything.
    const UpdateService updates = serve(document("1.2.0", entry("1.2.0", 0), false));
    WorkerThread worker(updates, host, 20);
    ASSERT_TRUE(waitFor([&] { return server.requests().size() >= 3; }, 5000));
    EXPECT_LT(worker.stop(), 1000);
    EXPECT_TRUE(host.eventList().isEmpty());
}

TEST_F(UpdateChecks, WorkerCycleRunsTheCheckThenTheAnnouncement)
{
    // An optional update, declined: the question, the red label, then the announcement.
    const UpdateService updates = serve(document("1.2.0", entry("1.2.0", 0), true));
    // Eight Cancel answers, so the worker does not run out before stop. Once the list is empty the
    // host answers OK, which takes the optional update's launch path.
    host.answers = {2, 2, 2, 2, 2, 2, 2, 2};
    WorkerThread worker(updates, host, 20);
    ASSERT_TRUE(waitFor([&] { return host.eventList().size() >= 6; }, 5000));
    EXPECT_LT(worker.stop(), 1000);
    // The first two cycles each give message, declined, announcement: a declined update is asked
    // about again on the next cycle.
    EXPECT_EQ(host.eventList().mid(0, 6), (QStringList{u"message"_s, u"declined"_s, u"announcement"_s,
                                                       u"message"_s, u"declined"_s, u"announcement"_s}));
    EXPECT_EQ(host.announcementList().first(), u"公告的正文"_s);
}

TEST_F(UpdateChecks, WorkerCycleWithoutNewVersionShowsTheAnnouncementOnce)
{
    const UpdateService updates = serve(noNewVersion);
    WorkerThread worker(updates, host, 20);
    // Six requests is about three cycles, at two requests per cycle.
    ASSERT_TRUE(waitFor([&] { return server.requests().size() >= 6; }, 5000));
    EXPECT_LT(worker.stop(), 1000);
    // Each cycle: the version check and one announcement request.
    const qsizetype requests = server.requests().size();
    const qsizetype shown = host.announcementList().size();
    EXPECT_GE(shown, 2);
    // Each shown announcement accounts for two requests. Up to two more are allowed for a cycle
    // cut short by stop; for example, 7 requests with 3 announcements leaves 1.
    EXPECT_LE(requests - 2 * shown, 2);
    EXPECT_EQ(host.messageList().size(), 0);
}

TEST_F(UpdateChecks, WorkerEndsAfterStartingTheUpdater)
{
    const UpdateService updates = serve(mandatoryUpdate);
    WorkerThread worker(updates, host, 20);
    // No stop is requested: the worker ends by itself after launching the updater.
    ASSERT_TRUE(worker.thread->wait(5000));
    EXPECT_EQ(host.eventList(), QStringList{u"launch"_s});
}

struct NotInstalledCase
{
    const char* label;
    QByteArray body;
    UpdateMessage message;
};

// Combines the fixture with parameters, so both rows share its server and host.
class NotInstalledOncePerRun : public UpdateChecks, public ::testing::WithParamInterface<NotInstalledCase>
{
};

// A version the program will not install is explained once at start, not again every background cycle,
// and again on each click, where the user asks.
TEST_P(NotInstalledOncePerRun, ExplainedOnceByTheWorkersAndOnEveryClick)
{
    const NotInstalledCase& c = GetParam();
    const UpdateService updates = serve(c.body);
    host.autoUpdate = true;
    // With auto-update on, the start-up check explains the version once. The worker's cycles then
    // add nothing, and each of the two clicks explains again, which gives three copies.
    EXPECT_EQ(startupUpdateCheck(updates, host), StartupCheckOutcome::Completed);
    {
        WorkerThread worker(updates, host, 20);
        // Each cycle ends with the announcement; three cycles passed without another message.
        ASSERT_TRUE(waitFor([&] { return host.announcementList().size() >= 3; }, 5000));
        worker.stop();
    }
    EXPECT_EQ(host.messageList(), QList<UpdateMessage>{c.message});
    EXPECT_FALSE(host.eventList().contains(u"launch"_s));
    manualUpdateCheck(updates, host);
    manualUpdateCheck(updates, host);
    EXPECT_EQ(host.messageList(), (QList<UpdateMessage>{c.message, c.message, c.message}));
    EXPECT_FALSE(host.eventList().contains(u"launch"_s));
}

INSTANTIATE_TEST_SUITE_P(
    Table, NotInstalledOncePerRun,
    ::testing::Values(NotInstalledCase{"no_package", mandatoryWithoutPackage, noPackageMessage()},
                      NotInstalledCase{"unknown_type", unknownType, unknownTypeMessage()}),
    [](const ::testing::TestParamInfo<NotInstalledCase>& param) { return std::string(param.param.label); });

// A document that cannot be read makes the worker stay silent, unlike the start-up, click and
// background checks, which each show the version-check failure.
TEST_F(UpdateChecks, WorkerIsSilentWhenTheServiceCannotBeRead)
{
    const UpdateService updates = serve("not json");
    WorkerThread worker(updates, host, 20);
    ASSERT_TRUE(waitFor([&] { return server.requests().size() >= 3; }, 5000));
    EXPECT_LT(worker.stop(), 1000);
    EXPECT_TRUE(host.eventList().isEmpty());
}

// Stopping: a hung server at start-up, and shutdown while a question is open.
TEST_F(UpdateChecks, HungServerAtStartDoesNotHoldShutdown)
{
    // Requests to this path are never answered, so the check hangs in its transfer.
    server.serveHung(u"/update.json"_s);
    std::atomic<int> outcome = -1;
    // The outcome starts at -1, which matches no StartupCheckOutcome, so a check that never
    // returned cannot pass as Failed.
    QThread* startupWorker = QThread::create([updates = service(), this, &outcome] {
        outcome = static_cast<int>(startupUpdateCheck(updates, host));
    });
    startupWorker->start();
    // Meanwhile this thread goes on with its events, as the start-up poll does.
    bool ticked = false;
    // The timer fires inside waitFor, showing that this thread still handles its events while the
    // check hangs on the worker.
    QTimer::singleShot(50, [&ticked] { ticked = true; });
    ASSERT_TRUE(waitFor([&] { return ticked; }, 1000));
    QThread::msleep(300);
    EXPECT_FALSE(startupWorker->isFinished());
    QElapsedTimer clock;
    clock.start();
    // Interrupting the thread is the stop signal the check watches for. It must return Failed
    // within a second and show no error message.
    startupWorker->requestInterruption();
    ASSERT_TRUE(startupWorker->wait(5000));
    EXPECT_LT(clock.elapsed(), 1000);
    delete startupWorker;
    EXPECT_EQ(outcome, static_cast<int>(StartupCheckOutcome::Failed));
    EXPECT_TRUE(host.eventList().isEmpty()); // no error message on the way out
}

TEST_F(UpdateChecks, ShutdownWhileAQuestionIsOpenDeclinesNothing)
{
    const UpdateService updates = serve(optionalUpdate);
    // The question blocks until the thread is interrupted and then answers -1. Unlike a plain -1
    // answer, which the table counts as a decline, an interrupted one records no decline, and
    // start-up reports Failed.
    host.holdMessagesUntilStopped = true;
    std::atomic<int> outcome = -1;
    QThread* startupWorker = QThread::create(
        [updates, this, &outcome] { outcome = static_cast<int>(startupUpdateCheck(updates, host)); });
    startupWorker->start();
    ASSERT_TRUE(waitFor([&] { return host.waitingOnMessage.load(); }, 5000));
    QElapsedTimer clock;
    clock.start();
    startupWorker->requestInterruption();
    ASSERT_TRUE(startupWorker->wait(5000));
    EXPECT_LT(clock.elapsed(), 1000);
    delete startupWorker;
    EXPECT_EQ(outcome, static_cast<int>(StartupCheckOutcome::Failed));
    EXPECT_EQ(host.eventList(), QStringList{u"message"_s}); // neither red label nor updater
}

TEST_F(UpdateChecks, HostileDocumentsGiveTheFormatErrorQuickly)
{
    // The bodies are: 200000 nested braces; 50000 open brackets inside versions; an entry missing
    // fields; an updateType of 1e400, beyond double range; an oversized version with a null entry;
    // and announcement bytes that are not UTF-8, followed by an unterminated run of quotes.
    const QByteArray hostile[] = {
        QByteArray(200'000, '{'),
        "{\"latestVersion\": \"1.2.0\", \"versions\": [" + QByteArray(50'000, '[') + "]}",
        R"({"latestVersion": "1.2.0", "versions": [{"version": "1.2.0"}]})",
        R"({"latestVersion": "1.2.0", "versions": [{"version": "1.2.0", "updateType": 1e400, "updateTime": "1", "updateLog": ""}]})",
        R"({"latestVersion": "99999999999999999999999999.0", "versions": [null]})",
        "{\"latestVersion\": \"1.2.0\", \"versions\": [], \"announcements\": {\"软件公告\": \"\xff\xfe\"}, "
        "\"x\": " +
            QByteArray(10, '"'),
    };
    for (const QByteArray& body : hostile) {
        RecordingHost atStart;
        // Each body replaces the one served at /update.json before a fresh service is built for
        // it.
        const UpdateService updates = serve(body);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(startupUpdateCheck(updates, atStart), StartupCheckOutcome::Failed);
        // Each must fail within 5 s, so parsing cannot degrade on deep nesting or huge numbers.
        EXPECT_LT(clock.elapsed(), 5000);
        ASSERT_EQ(atStart.messageList().size(), 1);
        EXPECT_EQ(atStart.messageList()[0].heading, u"版本检查失败 Ver:1.1.0"_s);
        // Every case gets the version-check heading and the body opening used for an invalid
        // document, whatever detail follows in the brackets.
        EXPECT_TRUE(atStart.messageList()[0].body.startsWith(u"更新服务器的回答不是有效的更新信息（"_s))
            << atStart.messageList()[0].body.toStdString();
    }
}
