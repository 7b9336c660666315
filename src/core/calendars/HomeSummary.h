#pragma once

#include <QHash>
#include <QString>

// The home page's counts of the two feeds. An empty or unreadable text counts zero.
struct HomeCounts
{
    int domesticRegistrationOpen = 0;   // code "1"
    int domesticRegistrationClosed = 0; // code "2"
    int domesticRunning = 0;            // code "3"
    int globalOncoming = 0;             // "oncoming"
    int globalRunning = 0;              // "nowrunning"

    bool operator==(const HomeCounts&) const = default;
};
HomeCounts countFeedStatuses(const QString& domesticText, const QString& globalText);

// The personal events counted on the home page, by the 比赛状态 of every event.
struct PersonalCounts
{
    int registrationOpen = 0;   // "报名进行中"
    int registrationClosed = 0; // "报名已结束"
    int running = 0;            // "比赛进行中"

    bool operator==(const PersonalCounts&) const = default;
};
// From the number of events holding each 比赛状态 value.
PersonalCounts countPersonalStatuses(const QHash<QString, int>& eventsByStatus);

// The home page's greeting for an hour of the day (0 to 23).
QString greetingForHour(int hour);
