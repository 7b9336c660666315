#include "core/competition/EventTimes.h"

#include "common/TextExtract.h"

#include <ctime>
#include <optional>
#include <string_view>

namespace {
// Walks a time text one character at a time, reading full-width ASCII forms as ASCII and the
// ideographic space as a blank.
class TimeTextCursor
{
public:
    explicit TimeTextCursor(const QString& text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }

    char16_t peek() const
    {
        const char16_t c = m_text.at(m_pos).unicode();
        if (c >= 0xFF01 && c <= 0xFF5E)
            return static_cast<char16_t>(c - 0xFEE0);
        if (c == 0x3000)
            return u' ';
        return c;
    }

    // Up to maxDigits ASCII digits; none reads as 0.
    int number(int maxDigits)
    {
        int value = 0;
        for (int n = 0; n < maxDigits && !atEnd(); ++n) {
            const char16_t c = peek();
            if (c < u'0' || c > u'9')
                break;
            value = value * 10 + (c - u'0');
            ++m_pos;
        }
        return value;
    }

    // Steps over one character when it is one of the separators.
    void skipOneOf(std::u16string_view separators)
    {
        if (!atEnd() && separators.find(peek()) != std::u16string_view::npos)
            ++m_pos;
    }

private:
    const QString& m_text;
    qsizetype m_pos = 0;
};

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

QDateTime localMoment(const QDate& date, const QTime& time)
{
    QDateTime moment(date, time);
    // A wall-clock time skipped by a daylight-saving change does not exist; read it as that many
    // seconds after the start of the day, which lands just behind the skipped hour.
    if (!moment.isValid())
        moment = date.startOfDay().addSecs(time.msecsSinceStartOfDay() / 1000);
    return moment;
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// A date and time as the grammar of DateTimeText reads it, before it becomes a moment (which costs a
// look at the time zone).
struct TimeFields
{
    int year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
};

std::optional<TimeFields> readTimeFields(const QString& text)
{
    TimeTextCursor cursor(text);
    TimeFields f{};
    f.year = cursor.number(4);
    cursor.skipOneOf(u"-./:年");
    f.month = cursor.number(2);
    cursor.skipOneOf(u"-./:月");
    f.day = cursor.number(2);
    cursor.skipOneOf(u" -./:日");
    f.hour = cursor.number(2);
    cursor.skipOneOf(u"-./:时");
    f.minute = cursor.number(2);
    cursor.skipOneOf(u"-./:分");
    f.second = cursor.number(2);
    if (!cursor.atEnd() && cursor.peek() != u'秒')
        return std::nullopt;
    if (f.year < 100 || f.year > 9999 || f.month < 1 || f.month > 12 || f.day < 1 ||
        f.day > daysInMonth(f.year, f.month) || f.hour > 23 || f.minute > 59 || f.second > 59)
        return std::nullopt;
    return f;
}

#if !defined(Q_OS_WIN)
// Seconds from 1970-01-01 00:00 to the date and time, both read as UTC (days from the civil date by the
// usual era arithmetic of the proleptic Gregorian calendar).
qint64 civilSeconds(int year, int month, int day, int hour, int minute, int second)
{
    const qint64 y = year - (month <= 2 ? 1 : 0);
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yearOfEra = y - era * 400;
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const qint64 days = era * 146097 + dayOfEra - 719468;
    return days * 86400 + hour * 3600 + minute * 60 + second;
}

// The local wall-clock time at a moment, as civilSeconds of it; std::nullopt when the C library cannot
// tell.
std::optional<qint64> localWallClock(qint64 moment)
{
    const std::time_t t = std::time_t(moment);
    std::tm local{};
    if (!localtime_r(&t, &local))
        return std::nullopt;
    return civilSeconds(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec);
}
#endif

QString canonicalTextOf(const TimeFields& f)
{
    return QString::number(f.year) + QChar(u'年') + twoDigits(f.month) + QChar(u'月') + twoDigits(f.day) +
           QChar(u'日') + twoDigits(f.hour) + QChar(u'时') + twoDigits(f.minute) + QChar(u'分');
}

// Reads up to maxDigits ASCII digits at `pos`, at least one; advances `pos` over them.
bool readDigits(QStringView text, qsizetype& pos, int maxDigits, QStringView* digits = nullptr)
{
    const qsizetype begin = pos;
    while (pos < text.size() && pos - begin < maxDigits && text[pos] >= u'0' && text[pos] <= u'9')
        ++pos;
    if (digits)
        *digits = text.sliced(begin, pos - begin);
    return pos > begin;
}

void skipBlanks(QStringView text, qsizetype& pos)
{
    while (pos < text.size() && (text[pos] == u' ' || text[pos] == u'\t'))
        ++pos;
}

// The canonical form: a date ending in the first "日", then hour 时 minute 分 in ASCII digits
// ("2024年8月1日9时05分").
bool isOfCanonicalForm(QStringView text)
{
    const qsizetype day = text.indexOf(u'日');
    if (day < 0)
        return false;
    qsizetype pos = day + 1;
    if (!readDigits(text, pos, 2) || pos >= text.size() || text[pos++] != u'时')
        return false;
    if (!readDigits(text, pos, 2) || pos >= text.size() || text[pos++] != u'分')
        return false;
    return pos == text.size();
}

// The text with full-width ASCII forms as ASCII and the ideographic space as a blank, as DateTimeText
// reads them.
QString foldedWidths(const QString& text)
{
    QString folded = text;
    for (QChar& c : folded) {
        if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E)
            c = QChar(char16_t(c.unicode() - 0xFEE0));
        else if (c.unicode() == 0x3000)
            c = QLatin1Char(' ');
    }
    return folded;
}

// The canonical text of the editor's form, as the editor has always made it from the date (everything
// before the first "日"), the hour and the minute as typed: "<date>日 <hour>:<minute>" gives
// <date>日<hour>时<minute>分, a date alone <date>日00时00分. Blanks around the time may be missing or
// several, full-width forms (the colon, digits) and the ideographic space count as their ASCII forms,
// and seconds after the minute are left out. Empty when the text is not of that form or the result names no
// time.
QString canonicalOfEnteredForm(const QString& text)
{
    const QString folded = foldedWidths(text);
    const QStringView view(folded);
    const qsizetype day = view.indexOf(u'日');
    if (day < 0)
        return {};
    qsizetype pos = day + 1;
    skipBlanks(view, pos);
    QString canonical = folded.left(day) + QChar(u'日');
    if (pos == view.size()) {
        canonical += QStringLiteral("00时00分");
    } else {
        QStringView hour;
        QStringView minute;
        if (!readDigits(view, pos, 2, &hour) || pos >= view.size() || view[pos++] != u':' ||
            !readDigits(view, pos, 2, &minute))
            return {};
        if (pos < view.size() && view[pos] == u':') {
            ++pos;
            if (!readDigits(view, pos, 2))
                return {};
        }
        skipBlanks(view, pos);
        if (pos != view.size())
            return {};
        canonical += hour.toString() + QChar(u'时') + minute.toString() + QChar(u'分');
    }
    return readTimeFields(canonical) ? canonical : QString();
}
} // namespace

