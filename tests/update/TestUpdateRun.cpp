// The update run inside the test process, for what a real process cannot be driven to: a cancel in
// the middle of a download, a program that does not end, and the messages of failed checks.
#include "common/AppPaths.h"
#include "common/CodePage.h"
#include "common/InstanceKey.h"
#include "core/release/UpdateDocument.h"
#include "platform/SingleInstanceLock.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestSupport.h"
#include "tests/update/UpdateTestSupport.h"
#include "updater/UpdateRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
// Each test starts with a program directory that has a Data folder, a conf.ini whose UpdateUrl
// points at this fixture's local server, and a main program file holding the bytes "old program".
// expectNothingChanged compares against exactly that state.
class UpdateRunTest : public ::testing::Test
{
protected:
    TempProgramDirectory program;
    TestHttpServer server;

    void SetUp() override
    {
        QDir().mkpath(program.dataPath());
        // This runs before every test. UnreachableServiceIsReportedWithTheReason calls writeConf
        // again with another URL, and the Truncate flag makes that second call replace the whole
        // file rather than append to it.
        writeConf(server.baseUrl() + QStringLiteral("/update.json"));
        QFile main(program.path() + QStringLiteral("/vantrel"));
        ASSERT_TRUE(main.open(QIODevice::WriteOnly));
        main.write("old program");
    }

    void writeConf(const QString& updateUrl)
    {
        QFile conf(program.dataPath(QStringLiteral("conf.ini")));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The text is encoded with CodePage::fromUnicode and has CRLF line ends, with UpdateUrl
        // under the section header shown. This is the form from which the run takes its service
        // address, as the unreachable-service test relies on.
        conf.write(CodePage::fromUnicode(QStringLiteral("[软件设置]\r\nUpdateUrl=%1\r\n").arg(updateUrl)));
    }

    void serveDocumentFor(qint64 size)
    {
        // The document holds one package entry keyed by currentPackagePlatform(), pointing at
        // /package on the same server, with fixed hash and signature text. size is the size the
        // document declares: 100 << 20 = 104,857,600 bytes in the cancel test and 1000 elsewhere.
        const QByteArray packages =
            "{\"" + currentPackagePlatform().toUtf8() + "\": {\"url\": \"" + server.baseUrl().toUtf8() +
            "/package\", \"size\": " + QByteArray::number(size) + ", \"sha256\": \"" + QByteArray(64, 'a') +
            "\", \"signature\": \"" + QByteArray(64, '\0').toBase64() + "\"}}";
        server.serveBody(QStringLiteral("/update.json"), updateDocument(QStringLiteral("1.2.0"), packages));
    }

    void expectNothingChanged()
    {
        QFile main(program.path() + QStringLiteral("/vantrel"));
        ASSERT_TRUE(main.open(QIODevice::ReadOnly));
        EXPECT_EQ(main.readAll(), QByteArray("old program"));
        // The work folder must be gone as well, so a stopped run may not leave downloaded files
        // behind in the program directory.
        EXPECT_FALSE(QFileInfo::exists(program.path() + QStringLiteral("/.vantrel-update")));
    }
};
} // namespace

TEST_F(UpdateRunTest, CancelDuringTheDownloadStopsItAndChangesNothing)
{
    // 100 MiB is declared and the body never ends, so the download is certainly still under way
    // when the cancel arrives.
    serveDocumentFor(100 << 20);
    server.serveEndless(QStringLiteral("/package"));
    // The progress lambda captures self by reference, so self can be assigned once run is built.
    // Progress callbacks arrive only inside run.run(), and by then self is set.
    UpdateRun* self = nullptr;
    UpdateRun::Observer observer;
    qint64 seen = 0;
    observer.progress = [&](qint64 received, qint64) {
        seen = received;
        // The cancel comes on the first callback that reports received bytes. A callback reporting
        // zero leaves the download going, and seen then shows that data did flow before the
        // cancel.
        if (received > 0)
            self->cancel();
    };
    UpdateRun run({program.path()}, observer);
    self = &run;
    EXPECT_EQ(run.run(), UpdateRun::Outcome::Cancelled);
    EXPECT_GT(seen, 0);
    EXPECT_TRUE(run.message().contains(QStringLiteral("已取消"))) << run.message().toStdString();
    EXPECT_TRUE(run.shouldStartOldProgram());
    expectNothingChanged();
}

TEST_F(UpdateRunTest, GivesUpWhenTheProgramDoesNotEndWithinTheBound)
{
    serveDocumentFor(1000);
    // Holding the instance lock under the key for this program directory makes the run see the
    // program as still running.
    SingleInstanceLock running;
    ASSERT_TRUE(running.tryAcquire(instanceKeyFor(program.path())));
    UpdateRun::Options options{program.path()};
    // A 500 ms bound keeps the test short. The run must give up once the bound passes rather than
    // wait on.
    options.programEndBoundMs = 500;
    UpdateRun run(options, {});
    EXPECT_EQ(run.run(), UpdateRun::Outcome::ProgramStillRunning);
    EXPECT_TRUE(run.message().contains(QStringLiteral("仍在运行"))) << run.message().toStdString();
    EXPECT_FALSE(run.shouldStartOldProgram()); // it still runs
    expectNothingChanged();
}

