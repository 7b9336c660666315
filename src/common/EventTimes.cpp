#include "EventTimes.h"

#include "TextExtract.h"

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

// The canonical form as the editor's save makes it, digits only: 2024年8月1日9时05分.
bool isOfCanonicalForm(QStringView text)
{
    static constexpr struct
    {
        int digits;
        char16_t marker;
    } fields[] = {{4, u'年'}, {2, u'月'}, {2, u'日'}, {2, u'时'}, {2, u'分'}};
    qsizetype pos = 0;
    for (const auto& field : fields) {
        if (!readDigits(text, pos, field.digits) || pos >= text.size() || text[pos] != field.marker)
            return false;
        ++pos;
    }
    return pos == text.size();
}

// The canonical text of the editor's form, as the editor has always made it from the date (everything
// before the first "日"), the hour and the minute as typed: "<date>日 <hour>:<minute>" gives
// <date>日<hour>时<minute>分, a date alone <date>日00时00分. Blanks around the time may be missing or
// several, a full-width colon and the ideographic space count as their ASCII forms, and seconds after
// the minute are left out. Empty when the text is not of that form or the result names no time.
QString canonicalOfEnteredForm(const QString& text)
{
    QString folded = text;
    folded.replace(QChar(u'：'), QLatin1Char(':'));
    folded.replace(QChar(0x3000), QLatin1Char(' '));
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
    return isReadableMoment(DateTimeText(canonical)) ? canonical : QString();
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
        const QDateTime moment = DateTimeText(text);
        if (!isReadableMoment(moment))
            canonical = text; // nothing reads it: it stays as typed
        else if (isOfCanonicalForm(text))
            canonical = text;
        else
            canonical = canonicalTimeText(moment);
    }
    return {canonical, TextLeftOf(canonical, QStringLiteral("日"))};
}

QDateTime unreadableDateTime()
{
    return QDateTime(QDate(100, 1, 1), QTime(0, 0));
}

QDateTime DateTimeText(const QString& text)
{
    TimeTextCursor cursor(text);
    const int year = cursor.number(4);
    cursor.skipOneOf(u"-./:年");
    const int month = cursor.number(2);
    cursor.skipOneOf(u"-./:月");
    const int day = cursor.number(2);
    cursor.skipOneOf(u" -./:日");
    const int hour = cursor.number(2);
    cursor.skipOneOf(u"-./:时");
    const int minute = cursor.number(2);
    cursor.skipOneOf(u"-./:分");
    const int second = cursor.number(2);
    if (!cursor.atEnd() && cursor.peek() != u'秒')
        return unreadableDateTime();

    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) ||
        hour > 23 || minute > 59 || second > 59)
        return unreadableDateTime();
    return localMoment(QDate(year, month, day), QTime(hour, minute, second));
}

bool isReadableMoment(const QDateTime& moment)
{
    return moment.isValid() && moment != unreadableDateTime();
}

QDateTime eventTimeMoment(const QString& text)
{
    return DateTimeText(normaliseEventTime(text).text);
}

QString canonicalTimeText(const QDateTime& moment)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    return QString::number(date.year()) + QChar(u'年') + twoDigits(date.month()) + QChar(u'月') +
           twoDigits(date.day()) + QChar(u'日') + twoDigits(time.hour()) + QChar(u'时') +
           twoDigits(time.minute()) + QChar(u'分');
}
