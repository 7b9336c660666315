#pragma once

#include <QDate>
#include <QString>

// The daily work-time count. It lives in the text of the main window's work-time label,
// "您今天已经工作了<h>小时<m>分<s>秒", and in section 时长记录 of conf.ini under today's date as
// "<h>小时<m>分<s>秒". These functions are the text rules of both; the label itself is a widget.
namespace WorkTime {

inline const QString labelPrefix = QStringLiteral("您今天已经工作了");

// The key of a day in 时长记录: year-month-day without leading zeros ("2024-8-5").
QString dateKey(const QDate& day);

// The label text of a count, every number in decimal without leading zeros.
QString labelText(qint64 hours, qint64 minutes, qint64 seconds);

// The label text of a stored value: hours before "小时", minutes between "小时" and "分", seconds
// between "分" and "秒"; a part that is empty or not a decimal number counts as 0.
QString labelTextOfStored(const QString& stored);

// One second later: the seconds go up by one; a number rolls over only when it becomes exactly 60,
// so a hand-edited 75 seconds counts on to 76.
QString advancedLabelText(const QString& label);

// The value saved for a label: its three number texts exactly as written there.
QString storedTextOfLabel(const QString& label);

// Today's label text from conf.ini (today by Clock::now()), and the save of a label under today's key.
// The save reports whether the value reached the file.
QString loadToday();
bool saveToday(const QString& label);

} // namespace WorkTime
