// The real program in processes of its own: it starts in a program directory of its own, leaves its
// settings alone, and ends cleanly and quickly when the system asks it to, whatever it is showing at
// that moment. A second copy in the same directory tells the user and ends; the first runs on.
//
// The situations are reached with program_driver, the real program (same start-up, event loop and exit
// code) with a test hook that drives it into one situation and reports it on stdout.
#include "common/DataFiles.h"
#include "core/config/SettingsStore.h"
#include "tests/support/ProcessOutput.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Start-up of a copy (at least the one-second poll; much more under a sanitizer) and its exit.
constexpr int startupTimeoutMs = 30000;
constexpr int exitTimeoutMs = 10000;

// One copy of a program in the test's program directory, run in a process of its own on the offscreen
// platform.
class ProgramCopy
{
public:
    ProgramCopy(const QString& programDirectory, const QString& executable, const QString& name)
        : m_path(programDirectory + QLatin1Char('/') + name)
    {
        if (!QFile::exists(m_path))
            m_copied = QFile::copy(executable, m_path);
        else
            m_copied = true;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(environment);
    }

    ~ProgramCopy()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    testing::AssertionResult start(const QStringList& arguments = {})
    {
        if (!m_copied)
            return testing::AssertionFailure() << "could not copy the program to " << m_path.toStdString();
        m_process.start(m_path, arguments);
        if (!m_process.waitForStarted(5000))
            return testing::AssertionFailure() << "could not start " << m_path.toStdString();
        return testing::AssertionSuccess();
    }

    // Waits for a line on stdout that starts with `prefix` and returns it; fails after timeoutMs.
    testing::AssertionResult waitForLine(const QByteArray& prefix, QString* line,
                                         int timeoutMs = startupTimeoutMs)
    {
        return ::waitForLine(m_process, prefix, timeoutMs, line, &m_output);
    }

    void signal(int number) { ::kill(static_cast<pid_t>(m_process.processId()), number); }

    // Waits for the process to end and checks that it ended by itself with exit code 0 and without a
    // report from a sanitizer.
    testing::AssertionResult endsCleanly(qint64* elapsedMs = nullptr, int timeoutMs = exitTimeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        if (!m_process.waitForFinished(timeoutMs))
            return testing::AssertionFailure() << "still running after " << timeoutMs << " ms";
        if (elapsedMs)
            *elapsedMs = clock.elapsed();
        const std::string stderrText = errors();
        if (m_process.exitStatus() != QProcess::NormalExit)
            return testing::AssertionFailure() << "crashed; errors:\n" << stderrText;
        if (m_process.exitCode() != 0)
            return testing::AssertionFailure() << "exit code " << m_process.exitCode() << "; errors:\n"
                                               << stderrText;
        if (stderrText.find("AddressSanitizer") != std::string::npos ||
            stderrText.find("runtime error:") != std::string::npos)
            return testing::AssertionFailure() << "a sanitizer reported:\n" << stderrText;
        return testing::AssertionSuccess();
    }

    bool isRunning() const { return m_process.state() == QProcess::Running; }

private:
    std::string errors()
    {
        m_errors += m_process.readAllStandardError();
        return m_errors.toStdString();
    }

    QString m_path;
    bool m_copied = false;
    QProcess m_process;
    QByteArray m_output;
    QByteArray m_errors;
};

// A program directory whose calendars come from a local server, so that start-up completes at the
// first poll.
class ProgramProcess : public testing::Test
{
protected:
    void SetUp() override
    {
        SettingsStore::ensureDataDirectory();
        SettingsStore::writeText(SettingsStore::Section::软件设置, SettingsStore::Key::FeedBaseUrl,
                                 server.serveSampleCalendars());
        SettingsStore::writeText(SettingsStore::Section::软件设置, SettingsStore::Key::UpdateUrl,
                                 server.serveCurrentUpdateDocument());
    }

    std::unique_ptr<ProgramCopy> driver()
    {
        return std::make_unique<ProgramCopy>(programDirectory.path(),
                                             QStringLiteral(PROGRAM_DRIVER_EXECUTABLE),
                                             QStringLiteral("program_driver"));
    }

    TempProgramDirectory programDirectory;
    TestHttpServer server;
};

} // namespace