TEST_F(UpdateRunTest, SecondUpdaterOfTheSameDirectoryStepsBack)
{
    serveDocumentFor(1000);
    SingleInstanceLock firstUpdater;
    // Taking the updater lock for the same directory first plays a second updater that is already
    // working there.
    ASSERT_TRUE(firstUpdater.tryAcquire(UpdateRun::updaterLockKey(program.path())));
    // The first one's work folder, mid-download: the second updater must leave it alone.
    ASSERT_TRUE(QDir().mkpath(program.path() + QStringLiteral("/.vantrel-update")));
    UpdateRun run({program.path()}, {});
    EXPECT_EQ(run.run(), UpdateRun::Outcome::Failed);
    EXPECT_TRUE(run.message().contains(QStringLiteral("另一个更新程序"))) << run.message().toStdString();
    EXPECT_FALSE(run.shouldStartOldProgram());
    EXPECT_TRUE(QFileInfo::exists(program.path() + QStringLiteral("/.vantrel-update")));
    // No request reached the server, so the updater lock is checked before the update document is
    // fetched.
    EXPECT_TRUE(server.requests().isEmpty());
}

// One failing service response: name labels the trace, serve sets up the server, and mentions is a
// UTF-8 part that the run's message must contain.
struct ServiceCase
{
    const char* name;
    std::function<void(TestHttpServer&)> serve;
    const char* mentions;
};

TEST_F(UpdateRunTest, FailedChecksTellTheUserWhatWentWrong)
{
    // The cases share one server and run in order. Each serve call replaces what its paths answer.
    // The last case also calls serveDocumentFor, so the document points at a /package that answers
    // 404.
    const QList<ServiceCase> cases = {
        {"server error", [](TestHttpServer& s) { s.serveBody(QStringLiteral("/update.json"), "oops", 500); },
         "HTTP 500"},
        {"not a document",
         [](TestHttpServer& s) { s.serveBody(QStringLiteral("/update.json"), "<html></html>"); },
         "不是有效的更新信息"},
        {"no package for this system",
         [](TestHttpServer& s) {
             s.serveBody(QStringLiteral("/update.json"), updateDocument(QStringLiteral("1.2.0"), "{}"));
         },
         "暂未提供"},
        {"document too large, announced",
         [](TestHttpServer& s) {
             // One byte over UpdateDocument::maxTextBytes, with its length announced, must be
             // refused as too large.
             s.serveBody(QStringLiteral("/update.json"), QByteArray(UpdateDocument::maxTextBytes + 1, ' '));
         },
         "更新信息过大"},
        {"document too large, without a length",
         [](TestHttpServer& s) { s.serveEndless(QStringLiteral("/update.json")); }, "更新信息过大"},
        {"nothing newer",
         [](TestHttpServer& s) {
             // 1.1.0 is nothing newer, which ends the run as UpToDate rather than Failed. That is
             // why both outcomes are accepted below.
             s.serveBody(QStringLiteral("/update.json"), updateDocument(QStringLiteral("1.1.0"), "{}"));
         },
         "已是最新版本"},
        {"package not found",
         [this](TestHttpServer& s) {
             serveDocumentFor(1000);
             s.serveBody(QStringLiteral("/package"), "not here", 404);
         },
         "HTTP 404"},
    };
    for (const ServiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.serve(server);
        UpdateRun run({program.path()}, {});
        const UpdateRun::Outcome outcome = run.run();
        EXPECT_TRUE(outcome == UpdateRun::Outcome::Failed || outcome == UpdateRun::Outcome::UpToDate);
        EXPECT_TRUE(run.message().contains(QString::fromUtf8(c.mentions))) << run.message().toStdString();
        // Every case leaves the old program untouched, so the run still asks for it to be started.
        EXPECT_TRUE(run.shouldStartOldProgram());
        expectNothingChanged();
    }
}

TEST_F(UpdateRunTest, UnreachableServiceIsReportedWithTheReason)
{
    // Nothing listens on closedLocalPort(), so the connection itself fails before any HTTP
    // exchange.
    writeConf(QStringLiteral("http://127.0.0.1:%1/update.json").arg(closedLocalPort()));
    UpdateRun run({program.path()}, {});
    EXPECT_EQ(run.run(), UpdateRun::Outcome::Failed);
    EXPECT_TRUE(run.message().contains(QStringLiteral("无法连接更新服务器"))) << run.message().toStdString();
    expectNothingChanged();
}
