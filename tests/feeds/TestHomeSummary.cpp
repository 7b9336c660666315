/*
 * Tests the plain helpers behind the home page texts: greetingForHour for each of the 24 hours,
 * and countPersonalStatuses, which keeps three of the stored status counts.
 */
#include "core/calendars/HomeSummary.h"

#include <QTime>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(Greeting, ChoosesTheTextByTheHour)
{
    const QString dawn = u"早安，愿你的一天充满阳光和微笑！"_s;
    const QString morning = u"Admin,上午好！欢迎回来！"_s;
    const QString noon = u"中午好!是时候填饱肚子了！"_s;
    const QString afternoon = u"下午了，若不是终点，请微笑一直向前。"_s;
    const QString evening = u"晚上好！忙碌的一天结束了，要好好休息哦。"_s;
    const QString night = u"辛苦啦！一定不要熬夜哦,晚安~"_s;
    // Hours 0 to 3 and 23 are night, 4 to 6 dawn, 7 to 11 morning, 12 to 13 noon, 14 to 18
    // afternoon and 19 to 22 evening.
    const QString byHour[24] = {night,     night,   night,     night,     dawn,      dawn,
                                dawn,      morning, morning,   morning,   morning,   morning,
                                noon,      noon,    afternoon, afternoon, afternoon, afternoon,
                                afternoon, evening, evening,   evening,   evening,   night};
    for (int hour = 0; hour < 24; ++hour)
        EXPECT_EQ(greetingForHour(hour), byHour[hour]) << hour;
}

TEST(PersonalCounts, CountOnlyTheThreePhasesShown)
{
    const QHash<QString, int> eventsByStatus = {{u"报名未开始"_s, 4}, {u"报名进行中"_s, 1},
                                                {u"报名已结束"_s, 2}, {u"比赛进行中"_s, 3},
                                                {u"比赛已结束"_s, 5}, {QString(), 6}};
    // Only 报名进行中, 报名已结束 and 比赛进行中 are kept, as 1, 2, 3. Other statuses and the empty status are
    // ignored, and an empty hash gives all zeros.
    EXPECT_EQ(countPersonalStatuses(eventsByStatus), (PersonalCounts{1, 2, 3}));
    EXPECT_EQ(countPersonalStatuses({}), PersonalCounts{});
}

} // namespace
