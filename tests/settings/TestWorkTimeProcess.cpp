// The real program in a process of its own: when the system asks it to end (SIGTERM, SIGINT, SIGHUP),
// today's work time is stored with the seconds counted since the last save.
#include "common/Clock.h"
#include "core/config/SettingsStore.h"
#include "core/config/WorkTime.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>

namespace {

constexpr int startupTimeoutMs = 30000;
constexpr int exitTimeoutMs = 10000;

// Seconds of a stored value "<h>小时<m>分<s>秒".
qint64 secondsOf(const QString& stored)
{
    const QString label = WorkTime::labelTextOfStored(stored);
    const QString counts = label.mid(WorkTime::labelPrefix.size());
    const qsizetype hourEnd = counts.indexOf(QStringLiteral("小时"));
    const qsizetype minuteEnd = counts.indexOf(QStringLiteral("分"));
    const qsizetype secondEnd = counts.indexOf(QStringLiteral("秒"));
    return counts.left(hourEnd).toLongLong() * 3600 +
           counts.mid(hourEnd + 2, minuteEnd - hourEnd - 2).toLongLong() * 60 +
           counts.mid(minuteEnd + 1, secondEnd - minuteEnd - 1).toLongLong();
}

class WorkTimeAtTermination : public testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        SettingsStore::ensureDataDirectory();
        // No calendar server: nothing leaves the machine, and start-up still completes.
        SettingsStore::writeText(SettingsStore::Section::软件设置, SettingsStore::Key::FeedBaseUrl,
                                 QStringLiteral("http://127.0.0.1:%1/").arg(closedLocalPort()));
        SettingsStore::writeText(SettingsStore::Section::软件设置, SettingsStore::Key::UpdateUrl,
                                 updateServer.serveCurrentUpdateDocument());
    }

    TempProgramDirectory programDirectory;
    TestHttpServer updateServer;
};

TEST_P(WorkTimeAtTermination, StoresTheSecondsSinceTheLastSave)
{
    const QString day = WorkTime::dateKey(Clock::now().date());
    const QString seed = QStringLiteral("1小时59分58秒");
    ASSERT_TRUE(SettingsStore::writeText(SettingsStore::Section::时长记录, day, seed));

    // The program directory is the executable's folder: run a copy from the test's directory.
    const QString copy = programDirectory.path() + QStringLiteral("/program_driver");
    ASSERT_TRUE(QFile::copy(QStringLiteral(PROGRAM_DRIVER_EXECUTABLE), copy));
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    QElapsedTimer running;
    running.start();
    program.start(copy, {QStringLiteral("running")});
    ASSERT_TRUE(program.waitForStarted(5000));

    // "running": start-up completed, at least a second after the main window began counting.
    QByteArray output;
    while (!output.contains("running") && running.elapsed() < startupTimeoutMs &&
           program.state() == QProcess::Running) {
        program.waitForReadyRead(100);
        output += program.readAllStandardOutput();
    }
    ASSERT_TRUE(output.contains("running"))
        << output.toStdString() << program.readAllStandardError().toStdString();
    QTest::qWait(1500);
    // No periodic save has happened in this short run: what is stored now comes from the exit.
    EXPECT_EQ(SettingsStore::readText(SettingsStore::Section::时长记录, day, {}), seed);

    ::kill(static_cast<pid_t>(program.processId()), GetParam());
    ASSERT_TRUE(program.waitForFinished(exitTimeoutMs));
    const qint64 ranSeconds = running.elapsed() / 1000;
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

    const QString stored = SettingsStore::readText(SettingsStore::Section::时长记录, day, {});
    // At least two ticks (2.5 s of counting), rolled over into the next hour; never more than it ran.
    EXPECT_GE(secondsOf(stored), secondsOf(seed) + 2) << stored.toStdString();
    EXPECT_LE(secondsOf(stored), secondsOf(seed) + ranSeconds + 1) << stored.toStdString();
    EXPECT_TRUE(stored.startsWith(QStringLiteral("2小时0分"))) << stored.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Signals, WorkTimeAtTermination, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& caseInfo) {
                             return std::string(caseInfo.param == SIGTERM  ? "SIGTERM"
                                                : caseInfo.param == SIGINT ? "SIGINT"
                                                                           : "SIGHUP");
                         });

} // namespace
