#include "SingleInstance.h"
#include "SingleInstanceLock.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

TEST(SingleInstance, KeyIsTheMd5OfNameAndDirectory)
{
    // Reference digests computed independently (python3 hashlib).
    EXPECT_EQ(SingleInstance::instanceKey(QStringLiteral("/opt/vantrel")),
              QStringLiteral("374195b222aecf0967188c60b407927b"));
    EXPECT_EQ(SingleInstance::instanceKey(QStringLiteral("/opt/Vantrel")),
              QStringLiteral("3ff52def2342ceabf9dbb566a4bb4429"));
    EXPECT_EQ(SingleInstance::instanceKey(QStringLiteral("/home/用户/程序")),
              QStringLiteral("e05ac86fd00d1ebfa7a986acf23e433d"));
}

namespace {
// Starts the holder program, which takes the lock for `directory` and waits to be killed.
std::unique_ptr<QProcess> startHolder(const QString& directory)
{
    auto process = std::make_unique<QProcess>();
    process->start(QStringLiteral(INSTANCE_HOLDER_PATH), {directory});
    if (!process->waitForReadyRead(5000))
        return nullptr;
    const QByteArray answer = process->readAllStandardOutput().trimmed();
    if (answer != "held")
        return nullptr;
    return process;
}
} // namespace

TEST(SingleInstance, OneCopyPerDirectoryAcrossRealProcesses)
{
    const QString directory =
        QStringLiteral("/tmp/vantrel-instance-test-%1").arg(QCoreApplication::applicationPid());
    auto holder = startHolder(directory);
    ASSERT_TRUE(holder) << "the holder process could not take the lock";

    SingleInstanceLock sameDirectory;
    EXPECT_FALSE(sameDirectory.tryAcquire(SingleInstance::instanceKey(directory)));

    SingleInstanceLock otherDirectory;
    EXPECT_TRUE(otherDirectory.tryAcquire(SingleInstance::instanceKey(directory + QStringLiteral("-other"))));
    SingleInstanceLock otherCase;
    EXPECT_TRUE(otherCase.tryAcquire(SingleInstance::instanceKey(directory.toUpper())));

    // A copy that dies without cleaning up never blocks the next start.
    holder->kill();
    ASSERT_TRUE(holder->waitForFinished(5000));
    EXPECT_TRUE(sameDirectory.tryAcquire(SingleInstance::instanceKey(directory)));

    // And a second holder is now refused while this process holds it.
    EXPECT_FALSE(startHolder(directory));
}
