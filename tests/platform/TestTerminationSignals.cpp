// A termination request reaches the program's handler on its user-interface thread and ends the program
// through its ordinary exit path; when that thread is busy and never gets to the handler, the watcher
// ends the process itself, with exit code 0, within the bound.
#include "platform/TerminationSignals.h"
#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>

namespace {

struct SignalCase
{
    const char* name;
    int signal;
    bool busy;
};

class TerminationSignalsTest : public ::testing::TestWithParam<SignalCase>
{
};

TEST_P(TerminationSignalsTest, EndTheProgramWithCodeZeroInTime)
{
    const SignalCase& c = GetParam();
    QProcess target;
    target.start(QStringLiteral(TERMINATION_TARGET), {QLatin1String(c.busy ? "busy" : "idle")});
    ASSERT_TRUE(target.waitForStarted(5000));
    QByteArray output;
    ASSERT_TRUE(waitFor(
        [&] {
            target.waitForReadyRead(10);
            output += target.readAllStandardOutput();
            return output.contains("ready\n");
        },
        10000));

    QElapsedTimer clock;
    clock.start();
    ::kill(static_cast<pid_t>(target.processId()), c.signal);
    ASSERT_TRUE(target.waitForFinished(10000));
    const qint64 elapsed = clock.elapsed();
    output += target.readAllStandardOutput();

    EXPECT_EQ(target.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(target.exitCode(), 0) << output.toStdString();
    if (c.busy) {
        // Ended by the watcher once the bound had passed; the handler never ran.
        EXPECT_FALSE(output.contains("handler")) << output.toStdString();
        EXPECT_GE(elapsed, TerminationSignals::hardExitAfterMs - 100);
        EXPECT_LT(elapsed, 5000);
    } else {
        // The ordinary way: the handler on the user-interface thread, then the program's own return.
        EXPECT_TRUE(output.contains("handler on the ui thread\nordinary exit\n")) << output.toStdString();
        EXPECT_LT(elapsed, TerminationSignals::hardExitAfterMs);
    }
    std::printf("%s: ended %lld ms after the signal\n", c.name, static_cast<long long>(elapsed));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, TerminationSignalsTest,
    ::testing::Values(SignalCase{"term_idle", SIGTERM, false}, SignalCase{"int_idle", SIGINT, false},
                      SignalCase{"hup_idle", SIGHUP, false}, SignalCase{"term_busy", SIGTERM, true},
                      SignalCase{"hup_busy", SIGHUP, true}),
    [](const ::testing::TestParamInfo<SignalCase>& param) { return std::string(param.param.name); });

} // namespace