QString& EventTimes::operator[](int index)
{
    switch (index) {
    case 0:
        return registrationStart;
    case 1:
        return registrationEnd;
    case 2:
        return competitionStart;
    default:
        return competitionEnd;
    }
}

const QString& EventTimes::operator[](int index) const
{
    return const_cast<EventTimes&>(*this)[index];
}

const QString& EventTimes::key(int index)
{
    static const QString* const keys[count] = {&EventKeys::报名开始, &EventKeys::报名截止,
                                               &EventKeys::比赛开始, &EventKeys::比赛结束};
    return *keys[index < 0 || index >= count ? count - 1 : index];
}

EventTimes EventTimes::normalised() const
{
    EventTimes result;
    for (int i = 0; i < count; ++i)
        result[i] = normaliseEventTime((*this)[i]).text;
    return result;
}

std::array<QDateTime, EventTimes::count> EventTimes::moments() const
{
    std::array<QDateTime, count> result;
    for (int i = 0; i < count; ++i)
        result[size_t(i)] = eventTimeMoment((*this)[i]);
    return result;
}

NormalisedEventTime normaliseEventTime(const QString& text)
{
    if (text.isEmpty() || text == notFilledTime)
        return {};
    QString canonical = canonicalOfEnteredForm(text);
    if (canonical.isEmpty()) {
        const std::optional<TimeFields> fields = readTimeFields(text);
        if (!fields || isOfCanonicalForm(text))
            canonical = text; // nothing reads it, or it is canonical already: it stays as it is
        else
            canonical = canonicalTextOf(*fields);
    }
    return {canonical, TextLeftOf(canonical, QStringLiteral("日"))};
}

QDateTime unreadableDateTime()
{
    return QDateTime(QDate(100, 1, 1), QTime(0, 0));
}

QDateTime DateTimeText(const QString& text)
{
    const std::optional<TimeFields> f = readTimeFields(text);
    if (!f)
        return unreadableDateTime();
    return localMoment(QDate(f->year, f->month, f->day), QTime(f->hour, f->minute, f->second));
}

bool isReadableMoment(const QDateTime& moment)
{
    return moment.isValid() && moment != unreadableDateTime();
}

QDateTime eventTimeMoment(const QString& text)
{
    return DateTimeText(normaliseEventTime(text).text);
}

std::optional<WallClockTime> eventWallClock(const QString& text)
{
    const std::optional<TimeFields> f = readTimeFields(normaliseEventTime(text).text);
    if (!f)
        return std::nullopt;
    return WallClockTime{QDate(f->year, f->month, f->day), QTime(f->hour, f->minute, f->second)};
}

std::optional<qint64> secondsSinceEpochOf(const QString& text)
{
    const std::optional<TimeFields> f = readTimeFields(text);
    if (!f)
        return std::nullopt;
#if !defined(Q_OS_WIN)
    // The wall-clock time less the zone's offset at that moment, the offset found with localtime_r,
    // which (unlike mktime or QDateTime's local time) does not look at the zone file again each time.
    const qint64 wall = civilSeconds(f->year, f->month, f->day, f->hour, f->minute, f->second);
    if (const std::optional<qint64> first = localWallClock(wall)) {
        const qint64 guess = wall - (*first - wall);
        if (const std::optional<qint64> second = localWallClock(guess)) {
            const qint64 moment = wall - (*second - guess);
            if (localWallClock(moment) == wall)
                return moment;
        }
    }
#endif
    // A wall-clock time skipped by a daylight-saving change, or beyond what the C library reads.
    return DateTimeText(text).toMSecsSinceEpoch() / 1000;
}

std::optional<qint64> eventTimeSecondsAtOffset(const QString& text, int offsetFromUtcSeconds)
{
    const std::optional<TimeFields> f = readTimeFields(normaliseEventTime(text).text);
    if (!f)
        return std::nullopt;
    // A fixed offset has no skipped or repeated hours: the wall-clock time read as UTC, less the offset.
    const QDateTime asUtc(QDate(f->year, f->month, f->day), QTime(f->hour, f->minute, f->second), Qt::UTC);
    return asUtc.toSecsSinceEpoch() - offsetFromUtcSeconds;
}

QString canonicalTimeText(const QDateTime& moment)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    return canonicalTextOf({date.year(), date.month(), date.day(), time.hour(), time.minute(), 0});
}
