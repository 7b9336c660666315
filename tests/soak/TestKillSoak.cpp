// The kill soak of the stores: writer processes with several threads each write through SettingsStore,
// EventStore and ProfileFile while they are killed with SIGKILL at uniformly random moments. After every
// kill, every file must be whole and hold every write the writers had reported done (see SoakPlan.h);
// the checker reads the files with its own parser.
#include "common/AppPaths.h"
#include "common/DataFiles.h"
#include "tests/soak/SoakCheck.h"
#include "tests/soak/SoakRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Kills land uniformly between the start of a writer process and this long after its first write (the
// time a process takes to its first write is learnt as the soak goes, so a slow build, such as one with
// a sanitizer, still has its kills land during writes).
constexpr int killWindowUs = 250000;
constexpr int suiteKills = 40;

TEST(KillSoak, KilledWritersLeaveWholeFilesWithEveryReportedWrite)
{
    const int killCount = Soak::kills(suiteKills);
    const quint32 seed = Soak::seed();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString programDirectory = dir.filePath(QStringLiteral("program"));
    ASSERT_TRUE(QDir().mkpath(programDirectory));
    const QString dataDirectory = programDirectory + QStringLiteral("/Data");
    const QString logPath = dir.filePath(QStringLiteral("soak.log"));
    Soak::Log* log = Soak::mapLog(logPath, true);
    ASSERT_NE(log, nullptr);
    const QByteArray writer = QByteArrayLiteral(SOAK_WRITER);
    const QByteArray programArgument = QFile::encodeName(programDirectory);
    const QByteArray logArgument = QFile::encodeName(logPath);

    QRandomGenerator random(seed);
    Soak::Figures figures;
    Soak::Seen seen{};
    qint64 killsDuringWrites = 0, writesCut = 0;
    qint64 startUs = 0; // how long a writer process takes to its first write, as far as seen
    for (int killIndex = 0; killIndex < killCount; ++killIndex) {
        SCOPED_TRACE(testing::Message() << "kill " << killIndex);
        const Soak::Snapshot before = Soak::snapshot(*log);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::execl(writer.constData(), writer.constData(), programArgument.constData(),
                    logArgument.constData(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const qint64 killAtUs = qint64(random.bounded(double(startUs + killWindowUs)));
        QElapsedTimer clock;
        clock.start();
        qint64 firstWriteUs = -1;
        for (qint64 nowUs = 0; nowUs < killAtUs; nowUs = clock.nsecsElapsed() / 1000) {
            if (firstWriteUs < 0 && Soak::hasBegun(before, Soak::snapshot(*log)))
                firstWriteUs = nowUs;
            ::usleep(useconds_t(std::min<qint64>(500, killAtUs - nowUs)));
        }
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        // No write begun by the kill: the first write comes later than that.
        startUs = std::max(startUs, firstWriteUs >= 0 ? firstWriteUs : killAtUs);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended on its own, exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

        const qint64 underWay = Soak::writesCutShort(before, Soak::snapshot(*log));
        writesCut += underWay;
        killsDuringWrites += underWay > 0 ? 1 : 0;
        const QStringList problems = Soak::checkData(dataDirectory, *log, seen, figures);
        ASSERT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    }
    Soak::printFigures("store soak", killCount, seed, *log, figures, killsDuringWrites, writesCut);
    // The kills did land during writes, and the writers got work done between them.
    EXPECT_GT(killsDuringWrites, killCount / 2);
    EXPECT_GT(log->writesDone.load(), killCount);

    // What the cut writes left is removed by the start-up clean-up, and the files are as they were.
    removeLeftoverTemporaryFiles(dataDirectory);
    Soak::Figures after;
    EXPECT_TRUE(Soak::checkData(dataDirectory, *log, seen, after).isEmpty());
    EXPECT_EQ(after.leftovers, 0);
}
} // namespace
