// The real program in a process of its own: it starts in a program directory of its own, leaves its
// settings alone, and ends cleanly and quickly when the system asks it to.
#include "AtomicFile.h"
#include "SettingsStore.h"
#include "TerminationSignals.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

TEST(TerminationSignals, ReachTheHandlerThroughTheEventLoop)
{
    QObject context;
    int calls = 0;
    TerminationSignals::install(&context, [&calls] { ++calls; });
    ::raise(SIGTERM);
    EXPECT_EQ(calls, 0); // never inside the signal handler itself
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 1000);
    ::raise(SIGINT);
    QTRY_COMPARE_WITH_TIMEOUT(calls, 2, 1000);
}

TEST(ProgramProcess, RunsAndEndsOnRequest)
{
    TempProgramDirectory programDirectory;
    const QString program = programDirectory.path() + QStringLiteral("/vantrel");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_EXECUTABLE), program));
    // Calendars from a port where nobody listens: start-up must still complete and the program run.
    SettingsStore::ensureDataDirectory();
    SettingsStore::writeText(SettingsStore::Section::软件设置, SettingsStore::Key::FeedBaseUrl,
                             QStringLiteral("http://127.0.0.1:%1/").arg(closedLocalPort()));

    const QByteArray settingsBefore = readFileBytes(programDirectory.dataPath(QStringLiteral("conf.ini")));

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(program, {});
    ASSERT_TRUE(process.waitForStarted(5000));
    // Past the start-up poll and the wait for the missing calendars.
    QTest::qWait(5000);
    ASSERT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().toStdString();
    EXPECT_EQ(readFileBytes(programDirectory.dataPath(QStringLiteral("conf.ini"))), settingsBefore);

    QElapsedTimer timer;
    timer.start();
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(3000));
    const qint64 exitMs = timer.elapsed();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_LT(exitMs, 1000);
    std::printf("the program ended %lld ms after the request\n", static_cast<long long>(exitMs));
}