TEST_F(ProgramProcess, RunsAndEndsOnRequest)
{
    // Calendars from a port where nobody listens: start-up must still complete and the program run.
    SettingsStore::writeText(SettingsStore::Section::软件设置, SettingsStore::Key::FeedBaseUrl,
                             QStringLiteral("http://127.0.0.1:%1/").arg(closedLocalPort()));
    const QByteArray settingsBefore = readFileBytes(programDirectory.dataPath(QStringLiteral("conf.ini")));

    // The program itself with a hook that reports the end of start-up: past the start-up poll and the
    // wait for the missing calendars.
    auto program = driver();
    ASSERT_TRUE(program->start({QStringLiteral("running")}));
    ASSERT_TRUE(program->waitForLine("running", nullptr));
    ASSERT_TRUE(program->isRunning()) << program->endsCleanly();
    EXPECT_EQ(readFileBytes(programDirectory.dataPath(QStringLiteral("conf.ini"))), settingsBefore);

    program->signal(SIGTERM);
    qint64 exitMs = 0;
    ASSERT_TRUE(program->endsCleanly(&exitMs));
    // Shutdown waits for the workers at most 400 ms; nothing else in it waits.
    EXPECT_LT(exitMs, 3000);
    std::printf("the program ended %lld ms after the request\n", static_cast<long long>(exitMs));
}

class SignalWhileTheCloseQuestionIsOpen : public ProgramProcess, public testing::WithParamInterface<int>
{
};

TEST_P(SignalWhileTheCloseQuestionIsOpen, EndsTheProgramCleanly)
{
    auto program = driver();
    ASSERT_TRUE(program->start({QStringLiteral("question")}));
    ASSERT_TRUE(program->waitForLine("question-open", nullptr));
    program->signal(GetParam());
    EXPECT_TRUE(program->endsCleanly());
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalWhileTheCloseQuestionIsOpen, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& testInfo) {
                             return std::string(testInfo.param == SIGTERM  ? "SIGTERM"
                                                : testInfo.param == SIGINT ? "SIGINT"
                                                                           : "SIGHUP");
                         });

TEST_F(ProgramProcess, SignalDuringAPageSlideEndsTheProgramCleanly)
{
    auto program = driver();
    ASSERT_TRUE(program->start({QStringLiteral("slide")}));
    ASSERT_TRUE(program->waitForLine("sliding", nullptr));
    program->signal(SIGTERM);
    EXPECT_TRUE(program->endsCleanly());
}

TEST_F(ProgramProcess, ASecondCopyShowsItsNoticeAndEndsWhenItIsClosedWhileTheFirstRunsOn)
{
    auto first = driver();
    ASSERT_TRUE(first->start({QStringLiteral("running")}));
    ASSERT_TRUE(first->waitForLine("running", nullptr));

    auto second = driver();
    ASSERT_TRUE(second->start({QStringLiteral("second-copy"), QStringLiteral("close")}));
    QString notice;
    ASSERT_TRUE(second->waitForLine("notice-open", &notice));
    const QStringList parts = notice.split(QLatin1Char('|'));
    ASSERT_EQ(parts.size(), 4) << notice.toStdString();
    EXPECT_EQ(parts[1], QStringLiteral("友情提醒:"));
    EXPECT_EQ(parts[2], QStringLiteral("请勿在同一目录多开此程序\\r\\n但是可以在不同目录中多开"));
    EXPECT_EQ(parts[3], QStringLiteral("确定"));
    EXPECT_TRUE(second->endsCleanly());

    // The first copy is untouched by all this, and still ends cleanly itself: a moment for a wrong exit
    // of the first copy to show, beyond the second copy's own end.
    QTest::qWait(300);
    ASSERT_TRUE(first->isRunning()) << first->endsCleanly();
    first->signal(SIGTERM);
    EXPECT_TRUE(first->endsCleanly());
}

TEST_F(ProgramProcess, SignalWhileTheSecondCopyNoticeIsOpenEndsThatCopyCleanly)
{
    auto first = driver();
    ASSERT_TRUE(first->start({QStringLiteral("running")}));
    ASSERT_TRUE(first->waitForLine("running", nullptr));

    auto second = driver();
    ASSERT_TRUE(second->start({QStringLiteral("second-copy")}));
    ASSERT_TRUE(second->waitForLine("notice-open", nullptr));
    second->signal(SIGTERM);
    EXPECT_TRUE(second->endsCleanly());
    EXPECT_TRUE(first->isRunning());
}
