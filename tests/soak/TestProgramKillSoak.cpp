// The kill soak of the real program: program_saver (the program's own start-up, event loop and stores)
// saves settings and events on several threads while it is killed with SIGKILL at uniformly random
// moments. After every kill the files must be whole and hold every save reported done, and the next
// copy must start with them; at the end the shipped vantrel starts on them, cleans up what the cut
// writes left and ends normally.
#include "common/DataFiles.h"
#include "core/config/SettingsStore.h"
#include "tests/soak/SoakCheck.h"
#include "tests/soak/SoakRun.h"
#include "tests/support/ProcessOutput.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <signal.h>

namespace {
constexpr int suiteKills = 8;
// Kills land uniformly in this time after the copy reported that start-up had completed.
constexpr int killWindowMs = 1500;
// Start-up (the one-second poll at least; much more under a sanitizer).
constexpr int startupTimeoutMs = 60000;
// The shipped program has no way to say it is running: it must still run after this time.
constexpr int vantrelRunMs = 4000;

QProcessEnvironment offscreen()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

TEST(ProgramKillSoak, TheProgramKilledWhileSavingKeepsEverySaveAndStartsAgain)
{
    const int killCount = Soak::kills(suiteKills);
    const quint32 seed = Soak::seed();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    TempProgramDirectory programDirectory;
    TestHttpServer server;
    SettingsStore::ensureDataDirectory();
    ASSERT_TRUE(SettingsStore::writeText(SettingsStore::Section::软件设置, SettingsStore::Key::FeedBaseUrl,
                                         server.serveSampleCalendars()));
    ASSERT_TRUE(SettingsStore::writeText(SettingsStore::Section::软件设置, SettingsStore::Key::UpdateUrl,
                                         server.serveCurrentUpdateDocument()));
    const QString saver = programDirectory.path() + QStringLiteral("/program_saver");
    const QString vantrel = programDirectory.path() + QStringLiteral("/vantrel");
    ASSERT_TRUE(QFile::copy(QStringLiteral(PROGRAM_SAVER), saver));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_EXECUTABLE), vantrel));
    QTemporaryDir logDirectory;
    ASSERT_TRUE(logDirectory.isValid());
    const QString logPath = logDirectory.filePath(QStringLiteral("soak.log"));
    Soak::Log* log = Soak::mapLog(logPath, true);
    ASSERT_NE(log, nullptr);

    // The program keeps the last good copies of the calendars it loads at start-up beside the soak's.
    QHash<QString, QByteArray> programCopies;
    for (const QString& name : {QStringLiteral("CN.b64"), QStringLiteral("Global.b64")}) {
        QFile served(fixturePath(QStringLiteral("feeds/") + name));
        ASSERT_TRUE(served.open(QIODevice::ReadOnly));
        programCopies.insert(name, served.readAll());
    }

    QRandomGenerator random(seed);
    Soak::Figures figures;
    Soak::Seen seen{};
    qint64 killsDuringWrites = 0, writesCut = 0;
    for (int killIndex = 0; killIndex < killCount; ++killIndex) {
        SCOPED_TRACE(testing::Message() << "kill " << killIndex);
        const Soak::Snapshot before = Soak::snapshot(*log);
        QProcess program;
        program.setProcessEnvironment(offscreen());
        program.start(saver, {logPath});
        ASSERT_TRUE(program.waitForStarted(5000));
        // Each copy starts on the files the last kill left.
        ASSERT_TRUE(waitForLine(program, "running", startupTimeoutMs));
        QThread::msleep(random.bounded(killWindowMs));
        program.kill();
        ASSERT_TRUE(program.waitForFinished(5000));
        ASSERT_EQ(program.exitStatus(), QProcess::CrashExit)
            << "the program ended on its own, exit code " << program.exitCode() << "\n"
            << program.readAllStandardError().toStdString();

        const qint64 underWay = Soak::writesCutShort(before, Soak::snapshot(*log));
        writesCut += underWay;
        killsDuringWrites += underWay > 0 ? 1 : 0;
        const QStringList problems =
            Soak::checkData(programDirectory.dataPath(), *log, seen, figures, programCopies);
        ASSERT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    }
    Soak::printFigures("program soak", killCount, seed, *log, figures, killsDuringWrites, writesCut);
    EXPECT_GT(killsDuringWrites, killCount / 2);

    // The shipped program starts on what the kills left, removes the leftovers of cut writes, changes
    // nothing else and ends normally on request.
    QProcess program;
    program.setProcessEnvironment(offscreen());
    program.start(vantrel, {});
    ASSERT_TRUE(program.waitForStarted(5000));
    ASSERT_FALSE(program.waitForFinished(vantrelRunMs))
        << "vantrel ended, exit code " << program.exitCode() << "\n"
        << program.readAllStandardError().toStdString();
    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    Soak::Figures after;
    const QStringList problems =
        Soak::checkData(programDirectory.dataPath(), *log, seen, after, programCopies);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(after.leftovers, 0);
}
} // namespace
