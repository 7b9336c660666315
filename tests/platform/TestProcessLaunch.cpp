#include "platform/ProcessLaunch.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ProcessLaunch, StartsTheUpdaterOfTheProgramDirectoryWithoutWaiting)
{
    QTemporaryDir programDirectory;
    ASSERT_TRUE(programDirectory.isValid());
    const QString updater = QDir(programDirectory.path()).filePath(ProcessLaunch::updaterFileName);
    ASSERT_TRUE(QFile::copy(QStringLiteral(LAUNCH_STANDIN), updater));
    ASSERT_TRUE(QFile::setPermissions(updater, QFile::permissions(QStringLiteral(LAUNCH_STANDIN))));

    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(ProcessLaunch::launchUpdater(programDirectory.path()));
    // The stand-in sleeps 1.5 s before it writes: a launcher that waited would take that long.
    EXPECT_LT(clock.elapsed(), 1000);

    const QString marker = QDir(programDirectory.path()).filePath(u"launched.txt"_s);
    ASSERT_TRUE(waitFor([&] { return QFile::exists(marker); }, 10000));
    QFile file(marker);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLocal8Bit(file.readAll()).split(u'\n');
    ASSERT_GE(lines.size(), 2);
    // Both sides are compared as canonical paths, so two spellings of the same temporary folder
    // still match.
    EXPECT_EQ(QDir(lines[0]).canonicalPath(), QDir(programDirectory.path()).canonicalPath());
    EXPECT_EQ(lines[1], u"0"_s); // no arguments
}

TEST(ProcessLaunch, MissingUpdaterIsReportedNotWaitedFor)
{
    QTemporaryDir programDirectory;
    ASSERT_TRUE(programDirectory.isValid());
    // Nothing is copied into the folder, so there is no updater to start and the call must return
    // false.
    EXPECT_FALSE(ProcessLaunch::launchUpdater(programDirectory.path()));
}
