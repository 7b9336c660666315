#pragma once

#include <QString>

// The events whose times are pushed to the user's phone: Data/wx_notice.ini, a profile file laid out
// like grss.ini, one section per event named after it, with the keys 报名开始, 报名截止, 比赛开始 and
// 比赛结束.
namespace ReminderList {
QString profilePath(); // Data/wx_notice.ini
} // namespace ReminderList
