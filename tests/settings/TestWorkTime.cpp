/*
 * Tests the WorkTime helpers and how they meet the settings store: the date key, turning a stored
 * count into label text and back, the one-second advance, and loading and saving across a restart
 * and across midnight. FixedClock pins the program's clock so the date key each save uses is
 * known. The last two tests also need a temporary program directory whose data folder exists
 * before anything is written.
 */
#include "common/Clock.h"
#include "core/config/SettingsStore.h"
#include "core/config/WorkTime.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {
// Expected texts are built from UTF-8 literals, so the comparisons see the same characters as the
// code under test.
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Full label text: the prefix the label shows, followed by the counts part. For example,
// label("1小时5分30秒") is that prefix plus the counts.
QString label(const char* counts)
{
    return s("您今天已经工作了") + s(counts);
}

// Fixes the program's clock for one test and gives it back afterwards.
class FixedClock
{
public:
    explicit FixedClock(const QDateTime& moment) { Clock::setFixedNowForTesting(moment); }
    // An empty QDateTime clears the fixed moment, so later tests are not left on this test's time.
    ~FixedClock() { Clock::setFixedNowForTesting({}); }
    // Moves the fixed moment within one test without ending the fixture, as the midnight test
    // needs.
    void set(const QDateTime& moment) { Clock::setFixedNowForTesting(moment); }
};

TEST(WorkTime, DateKeyHasNoLeadingZeros)
{
    // Months and days are written without padding: 5 August 2024 gives 2024-8-5, while two-digit
    // parts such as 11 and 12 stay as written.
    EXPECT_EQ(WorkTime::dateKey(QDate(2024, 8, 5)), s("2024-8-5"));
    EXPECT_EQ(WorkTime::dateKey(QDate(2024, 11, 12)), s("2024-11-12"));
}

TEST(WorkTime, StoredValueBecomesLabel)
{
    // Each case pairs a stored text with the counts the label should show. Leading zeros and
    // spaces are dropped, a non-number part becomes 0, and a negative or overflowing hour becomes
    // 0. A value above 59 is kept as it is.
    const struct
    {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"0小时0分0秒", "0小时0分0秒"},
        {"1小时5分30秒", "1小时5分30秒"},
        {"01小时05分09秒", "1小时5分9秒"},
        {"0小时0分75秒", "0小时0分75秒"},
        {"", "0小时0分0秒"},
        {"garbage", "0小时0分0秒"},
        {"1小时x分3秒", "1小时0分3秒"},
        {" 2 小时3分4秒", "2小时3分4秒"},
        {"-2小时3分4秒", "0小时3分4秒"},
        {"99999999999999999999小时1分1秒", "0小时1分1秒"},
    };
    // The stored text is streamed after a failed expectation, so the failing case is named.
    for (const auto& c : cases)
        EXPECT_EQ(WorkTime::labelTextOfStored(s(c.stored)), label(c.shown)) << c.stored;
}

TEST(WorkTime, TickRollsOverOnlyAtExactlySixty)
{
    // Only a part that reaches exactly 60 carries. 59 seconds becomes 1 minute 0 seconds, but 75
    // seconds only becomes 76. For 75 minutes 59 seconds, only the seconds reach 60, giving 76
    // minutes 0 seconds.
    const struct
    {
        const char* before;
        const char* after;
    } cases[] = {
        {"0小时0分0秒", "0小时0分1秒"},       {"0小时0分59秒", "0小时1分0秒"},
        {"1小时59分59秒", "2小时0分0秒"},     {"0小时0分75秒", "0小时0分76秒"},
        {"0小时75分59秒", "0小时76分0秒"},    {"0小时59分58秒", "0小时59分59秒"},
        {"123小时59分59秒", "124小时0分0秒"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorkTime::advancedLabelText(label(c.before)), label(c.after)) << c.before;
}

TEST(WorkTime, SaveCopiesTheNumberTextsAsWritten)
{
    // Saving drops the label prefix and keeps the counts text verbatim: 007 hours stays 007 here,
    // while loading would show 7.
    EXPECT_EQ(WorkTime::storedTextOfLabel(label("1小时5分30秒")), s("1小时5分30秒"));
    EXPECT_EQ(WorkTime::storedTextOfLabel(label("007小时5分30秒")), s("007小时5分30秒"));
}

TEST(WorkTime, CountSurvivesARestartOnTheSameDay)
{
    TempProgramDirectory program;
    // The data folder must exist before SettingsStore writes into it.
    ASSERT_TRUE(QDir().mkpath(program.dataPath()));
    FixedClock clock(QDateTime(QDate(2024, 8, 5), QTime(10, 0, 0)));

    // First start of the day.
    QString shown = WorkTime::loadToday();
    EXPECT_EQ(shown, label("0小时0分0秒"));
    shown = WorkTime::advancedLabelText(shown);
    EXPECT_EQ(shown, label("0小时0分1秒"));

    // Stands for a value saved earlier on the same day. The next load shows it, one tick carries
    // 1:59:59 to 2:00:00, and the save stores that under 2024-8-5.
    ASSERT_TRUE(
        SettingsStore::writeText(SettingsStore::Section::时长记录, s("2024-8-5"), s("1小时59分59秒")));
    shown = WorkTime::loadToday();
    EXPECT_EQ(shown, label("1小时59分59秒"));
    shown = WorkTime::advancedLabelText(shown);
    ASSERT_TRUE(WorkTime::saveToday(shown));
    EXPECT_EQ(SettingsStore::readText(SettingsStore::Section::时长记录, s("2024-8-5"), {}), s("2小时0分0秒"));
}

TEST(WorkTime, MidnightDoesNotResetTheCount)
{
    TempProgramDirectory program;
    ASSERT_TRUE(QDir().mkpath(program.dataPath()));
    // One second before midnight on 5 August, so the first save goes under 2024-8-5.
    FixedClock clock(QDateTime(QDate(2024, 8, 5), QTime(23, 59, 59)));
    const QString beforeMidnight = label("3小时0分0秒");
    ASSERT_TRUE(WorkTime::saveToday(beforeMidnight));

    // Half a minute into 6 August, the count goes on from the label instead of restarting. So
    // 3:00:01 goes under the new key while the old key keeps 3:00:00.
    clock.set(QDateTime(QDate(2024, 8, 6), QTime(0, 0, 30)));
    const QString afterMidnight = WorkTime::advancedLabelText(beforeMidnight);
    ASSERT_TRUE(WorkTime::saveToday(afterMidnight));

    const QString section = SettingsStore::Section::时长记录;
    EXPECT_EQ(SettingsStore::readText(section, s("2024-8-5"), {}), s("3小时0分0秒"));
    EXPECT_EQ(SettingsStore::readText(section, s("2024-8-6"), {}), s("3小时0分1秒"));
    // The label keeps counting the total; a new load on the new day reads it back.
    EXPECT_EQ(WorkTime::loadToday(), label("3小时0分1秒"));
}
} // namespace
