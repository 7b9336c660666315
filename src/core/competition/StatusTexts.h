#pragma once

#include <QString>

// The phases of a competition, shared by the domestic calendar's status codes and the personal events.
namespace StatusTexts {
inline const QString registrationNotOpen = QStringLiteral("报名未开始");
inline const QString registrationOpen = QStringLiteral("报名进行中");
inline const QString registrationClosed = QStringLiteral("报名已结束");
inline const QString competitionRunning = QStringLiteral("比赛进行中");
inline const QString competitionOver = QStringLiteral("比赛已结束");
} // namespace StatusTexts
