#pragma once

#include <QDateTime>
#include <QString>

// The canonical form of an event time, <date>日<hour>时<minute>分, and the date part it was built from
// (the text before the first "日"). Both are empty for no time.
struct NormalisedEventTime
{
    QString text;
    QString datePart;
};

// Turns a stored or entered time into its canonical form: "2024年08月01日 18:45" gives
// "2024年08月01日18时45分", "2024年8月1日" gives "2024年8月1日00时00分". The empty text and "未填写" give
// empty texts. A text without "日" gets an empty date part (and a canonical form that cannot be read).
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

// The moment a stored event time names, for the uses beyond the phase rules (the reminder list, the
// calendar export): the text read as it is, which reads the canonical form and the calendar's forms
// ("2024-08-01 18:45", "2024/8/1"), or else in its canonical form, which reads the editor's entries
// ("2024年08月01日 18:45"). unreadableDateTime() for a text that names no time, "" and "未填写" included.
QDateTime storedTimeMoment(const QString& storedTime);
// False for unreadableDateTime() and invalid moments.
bool isReadableMoment(const QDateTime& moment);

// Whole minutes from now (Clock::now(), to the second) to the moment, truncated toward zero: anything
// less than a minute away in either direction gives 0.
qint64 minutesUntil(const QDateTime& moment);

// The phase of an event from its four times (registration start and deadline, competition start and
// end): one of the StatusTexts, or "" when none can be placed. Each of the four texts is replaced by
// its canonical form. A found phase is stored as the event's 比赛状态; an empty one leaves the stored
// value alone.
// The phase rules of computeEventStatus alone: the phase, with the four texts made canonical, and
// nothing stored.
QString eventPhase(QString& registrationStart, QString& registrationEnd, QString& competitionStart,
                   QString& competitionEnd);

QString computeEventStatus(const QString& name, QString& registrationStart, QString& registrationEnd,
                           QString& competitionStart, QString& competitionEnd);
