// The work-time tracker on a real label with its real timers: the count lives in the label's text, a
// tick every second advances it, and the saves store it under the date of the moment of saving.
#include "common/Clock.h"
#include "core/config/SettingsStore.h"
#include "core/config/WorkTime.h"
#include "settings/WorkTimeTracker.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QString label(const QString& counts)
{
    return QStringLiteral("您今天已经工作了") + counts;
}

QString stored(const QString& dateKey)
{
    return SettingsStore::readText(SettingsStore::Section::时长记录, dateKey, QStringLiteral("(missing)"));
}

class WorkTimeTrackerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(program.dataPath()));
        setNow(QDateTime(QDate(2024, 8, 5), QTime(10, 0, 0)));
    }
    void TearDown() override { Clock::setFixedNowForTesting({}); }

    static void setNow(const QDateTime& moment) { Clock::setFixedNowForTesting(moment); }
    static void store(const QString& dateKey, const QString& value)
    {
        ASSERT_TRUE(SettingsStore::writeText(SettingsStore::Section::时长记录, dateKey, value));
    }
    QTimer* saveTimer() { return tracker.findChild<QTimer*>(QStringLiteral("时钟_时长保存")); }

    TempProgramDirectory program;
    QLabel workTimeLabel;
    WorkTimeTracker tracker{&workTimeLabel};
};

TEST_F(WorkTimeTrackerTest, FirstStartOfTheDayCountsFromZeroOnItsOneSecondTimer)
{
    tracker.loadToday();
    EXPECT_EQ(workTimeLabel.text(), label(QStringLiteral("0小时0分0秒")));

    const QTimer* counting = tracker.countingTimer();
    ASSERT_NE(counting, nullptr);
    EXPECT_EQ(counting->objectName(), QStringLiteral("时钟_计时"));
    EXPECT_TRUE(counting->isActive());
    EXPECT_EQ(counting->interval(), 1000);
    ASSERT_TRUE(waitFor([&] { return workTimeLabel.text() == label(QStringLiteral("0小时0分1秒")); }, 1500));
    // Nothing is stored by counting alone.
    EXPECT_EQ(stored(QStringLiteral("2024-8-5")), QStringLiteral("(missing)"));
}

TEST_F(WorkTimeTrackerTest, LabelTextIsTheCount)
{
    // Each tick reads the count back out of the label, so a changed label counts on from its text.
    const struct
    {
        QString storedValue;
        QStringList shownAfterTicks; // after loadToday, then after each tick
    } cases[] = {
        {QStringLiteral("1小时59分59秒"), {QStringLiteral("1小时59分59秒"), QStringLiteral("2小时0分0秒")}},
        // A hand-edited value above 59 counts on: a number rolls over only when it becomes exactly 60.
        {QStringLiteral("0小时0分75秒"),
         {QStringLiteral("0小时0分75秒"), QStringLiteral("0小时0分76秒"), QStringLiteral("0小时0分77秒")}},
        {QStringLiteral("0小时59分59秒"), {QStringLiteral("0小时59分59秒"), QStringLiteral("1小时0分0秒")}},
        {QStringLiteral("垃圾"), {QStringLiteral("0小时0分0秒"), QStringLiteral("0小时0分1秒")}},
    };
    for (const auto& c : cases) {
        store(QStringLiteral("2024-8-5"), c.storedValue);
        tracker.loadToday();
        EXPECT_EQ(workTimeLabel.text(), label(c.shownAfterTicks.first())) << c.storedValue.toStdString();
        for (qsizetype i = 1; i < c.shownAfterTicks.size(); ++i) {
            tracker.tick();
            EXPECT_EQ(workTimeLabel.text(), label(c.shownAfterTicks[i])) << c.storedValue.toStdString();
        }
    }
}

TEST_F(WorkTimeTrackerTest, PeriodicSaveStoresTheLabelUnderTodaysKeyWithoutLeadingZeros)
{
    QTimer* save = saveTimer();
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(save->isActive());
    EXPECT_EQ(save->interval(), 60000);

    workTimeLabel.setText(label(QStringLiteral("1小时5分30秒")));
    // What the timer does when its minute is up.
    ASSERT_TRUE(QMetaObject::invokeMethod(save, "timeout"));
    EXPECT_EQ(stored(QStringLiteral("2024-8-5")), QStringLiteral("1小时5分30秒"));
    QFile file(program.dataPath(QStringLiteral("conf.ini")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("2024-8-5=")) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains("2024-08-05")) << bytes.toStdString();
}

TEST_F(WorkTimeTrackerTest, MidnightKeepsCountingAndSavesUnderTheNewDate)
{
    setNow(QDateTime(QDate(2024, 8, 5), QTime(23, 59, 58)));
    store(QStringLiteral("2024-8-5"), QStringLiteral("3小时0分0秒"));
    tracker.loadToday();
    tracker.tick();
    tracker.saveToday();

    setNow(QDateTime(QDate(2024, 8, 6), QTime(0, 0, 1)));
    tracker.tick();
    tracker.tick();
    EXPECT_EQ(workTimeLabel.text(), label(QStringLiteral("3小时0分3秒")));
    tracker.saveToday();
    EXPECT_EQ(stored(QStringLiteral("2024-8-5")), QStringLiteral("3小时0分1秒"));
    EXPECT_EQ(stored(QStringLiteral("2024-8-6")), QStringLiteral("3小时0分3秒"));
}

TEST_F(WorkTimeTrackerTest, FinishStopsCountingThenStoresTheSecondsSinceTheLastSave)
{
    store(QStringLiteral("2024-8-5"), QStringLiteral("0小时10分0秒"));
    tracker.loadToday();
    tracker.saveToday();
    tracker.tick();
    tracker.tick();
    tracker.finish();
    EXPECT_EQ(stored(QStringLiteral("2024-8-5")), QStringLiteral("0小时10分2秒"));
    EXPECT_FALSE(tracker.countingTimer()->isActive());
    EXPECT_FALSE(tracker.saveTimer()->isActive());

    // Nothing counts or saves afterwards, also not a second finish or the tracker's destruction.
    QTest::qWait(1300);
    EXPECT_EQ(workTimeLabel.text(), label(QStringLiteral("0小时10分2秒")));
    workTimeLabel.setText(label(QStringLiteral("9小时9分9秒")));
    tracker.finish();
    EXPECT_EQ(stored(QStringLiteral("2024-8-5")), QStringLiteral("0小时10分2秒"));
}

TEST(WorkTimeTrackerLifetime, DestructionSavesOnceWhenFinishDidNotRun)
{
    TempProgramDirectory program;
    ASSERT_TRUE(QDir().mkpath(program.dataPath()));
    Clock::setFixedNowForTesting(QDateTime(QDate(2024, 8, 5), QTime(10, 0, 0)));
    QLabel workTimeLabel;
    {
        WorkTimeTracker tracker(&workTimeLabel);
        tracker.loadToday();
        tracker.tick();
    }
    EXPECT_EQ(stored(QStringLiteral("2024-8-5")), QStringLiteral("0小时0分1秒"));

    // A label that is gone, or one that never showed a count, stores nothing.
    {
        auto* gone = new QLabel;
        WorkTimeTracker tracker(gone);
        tracker.loadToday();
        delete gone;
    }
    {
        QLabel empty;
        WorkTimeTracker tracker(&empty);
        tracker.saveToday();
    }
    EXPECT_EQ(stored(QStringLiteral("2024-8-5")), QStringLiteral("0小时0分1秒"));
    Clock::setFixedNowForTesting({});
}

} // namespace
