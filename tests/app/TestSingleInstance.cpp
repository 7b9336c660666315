// One running copy per program directory, across real processes (instance_holder stands for the other
// copy): the lock, and a later copy's request that the running copy show its window.
#include "app/SingleInstance.h"
#include "common/AppPaths.h"
#include "platform/ShowRequests.h"
#include "platform/SingleInstanceLock.h"
#include "tests/app/ShellFixture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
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
// The next line `process` writes, without its line end; empty when none comes within `timeoutMs`.
QByteArray nextLine(QProcess& process, int timeoutMs = 5000)
{
    if (!waitFor([&process] { return process.canReadLine(); }, timeoutMs))
        return {};
    return process.readLine().trimmed();
}

// Starts the holder program, which takes the lock for `directory`, listens for show requests and waits
// to be killed.
std::unique_ptr<QProcess> startHolder(const QString& directory)
{
    auto process = std::make_unique<QProcess>();
    process->start(QStringLiteral(INSTANCE_HOLDER_PATH), {directory});
    if (nextLine(*process) != "held")
        return nullptr;
    return process;
}

// Another copy started from `directory` while one runs there: asks the running copy to show its window.
// Returns what it reported ("delivered" or "undelivered").
QByteArray askFromAnotherProcess(const QString& directory)
{
    QProcess asker;
    asker.start(QStringLiteral(INSTANCE_HOLDER_PATH), {QStringLiteral("ask"), directory});
    const QByteArray answer = nextLine(asker);
    asker.waitForFinished(5000);
    return answer;
}

QString testDirectory(const char* name)
{
    return QStringLiteral("/tmp/vantrel-instance-test-%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(QString::fromLatin1(name));
}
} // namespace

TEST(SingleInstance, OneCopyPerDirectoryAcrossRealProcesses)
{
    const QString directory = testDirectory("lock");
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

TEST(SingleInstance, ALaterCopyAsksTheRunningCopyToShowItsWindow)
{
    const QString directory = testDirectory("show");
    const QString key = SingleInstance::instanceKey(directory);
    auto holder = startHolder(directory);
    ASSERT_TRUE(holder) << "the holder process could not take the lock";

    // Every request reaches the running copy, which hears each as a request to show its window.
    for (int request = 1; request <= 2; ++request) {
        SCOPED_TRACE(request);
        EXPECT_TRUE(SingleInstance::askRunningCopyToShow(directory));
        EXPECT_EQ(nextLine(*holder), "show");
    }
    // Copies of other directories reach nobody.
    EXPECT_FALSE(SingleInstance::askRunningCopyToShow(directory + QStringLiteral("-other")));
    EXPECT_FALSE(SingleInstance::askRunningCopyToShow(directory.toUpper()));

    // A copy that was killed is asked no more; the next holder takes over what it left behind.
    holder->kill();
    ASSERT_TRUE(holder->waitForFinished(5000));
    EXPECT_FALSE(SingleInstance::askRunningCopyToShow(directory));
    SingleInstanceLock lock;
    ASSERT_TRUE(lock.tryAcquire(key));
    {
        ShowRequestListener listener(key);
        ASSERT_TRUE(listener.isListening());
        int requests = 0;
        QObject::connect(&listener, &ShowRequestListener::showRequested, [&requests] { ++requests; });
        EXPECT_EQ(askFromAnotherProcess(directory), "delivered");
        EXPECT_TRUE(waitFor([&requests] { return requests == 1; }, 5000));

        // Only the user may ask.
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        const QFileInfo socket(runtime + QStringLiteral("/vantrel-") + key + QStringLiteral(".show"));
        ASSERT_TRUE(socket.exists());
        EXPECT_EQ(socket.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                  QFile::ReadOwner | QFile::WriteOwner);
    }
    // Its listener gone, the copy is asked no more.
    EXPECT_EQ(askFromAnotherProcess(directory), "undelivered");
}

namespace {
enum class SentAway
{
    Hidden,    // hidden to the tray
    Minimised, // minimised (where the desktop has no tray)
};

class ShowRequestInMainWindow : public ShellFixture, public testing::WithParamInterface<SentAway>
{
};
} // namespace

// The running program's window, sent away, comes back when another copy is started from its directory:
// restored, shown, raised and active.
TEST_P(ShowRequestInMainWindow, ASecondCopyBringsTheWindowBack)
{
    QPointer<MainWindow> window = startMainWindow();
    ASSERT_TRUE(window);
    // The program listens from the moment it holds the lock, which start-up takes on a worker.
    ASSERT_TRUE(waitFor([this] { return app->findChild<ShowRequestListener*>() != nullptr; }, 5000));
    ASSERT_TRUE(app->findChild<ShowRequestListener*>()->isListening());
    if (GetParam() == SentAway::Hidden) {
        window->hide();
        ASSERT_TRUE(window->isHidden());
    } else {
        window->showMinimized();
        ASSERT_TRUE(waitFor([&window] { return window->isMinimized(); }, 2000));
    }

    EXPECT_EQ(askFromAnotherProcess(AppPaths::programDirectory()), "delivered");
    EXPECT_TRUE(waitFor(
        [&window] { return window->isVisible() && !window->isMinimized() && window->isActiveWindow(); },
        5000))
        << "visible " << window->isVisible() << ", minimised " << window->isMinimized() << ", active "
        << window->isActiveWindow();
}

INSTANTIATE_TEST_SUITE_P(Ways, ShowRequestInMainWindow,
                         testing::Values(SentAway::Hidden, SentAway::Minimised),
                         [](const testing::TestParamInfo<SentAway>& way) {
                             return std::string(way.param == SentAway::Hidden ? "Hidden" : "Minimised");
                         });
