#include "common/DataFiles.h"
#include "common/ProfileFile.h"
#include "tests/common/ProfileWriterState.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {
constexpr int keyCount = 12;
constexpr int killCount = 30;

// A writer killed with SIGKILL at random moments, over and over: after every kill the file holds whole
// values only, and they show a single point in the writer's sequence (keys 0..j-1 at generation g,
// the rest at g-1), never older than what an earlier kill left.
TEST(ProfileFileKill, KilledWriterLeavesOneWholeState)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("profile.ini"));
    ProfileFile file(path);
    for (int i = 0; i < keyCount; ++i)
        ASSERT_TRUE(file.writeValue(ProfileWriterState::section, ProfileWriterState::key(i),
                                    ProfileWriterState::valueFor(0)));

    QRandomGenerator random(4242);
    qint64 lastGeneration = 0;
    for (int kill = 0; kill < killCount; ++kill) {
        SCOPED_TRACE(kill);
        QProcess child;
        child.start(QStringLiteral(PROFILE_WRITER_CHILD), {path, QString::number(keyCount)});
        ASSERT_TRUE(child.waitForStarted(5000));
        ASSERT_TRUE(child.waitForReadyRead(5000)); // "started": the writer is in its loop
        QThread::msleep(random.bounded(1, 60));
        child.kill(); // SIGKILL
        ASSERT_TRUE(child.waitForFinished(5000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit)
            << "the writer stopped on its own: " << child.exitCode();

        std::vector<qint64> generations;
        for (int i = 0; i < keyCount; ++i) {
            const QString value = file.readValue(ProfileWriterState::section, ProfileWriterState::key(i));
            generations.push_back(ProfileWriterState::generationOf(value));
            ASSERT_GE(generations.back(), 0) << "key " << i << " is not a whole value";
        }
        const qint64 newest = generations.front();
        for (int i = 1; i < keyCount; ++i) {
            EXPECT_LE(generations[size_t(i)], generations[size_t(i - 1)]) << "key " << i;
            EXPECT_GE(generations[size_t(i)], newest - 1) << "key " << i;
        }
        EXPECT_GE(newest, lastGeneration);
        lastGeneration = newest;
    }
    // The writer did get work done between the kills.
    EXPECT_GT(lastGeneration, 0);
    const QStringList leftovers = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    std::printf("generation reached: %lld; files in the folder after %d kills: %lld\n",
                static_cast<long long>(lastGeneration), killCount, static_cast<long long>(leftovers.size()));
    // Whatever a kill left beside the file carries our temporary name, and the start-up clean-up takes it.
    for (const QString& name : leftovers) {
        if (name != QStringLiteral("profile.ini")) {
            EXPECT_TRUE(isTemporaryFileName(name)) << name.toStdString();
        }
    }
    EXPECT_EQ(removeLeftoverTemporaryFiles(dir.path()), leftovers.size() - 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("profile.ini")}));
    EXPECT_EQ(ProfileFile(path).sectionNames(), QStringList({ProfileWriterState::section}));
}

// A kill at the one moment that leaves a temporary file (complete, not yet renamed): the file keeps its
// old value, the leftover has our temporary name, and the clean-up removes it while a user's file with a
// name like the target's plus a suffix stays.
TEST(ProfileFileKill, KillBeforeRenameLeavesOnlyOurTemporaryFileWhichCleanUpRemoves)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("profile.ini"));
    ASSERT_TRUE(ProfileFile(path).writeValue(ProfileWriterState::section, ProfileWriterState::key(0),
                                             ProfileWriterState::valueFor(0)));
    const QStringList userFiles = {QStringLiteral("profile.ini.backup"),
                                   QStringLiteral("profile.ini.Xa9k2Q")};
    for (const QString& name : userFiles) {
        QFile user(dir.filePath(name));
        ASSERT_TRUE(user.open(QIODevice::WriteOnly));
        user.write("mine");
    }

    QProcess child;
    child.start(QStringLiteral(PROFILE_WRITER_CHILD),
                {path, QStringLiteral("1"), QStringLiteral("--killed-before-rename")});
    ASSERT_TRUE(child.waitForFinished(10000));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "exit code " << child.exitCode();

    EXPECT_EQ(ProfileFile(path).readValue(ProfileWriterState::section, ProfileWriterState::key(0)),
              ProfileWriterState::valueFor(0));
    QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(before.size(), 4) << before.join(u' ').toStdString();
    const QStringList temporary =
        before.filter(QRegularExpression(QStringLiteral("^\\.vantrel-write-[0-9a-f]{16}\\.partial$")));
    ASSERT_EQ(temporary.size(), 1) << before.join(u' ').toStdString();
    EXPECT_TRUE(isTemporaryFileName(temporary.first()));

    EXPECT_EQ(removeLeftoverTemporaryFiles(dir.path()), 1);
    QStringList expected = userFiles;
    expected << QStringLiteral("profile.ini");
    expected.sort();
    QStringList after = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    after.sort();
    EXPECT_EQ(after, expected);
}
} // namespace
