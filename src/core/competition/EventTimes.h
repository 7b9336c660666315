#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

// A time the user left blank is stored as this text; readers treat it like the empty text.
inline const QString notFilledTime = QStringLiteral("未填写");

// The keys of the four times, in grss.ini, the reminder list and the sheets' labels alike.
namespace EventKeys {
inline const QString 报名开始 = QStringLiteral("报名开始");
inline const QString 报名截止 = QStringLiteral("报名截止");
inline const QString 比赛开始 = QStringLiteral("比赛开始");
inline const QString 比赛结束 = QStringLiteral("比赛结束");
} // namespace EventKeys

// The four times of a competition as texts: a calendar entry's (as the feed gives them), an event's as
// stored, as typed in the editor, or as the reminder list holds them. Which form the texts are in is the
// holder's business; reading them goes through normaliseEventTime and eventTimeMoment below.
struct EventTimes
{
    static constexpr int count = 4;

    QString registrationStart; // 报名开始
    QString registrationEnd;   // 报名截止
    QString competitionStart;  // 比赛开始
    QString competitionEnd;    // 比赛结束

    bool operator==(const EventTimes&) const = default;

    // The times in the order above.
    QString& operator[](int index);
    const QString& operator[](int index) const;
    // The key of each time, in the same order: 报名开始, 报名截止, 比赛开始, 比赛结束.
    static const QString& key(int index);

    // Each time in its canonical form (normaliseEventTime(...).text).
    EventTimes normalised() const;
    // Each time as a point in local time (eventTimeMoment).
    std::array<QDateTime, count> moments() const;
};

// The canonical form of an event time, <date>日<hour>时<minute>分, and its date part (the text before
// its first "日").
struct NormalisedEventTime
{
    QString text;
    QString datePart;
};

// Turns a stored or entered time into its canonical form:
// - "" and "未填写" give empty texts;
// - the editor's form, a date ending in "日", then a blank and hour:minute, keeps the texts as typed:
//   "2024年08月01日 18:45" gives "2024年08月01日18时45分", "2024年8月1日 9:05" "2024年8月1日9时05分", and a
//   date alone "2024年8月1日" gives "2024年8月1日00时00分". A full-width colon, an ideographic space, several
//   blanks or none, and seconds (which are left out) are taken as well;
// - any other text that DateTimeText reads gives the time it names as "2024年08月01日18时45分" (a text
//   already of the canonical form stays as it is): "2024-08-01 18:45" and "2024/8/1 18:45" alike;
// - a text that nothing reads stays as it is ("未知", "待定").
NormalisedEventTime normaliseEventTime(const QString& text);

// Reads a time text as a moment of local time. The text is: year (up to 4 digits), an optional
// "-./:" or 年, month (up to 2), an optional "-./:" or 月, day (up to 2), one optional blank, "-./:"
// or 日, hour (up to 2), an optional "-./:" or 时, minute (up to 2), an optional "-./:" or 分, second
// (up to 2), then the end of the text or 秒 (anything after 秒 is ignored). Full-width ASCII
// characters count as their ASCII forms and the ideographic space as a blank; a field without digits
// is 0. A text that does not fit, or whose date or time is out of range (years 100 to 9999), gives
// unreadableDateTime(), a moment far in the past.
QDateTime DateTimeText(const QString& text);
QDateTime unreadableDateTime(); // 0100-01-01 00:00 local time
// False for unreadableDateTime() and invalid moments.
bool isReadableMoment(const QDateTime& moment);

// The moment a stored or entered event time names: its canonical form read by DateTimeText. Every
// reader of event times (the phase, the export, the reminder list) reads them this way, so they agree.
// unreadableDateTime() for a text that names no time, "" and "未填写" included.
QDateTime eventTimeMoment(const QString& text);

// The wall-clock date and time that eventTimeMoment reads from a stored or entered event time, before it
// becomes a moment of local time; std::nullopt when the text names no time. Costs no look at the time
// zone, for readers that convert many times through a zone of their own (the calendar export).
struct WallClockTime
{
    QDate date;
    QTime time;
};
std::optional<WallClockTime> eventWallClock(const QString& text);

// The moment a time text names (read by DateTimeText) in seconds since the epoch, or std::nullopt when
// it is unreadable. The same moment as DateTimeText gives, found at a fraction of its cost, for the
// phases of many events at once (a wall-clock time that occurs twice may be read as either).
std::optional<qint64> secondsSinceEpochOf(const QString& text);

// The moment a stored or entered event time names when its date and time are given at a fixed offset
// from UTC rather than in local time (the international calendar gives Beijing time, UTC+8): read like
// eventTimeMoment, in seconds since the epoch; std::nullopt when the text names no time.
std::optional<qint64> eventTimeSecondsAtOffset(const QString& text, int offsetFromUtcSeconds);

// The canonical text of a moment: "2024年08月01日18时45分" (seconds are left out).
QString canonicalTimeText(const QDateTime& moment);
