// The update check at start-up in the real program, in a process of its own on the offscreen platform:
// a hung update service holds neither start-up nor the exit, and an update that needs no question
// starts the updater of the program directory (a stand-in here) and ends the program with exit code 0.
#include "common/DataFiles.h"
#include "core/config/SettingsStore.h"
#include "platform/ProcessLaunch.h"
#include "tests/support/ProcessOutput.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestSupport.h"
#include "tests/update/PackageEntry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Start-up of a copy (at least the one-second poll; much more under a sanitizer) and its exit.
constexpr int startupTimeoutMs = 30000;
constexpr int exitTimeoutMs = 10000;
const QString updatePath = u"/update/update.json"_s;

QProcessEnvironment offscreen()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    return environment;
}

class UpdateAtStartProcess : public testing::Test
{
protected:
    void SetUp() override
    {
        SettingsStore::ensureDataDirectory();
        SettingsStore::writeText(SettingsStore::Section::软件设置, SettingsStore::Key::FeedBaseUrl,
                                 server.serveSampleCalendars());
        SettingsStore::writeText(SettingsStore::Section::软件设置, SettingsStore::Key::UpdateUrl,
                                 server.baseUrl() + updatePath);
    }

    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }

    // Copies `executable` into the program directory and starts it there.
    testing::AssertionResult start(const QString& executable, const QStringList& arguments = {})
    {
        const QString copy = programDirectory.path() + u"/"_s + QFileInfo(executable).fileName();
        if (!QFile::copy(executable, copy))
            return testing::AssertionFailure() << "could not copy " << executable.toStdString();
        program.setProcessEnvironment(offscreen());
        program.start(copy, arguments);
        if (!program.waitForStarted(5000))
            return testing::AssertionFailure() << "could not start " << copy.toStdString();
        return testing::AssertionSuccess();
    }

    testing::AssertionResult waitForLine(const QByteArray& line)
    {
        return ::waitForLine(program, line, startupTimeoutMs, nullptr, &output);
    }

    // The program ended by itself within timeoutMs, with exit code 0 and no sanitizer report.
    testing::AssertionResult endsCleanly(int timeoutMs)
    {
        if (!program.waitForFinished(timeoutMs))
            return testing::AssertionFailure() << "still running after " << timeoutMs << " ms";
        const std::string errors = program.readAllStandardError().toStdString();
        if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
            return testing::AssertionFailure() << "exit status " << program.exitStatus() << ", code "
                                               << program.exitCode() << "; errors:\n"
                                               << errors;
        if (errors.find("AddressSanitizer") != std::string::npos ||
            errors.find("runtime error:") != std::string::npos)
            return testing::AssertionFailure() << "a sanitizer reported:\n" << errors;
        return testing::AssertionSuccess();
    }

    TempProgramDirectory programDirectory;
    TestHttpServer server;
    QProcess program;
    QByteArray output;
};

} // namespace

TEST_F(UpdateAtStartProcess, HungServiceHoldsNeitherStartUpNorTheExit)
{
    server.serveHung(updatePath);
    ASSERT_TRUE(start(QStringLiteral(PROGRAM_DRIVER_EXECUTABLE), {u"running"_s}));
    ASSERT_TRUE(waitForLine("running"));
    bool asked = false;
    for (const TestHttpServer::Request& request : server.requests())
        asked = asked || request.path == updatePath;
    EXPECT_TRUE(asked);

    QElapsedTimer clock;
    clock.start();
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(endsCleanly(exitTimeoutMs));
    // Shutdown waits for the workers at most 400 ms and never for the service.
    EXPECT_LT(clock.elapsed(), 3000);
    std::printf("with a hung update service the program ended %lld ms after the request\n",
                static_cast<long long>(clock.elapsed()));
}

struct UpdateWithoutQuestion
{
    const char* name;
    int updateType;
    bool autoUpdate;
};

class UpdaterAtStart : public UpdateAtStartProcess, public testing::WithParamInterface<UpdateWithoutQuestion>
{
};

TEST_P(UpdaterAtStart, StartsTheUpdaterWithoutAMessageAndEndsWithCodeZero)
{
    const UpdateWithoutQuestion& c = GetParam();
    server.serveBody(updatePath,
                     R"({"latestVersion": "1.2.0", "versions": [{"version": "1.2.0", "updateType": )" +
                         QByteArray::number(c.updateType) +
                         R"(, "updateTime": "1723999999", "updateLog": "x", )" + packagesMember() +
                         R"(}], "backgroundCheck": true})");
    SettingsStore::writeFlag(SettingsStore::Section::常规设置, SettingsStore::Key::自动更新, c.autoUpdate);
    // The stand-in for the updater writes launched.txt into its working folder after 1.5 s.
    const QString updater = programDirectory.path() + u"/"_s + ProcessLaunch::updaterFileName;
    ASSERT_TRUE(QFile::copy(QStringLiteral(LAUNCH_STANDIN), updater));

    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(start(QStringLiteral(VANTREL_EXECUTABLE)));
    // Nobody answers a message here: a program that showed one would not end.
    ASSERT_TRUE(endsCleanly(startupTimeoutMs));
    std::printf("the program ended %lld ms after its start\n", static_cast<long long>(clock.elapsed()));
    const QString launched = programDirectory.path() + u"/launched.txt"_s;
    ASSERT_TRUE(waitFor([&] { return QFile::exists(launched); }, 10000));
    const QStringList lines = QString::fromUtf8(readFileBytes(launched)).split(u'\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(QFileInfo(lines[0]).canonicalFilePath(),
              QFileInfo(programDirectory.path()).canonicalFilePath());
    EXPECT_EQ(lines[1], u"0"_s); // no arguments
}

// A mandatory version that the updater has no package of for this system: the program tells the user
// (a message nobody answers here) and runs on instead of ending for an updater that would bring it back.
TEST_F(UpdateAtStartProcess, MandatoryVersionWithoutPackageForThisSystemLetsTheProgramRunOn)
{
    server.serveBody(updatePath,
                     R"({"latestVersion": "1.2.0", "versions": [{"version": "1.2.0", "updateType": 1, )"
                     R"("updateTime": "1723999999", "updateLog": "x", )" +
                         packagesMember("another-system") + R"(}], "backgroundCheck": true})");
    const QString updater = programDirectory.path() + u"/"_s + ProcessLaunch::updaterFileName;
    ASSERT_TRUE(QFile::copy(QStringLiteral(LAUNCH_STANDIN), updater));
    ASSERT_TRUE(start(QStringLiteral(PROGRAM_DRIVER_EXECUTABLE), {u"running"_s}));
    ASSERT_TRUE(waitForLine("running"));
    bool asked = false;
    for (const TestHttpServer::Request& request : server.requests())
        asked = asked || request.path == updatePath;
    ASSERT_TRUE(asked);
    // The check has decided by now; a program that started the updater would end at once, and the
    // stand-in writes launched.txt 1.5 s after its start. Two seconds cover both with margin.
    EXPECT_FALSE(program.waitForFinished(2000)) << "the program ended";
    EXPECT_FALSE(QFile::exists(programDirectory.path() + u"/launched.txt"_s));

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(endsCleanly(exitTimeoutMs));
}

INSTANTIATE_TEST_SUITE_P(Updates, UpdaterAtStart,
                         testing::Values(UpdateWithoutQuestion{"MandatoryWithAutoUpdateOff", 1, false},
                                         UpdateWithoutQuestion{"OptionalWithAutoUpdateOn", 0, true}),
                         [](const testing::TestParamInfo<UpdateWithoutQuestion>& caseInfo) {
                             return std::string(caseInfo.param.name);
                         });
