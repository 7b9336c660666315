#include "ProfileFile.h"
#include "ProfileWriterState.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {
constexpr int Keys = 12;
constexpr int Kills = 30;

// A writer killed with SIGKILL at random moments, over and over: after every kill the file holds whole
// values only, and they show a single point in the writer's sequence (keys 0..j-1 at generation g,
// the rest at g-1), never older than what an earlier kill left.
TEST(ProfileFileKill, KilledWriterLeavesOneWholeState)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("profile.ini"));
    ProfileFile file(path);
    for (int i = 0; i < Keys; ++i)
        ASSERT_TRUE(file.writeValue(ProfileWriterState::Section, ProfileWriterState::key(i),
                                    ProfileWriterState::valueFor(0)));

    QRandomGenerator random(4242);
    qint64 lastGeneration = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        SCOPED_TRACE(kill);
        QProcess child;
        child.start(QStringLiteral(PROFILE_WRITER_CHILD), {path, QString::number(Keys)});
        ASSERT_TRUE(child.waitForStarted(5000));
        ASSERT_TRUE(child.waitForReadyRead(5000)); // "started": the writer is in its loop
        QThread::msleep(random.bounded(1, 60));
        child.kill(); // SIGKILL
        ASSERT_TRUE(child.waitForFinished(5000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit)
            << "the writer stopped on its own: " << child.exitCode();

        std::vector<qint64> generations;
        for (int i = 0; i < Keys; ++i) {
            const QString value = file.readValue(ProfileWriterState::Section, ProfileWriterState::key(i));
            generations.push_back(ProfileWriterState::generationOf(value));
            ASSERT_GE(generations.back(), 0) << "key " << i << " is not a whole value";
        }
        const qint64 newest = generations.front();
        for (int i = 1; i < Keys; ++i) {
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
                static_cast<long long>(lastGeneration), Kills, static_cast<long long>(leftovers.size()));
    EXPECT_EQ(ProfileFile(path).sectionNames(), QStringList({ProfileWriterState::Section}));
}
} // namespace
