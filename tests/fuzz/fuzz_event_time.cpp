// Event times: any text reads without a crash to a valid moment, its canonical form is stable, and
// the canonical text of a valid date and time reads back to that date and time, in several time
// zones (one with daylight-saving changes).
#include "core/personal/EventStatus.h"
#include "tests/fuzz/FuzzCheck.h"

#include <QTimeZone>
#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace {
struct Zone
{
    const char* name;
    int winterOffsetSeconds; // east of UTC, on 1 January
};
const Zone zones[] = {{"UTC0", 0}, {"Asia/Shanghai", 8 * 3600}, {"America/New_York", -5 * 3600}};

void useZone(const Zone& zone)
{
    setenv("TZ", zone.name, 1);
    tzset();
    // The switch must reach local time as the program computes it, or the zones test nothing.
    FUZZ_CHECK(QDateTime(QDate(2024, 1, 1), QTime(12, 0)).offsetFromUtc() == zone.winterOffsetSeconds);
}

int fieldFrom(const QByteArray& bytes, int index, int modulo)
{
    const int high = index * 2 < bytes.size() ? static_cast<unsigned char>(bytes[index * 2]) : 0;
    const int low = index * 2 + 1 < bytes.size() ? static_cast<unsigned char>(bytes[index * 2 + 1]) : 0;
    return (high * 256 + low) % modulo;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    useZone(zones[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = QString::fromUtf8(input);

    const NormalisedEventTime normalised = normaliseEventTime(text);
    FUZZ_CHECK(normalised.text.startsWith(normalised.datePart));
    FUZZ_CHECK(normalised.text.isEmpty() == (text.isEmpty() || text == u"未填写"));
    // A text is made canonical (a readable text ending in 分) or left as it is; once canonical it stays.
    if (!normalised.text.isEmpty() && normalised.text != text)
        FUZZ_CHECK(normalised.text.endsWith(u'分') && isReadableMoment(DateTimeText(normalised.text)));
    FUZZ_CHECK(normaliseEventTime(normalised.text).text == normalised.text);

    // A date and time taken from the first bytes, entered in the stored form and made canonical.
    const int year = 100 + fieldFrom(input, 0, 9900);
    const int month = 1 + fieldFrom(input, 1, 12);
    const QDate date(year, month, 1 + fieldFrom(input, 2, QDate(year, month, 1).daysInMonth()));
    const QTime time(fieldFrom(input, 3, 24), fieldFrom(input, 4, 60));
    const QString canonical = QStringLiteral("%1年%2月%3日%4时%5分")
                                  .arg(year, 4, 10, QLatin1Char('0'))
                                  .arg(month, 2, 10, QLatin1Char('0'))
                                  .arg(date.day(), 2, 10, QLatin1Char('0'))
                                  .arg(time.hour(), 2, 10, QLatin1Char('0'))
                                  .arg(time.minute(), 2, 10, QLatin1Char('0'));
    const QString entered =
        date.toString(QStringLiteral("yyyy年MM月dd日 ")) + time.toString(QStringLiteral("HH:mm"));
    FUZZ_CHECK(normaliseEventTime(entered).text == canonical);

    for (const Zone& zone : zones) {
        useZone(zone);
        const QDateTime any = DateTimeText(text);
        FUZZ_CHECK(any.isValid());
        FUZZ_CHECK(any.timeSpec() == Qt::LocalTime);

        const QDateTime moment = DateTimeText(canonical);
        FUZZ_CHECK(moment.isValid());
        FUZZ_CHECK(moment.date() == date);
        // A wall-clock time that a daylight-saving change skips reads as a moment just behind the gap.
        if (QDateTime(date, time).isValid())
            FUZZ_CHECK(moment.time() == time);
        else
            FUZZ_CHECK(moment.time() > time);
        // The same moment in the other spellings the reader takes.
        FUZZ_CHECK(DateTimeText(date.toString(QStringLiteral("yyyy-MM-dd ")) +
                                time.toString(QStringLiteral("HH:mm"))) == moment);
        FUZZ_CHECK(DateTimeText(canonical + QStringLiteral("00秒")) == moment);
    }
    useZone(zones[0]);
    return 0;
}
