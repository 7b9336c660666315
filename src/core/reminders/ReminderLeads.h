#pragma once

#include "core/competition/EventTimes.h"
#include "core/config/SettingsStore.h"

#include <QList>
#include <QString>
#include <array>

// The lead times of the reminders that go out once: how long before each of an event's four times
// (报名开始, 报名截止, 比赛开始, 比赛结束) the user wants to hear of it. Each time has its own list of leads,
// in whole minutes, stored in conf.ini (section 微信推送, keys 提前提醒_<time>) as the numbers joined by
// "," and longest first ("1440,60,10"). A missing key gives the default of its time: 1 day and 1 hour
// before the registration deadline and before the competition start, and 10 minutes before the start;
// none before the other two times. An empty value means no reminder of that time.
namespace ReminderLeads {

// Minutes before a time, longest first, each once.
using Leads = QList<int>;

// The longest lead that is kept (a week) and the most leads a time keeps, so that no stored value can
// make a tick look at more than a handful of moments per time.
inline constexpr int maxLeadMinutes = 7 * 24 * 60;
inline constexpr int maxLeadsPerTime = 8;

// The leads the settings page offers, longest first: 3 days, 1 day, 3 hours, 1 hour, 30 and 10 minutes.
inline constexpr std::array<int, 6> offered = {3 * 1440, 1440, 180, 60, 30, 10};

// The leads of a stored value: whole numbers of minutes from 1 to maxLeadMinutes, longest first, each
// once, at most maxLeadsPerTime (the longest); anything else in the value is passed over.
Leads parse(const QString& stored);
// The stored form: "1440,60,10"; "" for none.
QString format(const Leads& leads);
// A lead as the user reads it: "3天", "1小时", "10分钟", "1小时30分钟".
QString describe(int minutes);
// All leads of a time joined by `separator` ("1天、1小时"), or "不提醒" for none.
QString describeAll(const Leads& leads, const QString& separator = QStringLiteral("、"));

// The setting that holds the leads of the time with this index (EventTimes order).
const SettingsStore::TextEntry& setting(int timeIndex);
// The leads of each of the four times, from conf.ini.
std::array<Leads, EventTimes::count> chosen();
// Stores the leads of a time in the stored form (longest first, each once, as parse keeps them); false
// when the write failed.
bool store(int timeIndex, const Leads& leads);

} // namespace ReminderLeads
