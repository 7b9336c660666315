// The installer with the updater's own file among those it replaces while that updater runs: Windows
// refuses to replace or delete the file of a running program, so the old file moves aside first.
#include "common/DataFiles.h"
#include "tests/support/TestSupport.h"
#include "updater/Installer.h"
#include "updater/UpdaterPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() &&
           file.flush();
}

class RunningUpdaterTest : public ::testing::Test
{
protected:
    TempProgramDirectory program;
    QProcess busy;
    QByteArray oldUpdater;

    QString inProgram(const QString& name) const { return program.path() + QLatin1Char('/') + name; }

    void SetUp() override
    {
        // The old updater is a real program, started from the program directory and left running.
        const QString busyProgram =
            QCoreApplication::applicationDirPath() + QStringLiteral("/" BUSY_PROGRAM_NAME);
        ASSERT_TRUE(QFile::copy(busyProgram, inProgram(UpdaterPaths::updaterProgram)));
        oldUpdater = readFileBytes(inProgram(UpdaterPaths::updaterProgram));
        ASSERT_TRUE(writeAll(inProgram(UpdaterPaths::mainProgram), "old main"));
        busy.start(inProgram(UpdaterPaths::updaterProgram), {});
        ASSERT_TRUE(busy.waitForStarted(10000)) << busy.errorString().toStdString();
    }

    void TearDown() override
    {
        busy.kill();
        busy.waitForFinished(10000);
    }

    // The work folder with the new updater and the new main program staged, then installed.
    void installNewVersion(Installer& installer)
    {
        ASSERT_TRUE(installer.prepareWorkFolder());
        ASSERT_TRUE(QDir().mkpath(installer.stagingFolder()));
        ASSERT_TRUE(writeAll(installer.stagingFolder() + QLatin1Char('/') + UpdaterPaths::updaterProgram,
                             "new updater"));
        ASSERT_TRUE(
            writeAll(installer.stagingFolder() + QLatin1Char('/') + UpdaterPaths::mainProgram, "new main"));
        QString error;
        ASSERT_TRUE(installer.install({UpdaterPaths::updaterProgram, UpdaterPaths::mainProgram}, &error))
            << error.toStdString();
    }

    // The work folder goes once the old updater has ended.
    void expectWorkFolderRemovedAfterTheUpdaterEnds()
    {
        busy.kill();
        ASSERT_TRUE(busy.waitForFinished(10000));
        Installer later(program.path());
        ASSERT_TRUE(later.prepareWorkFolder());
        later.discardWorkFolder();
        EXPECT_FALSE(QFile::exists(later.workFolder()));
    }
};
} // namespace

TEST_F(RunningUpdaterTest, ItsFileIsReplacedAndTheOldOneGoesLater)
{
    Installer installer(program.path());
    ASSERT_NO_FATAL_FAILURE(installNewVersion(installer));
    EXPECT_EQ(readFileBytes(inProgram(UpdaterPaths::updaterProgram)), QByteArray("new updater"));
    EXPECT_EQ(readFileBytes(inProgram(UpdaterPaths::mainProgram)), QByteArray("new main"));
    installer.finish();
    EXPECT_EQ(busy.state(), QProcess::Running);
    ASSERT_NO_FATAL_FAILURE(expectWorkFolderRemovedAfterTheUpdaterEnds());
    EXPECT_EQ(readFileBytes(inProgram(UpdaterPaths::updaterProgram)), QByteArray("new updater"));
}

TEST_F(RunningUpdaterTest, RollingBackRestoresTheOldUpdater)
{
    Installer installer(program.path());
    ASSERT_NO_FATAL_FAILURE(installNewVersion(installer));
    QString error;
    ASSERT_TRUE(installer.rollBack(&error)) << error.toStdString();
    EXPECT_EQ(readFileBytes(inProgram(UpdaterPaths::updaterProgram)), oldUpdater);
    EXPECT_EQ(readFileBytes(inProgram(UpdaterPaths::mainProgram)), QByteArray("old main"));
    ASSERT_NO_FATAL_FAILURE(expectWorkFolderRemovedAfterTheUpdaterEnds());
}

TEST_F(RunningUpdaterTest, InterruptionAfterTheOldFileMovedAsideIsRecovered)
{
    Installer installer(program.path());
    ASSERT_NO_FATAL_FAILURE(installNewVersion(installer));
    // The state an interruption leaves between the two renames of the updater's file: the new file still
    // staged, the old one gone from its place, the main program not yet moved in.
    const QString staging = installer.stagingFolder() + QLatin1Char('/');
    ASSERT_TRUE(QFile::rename(inProgram(UpdaterPaths::mainProgram), staging + UpdaterPaths::mainProgram));
    ASSERT_TRUE(writeAll(inProgram(UpdaterPaths::mainProgram), "old main"));
    ASSERT_TRUE(
        QFile::rename(inProgram(UpdaterPaths::updaterProgram), staging + UpdaterPaths::updaterProgram));

    // The interrupted updater has ended; the next run recovers.
    busy.kill();
    ASSERT_TRUE(busy.waitForFinished(10000));
    QString error;
    EXPECT_TRUE(Installer(program.path()).recover(&error)) << error.toStdString();
    EXPECT_EQ(readFileBytes(inProgram(UpdaterPaths::updaterProgram)), oldUpdater);
    EXPECT_EQ(readFileBytes(inProgram(UpdaterPaths::mainProgram)), QByteArray("old main"));
    EXPECT_FALSE(QFile::exists(installer.workFolder()));
}
