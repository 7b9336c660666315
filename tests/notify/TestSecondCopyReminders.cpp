// The real program in processes of its own: a second copy started in the same program directory ends
// without taking the desktop reminders that are due, so the running copy (or the next start) still shows
// them; a copy that runs alone takes them at its start.
#include "common/Clock.h"
#include "core/config/SettingsStore.h"
#include "core/personal/ReminderList.h"
#include "core/reminders/ReminderRecord.h"
#include "tests/notify/PushTestSupport.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestWait.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int startupTimeoutMs = 30000;
constexpr int exitTimeoutMs = 10000;

// One copy of program_driver, run from the test's program directory (the executable's folder is the
// program directory) on the offscreen platform, with no session bus to reach.
class DriverCopy
{
public:
    explicit DriverCopy(const QString& programDirectory)
    {
        const QString path = programDirectory + u"/program_driver"_s;
        m_copied = QFile::exists(path) || QFile::copy(QStringLiteral(PROGRAM_DRIVER_EXECUTABLE), path);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s,
                           u"unix:path=%1/no-bus-here"_s.arg(programDirectory));
        m_process.setProcessEnvironment(environment);
        m_process.setProgram(path);
    }
    ~DriverCopy()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Starts the copy with `arguments` and waits for a line of its output that starts with `line`.
    testing::AssertionResult startAndWaitFor(const QStringList& arguments, const QByteArray& line)
    {
        if (!m_copied)
            return testing::AssertionFailure() << "could not copy program_driver";
        m_process.setArguments(arguments);
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return testing::AssertionFailure() << "could not start program_driver";
        QElapsedTimer clock;
        clock.start();
        while (!m_output.contains(line) && m_process.state() == QProcess::Running &&
               clock.elapsed() < startupTimeoutMs) {
            m_process.waitForReadyRead(100);
            m_output += m_process.readAllStandardOutput();
        }
        if (m_output.contains(line))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "no \"" << line.toStdString() << "\"; output:\n"
                                           << m_output.toStdString() << "errors:\n"
                                           << m_process.readAllStandardError().toStdString();
    }

    testing::AssertionResult endsCleanly()
    {
        if (!m_process.waitForFinished(exitTimeoutMs))
            return testing::AssertionFailure() << "still running after " << exitTimeoutMs << " ms";
        if (m_process.exitStatus() != QProcess::NormalExit || m_process.exitCode() != 0)
            return testing::AssertionFailure() << "ended with " << m_process.exitCode() << "; errors:\n"
                                               << m_process.readAllStandardError().toStdString();
        return testing::AssertionSuccess();
    }

    void terminate() { ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM); }

private:
    bool m_copied = false;
    QProcess m_process;
    QByteArray m_output;
};

class SecondCopyReminders : public testing::Test
{
protected:
    void SetUp() override
    {
        SettingsStore::ensureDataDirectory();
        // No calendar server: nothing leaves the machine, and start-up still completes.
        SettingsStore::writeText(SettingsStore::Section::软件设置, SettingsStore::Key::FeedBaseUrl,
                                 u"http://127.0.0.1:%1/"_s.arg(closedLocalPort()));
        SettingsStore::writeText(SettingsStore::Section::软件设置, SettingsStore::Key::UpdateUrl,
                                 updateServer.serveCurrentUpdateDocument());
    }

    TempProgramDirectory programDirectory;
    TestHttpServer updateServer;
};

TEST_F(SecondCopyReminders, ASecondCopyTakesNoDesktopReminderAndALoneCopyTakesItAtStart)
{
    // The first copy starts with 桌面提醒 off (as stored then), so it shows nothing itself.
    auto first = std::make_unique<DriverCopy>(programDirectory.path());
    ASSERT_TRUE(first->startAndWaitFor({u"running"_s}, "running"));

    // Then a reminder falls due, and 桌面提醒 is stored on: what a copy starting now reads.
    const QString start = Clock::now().addSecs(59 * 60).toString(u"yyyy年MM月dd日HH时mm分"_s);
    ASSERT_TRUE(writeReminderListFile(ReminderList::profilePath(), u"[乙赛]\n比赛开始=%1\n"_s.arg(start)));
    ASSERT_TRUE(SettingsStore::write(SettingsStore::Setting::桌面提醒, true));
    const ReminderRecord::Entry dueReminder{u"乙赛"_s, ReminderRecord::Channel::Desktop, 2, 60, start};

    DriverCopy second(programDirectory.path());
    ASSERT_TRUE(second.startAndWaitFor({u"second-copy"_s, u"close"_s}, "notice-open"));
    ASSERT_TRUE(second.endsCleanly());
    // The second copy has ended: whatever it took would be in the record by now.
    EXPECT_FALSE(ReminderRecord::load().contains(dueReminder));

    first->terminate();
    ASSERT_TRUE(first->endsCleanly());
    first.reset();

    // Alone, a copy takes the same reminder at its start: the second copy's was a real refusal.
    DriverCopy alone(programDirectory.path());
    ASSERT_TRUE(alone.startAndWaitFor({u"running"_s}, "running"));
    EXPECT_TRUE(waitFor([&] { return ReminderRecord::load().contains(dueReminder); }, 10000));
    alone.terminate();
    EXPECT_TRUE(alone.endsCleanly());
}

} // namespace
