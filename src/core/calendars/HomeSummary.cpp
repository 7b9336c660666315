/*
 * Tallies competition statuses for the home page and picks its greeting. countFeedStatuses parses
 * each feed text into a JsonDocument and reads one status text per row path; a text that does not
 * parse reads every path as empty, so it counts nothing. countPersonalStatuses only copies three
 * entries out of a status tally built elsewhere.
 */
#include "core/calendars/HomeSummary.h"

#include "core/calendars/FeedClient.h"
#include "core/calendars/JsonDocument.h"
#include "core/competition/StatusTexts.h"

HomeCounts countFeedStatuses(const QString& domesticText, const QString& globalText)
{
    HomeCounts counts;
    const JsonDocument domestic(domesticText);
    const int domesticCount = domesticRowCount(domestic);
    for (int i = 0; i < domesticCount; ++i) {
        const QString status =
            domestic.textAt(QStringLiteral("data.result[") + QString::number(i) + QStringLiteral("].status"));
        // Any other status, including the empty text of an unreadable row, is not counted.
        if (status == u"1")
            ++counts.domesticRegistrationOpen;
        else if (status == u"2")
            ++counts.domesticRegistrationClosed;
        else if (status == u"3")
            ++counts.domesticRunning;
    }
    const JsonDocument global(globalText);
    // The global feed is walked over a fixed number of rows; an index past the end of its array
    // reads empty text and matches no status.
    for (int i = 0; i < FeedClient::globalRowCount; ++i) {
        const QString status =
            global.textAt(QStringLiteral("[") + QString::number(i) + QStringLiteral("].比赛状态"));
        if (status == u"oncoming")
            ++counts.globalOncoming;
        else if (status == u"nowrunning")
            ++counts.globalRunning;
    }
    return counts;
}

PersonalCounts countPersonalStatuses(const QHash<QString, int>& eventsByStatus)
{
    PersonalCounts counts;
    // QHash::value gives 0 for an absent key, so a status that no event holds counts zero.
    counts.registrationOpen = eventsByStatus.value(StatusTexts::registrationOpen);
    counts.registrationClosed = eventsByStatus.value(StatusTexts::registrationClosed);
    counts.running = eventsByStatus.value(StatusTexts::competitionRunning);
    return counts;
}

QString greetingForHour(int hour)
{
    if (hour >= 4 && hour <= 6)
        return QStringLiteral("早安，愿你的一天充满阳光和微笑！");
    if (hour >= 7 && hour <= 11)
        return QStringLiteral("Admin,上午好！欢迎回来！");
    if (hour == 12 || hour == 13)
        return QStringLiteral("中午好!是时候填饱肚子了！");
    if (hour >= 14 && hour <= 18)
        return QStringLiteral("下午了，若不是终点，请微笑一直向前。");
    if (hour >= 19 && hour <= 22)
        return QStringLiteral("晚上好！忙碌的一天结束了，要好好休息哦。");
    // Hours 23 to 3 fall through to here, and so does any value outside 0 to 23.
    return QStringLiteral("辛苦啦！一定不要熬夜哦,晚安~");
}
