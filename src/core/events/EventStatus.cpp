#include "EventStatus.h"

#include "Clock.h"
#include "EventStore.h"
#include "StatusTexts.h"
#include "TextExtract.h"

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
} // namespace

NormalisedEventTime normaliseEventTime(const QString& text)
{
    if (text.isEmpty() || text == notFilledTime)
        return {};
    const QString datePart = TextLeftOf(text, QStringLiteral("日"));
    QString hour = TextBetween(text, QStringLiteral(" "), QStringLiteral(":"), 0, true);
    QString minute = TextRightOf(text, QStringLiteral(":"), 0, true);
    if (minute.isEmpty()) {
        hour = QStringLiteral("00");
        minute = QStringLiteral("00");
    }
    return {datePart + QChar(u'日') + hour + QChar(u'时') + minute + QChar(u'分'), datePart};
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

QDateTime storedTimeMoment(const QString& storedTime)
{
    const QDateTime asStored = DateTimeText(storedTime);
    if (isReadableMoment(asStored))
        return asStored;
    // The editor's form with a full-width colon, as a calendar or a hand-written file may hold it.
    QString entered = storedTime;
    entered.replace(QChar(u'：'), QLatin1Char(':'));
    return DateTimeText(normaliseEventTime(entered).text);
}

bool isReadableMoment(const QDateTime& moment)
{
    return moment.isValid() && moment != unreadableDateTime();
}

qint64 minutesUntil(const QDateTime& moment)
{
    QDateTime now = Clock::now();
    now = now.addMSecs(-now.time().msec());
    // Integer division truncates toward zero, so less than a minute either way gives 0.
    return now.secsTo(moment) / 60;
}

QString eventPhase(QString& registrationStart, QString& registrationEnd, QString& competitionStart,
                   QString& competitionEnd)
{
    const NormalisedEventTime s = normaliseEventTime(registrationStart);
    const NormalisedEventTime e = normaliseEventTime(registrationEnd);
    const NormalisedEventTime b = normaliseEventTime(competitionStart);
    const NormalisedEventTime f = normaliseEventTime(competitionEnd);
    registrationStart = s.text;
    registrationEnd = e.text;
    competitionStart = b.text;
    competitionEnd = f.text;

    if (s.datePart.isEmpty() && e.datePart.isEmpty() && b.datePart.isEmpty() && f.datePart.isEmpty())
        return {};

    // Each test reads the clock afresh. The phases are tested in the order of an event's life, so times
    // entered out of order still give the first phase whose test passes.
    const auto minutes = [](const NormalisedEventTime& t) { return minutesUntil(DateTimeText(t.text)); };
    if (minutes(s) > 0 && !s.text.isEmpty())
        return StatusTexts::registrationNotOpen;
    if (minutes(s) < 0 && minutes(e) > 0 && !s.text.isEmpty() && !e.text.isEmpty())
        return StatusTexts::registrationOpen;
    if (minutes(e) < 0 && minutes(b) > 0 && !e.text.isEmpty())
        return StatusTexts::registrationClosed;
    if (minutes(b) < 0 && minutes(f) > 0 && !b.text.isEmpty() && !f.text.isEmpty())
        return StatusTexts::competitionRunning;
    if (minutes(f) < 0 && !f.text.isEmpty())
        return StatusTexts::competitionOver;
    return {};
}

QString computeEventStatus(const QString& name, QString& registrationStart, QString& registrationEnd,
                           QString& competitionStart, QString& competitionEnd)
{
    const QString status = eventPhase(registrationStart, registrationEnd, competitionStart, competitionEnd);
    // A phase that is stored already is not written again.
    if (!status.isEmpty() && EventStore::readEventField(name, EventKeys::比赛状态) != status)
        EventStore::writeEventField(name, EventKeys::比赛状态, status);
    return status;
}
