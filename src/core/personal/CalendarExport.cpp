#include "core/personal/CalendarExport.h"

#include "common/ProfileFile.h"
#include "core/competition/EventTimes.h"
#include "core/personal/EventStore.h"

#include <QCryptographicHash>
#include <QTimeZone>
#include <QUrl>
#include <array>
#include <optional>

namespace {
constexpr qsizetype foldOctets = 75;

// A TEXT value: backslash, semicolon and comma escaped, every line break as "\n", other control
// characters left out (they may not appear in a content line).
QString escapedText(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' || c == u';' || c == u',') {
            out += QLatin1Char('\\');
            out += c;
        } else if (c == u'\r') {
            out += QLatin1String("\\n");
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else if (c == u'\n') {
            out += QLatin1String("\\n");
        } else if (c == u'\t' || c.unicode() >= 0x20) {
            if (c.unicode() != 0x7F)
                out += c;
        }
    }
    return out;
}

// Appends one content line, folded so that no line exceeds 75 octets and no UTF-8 sequence is split.
void appendLine(QByteArray& out, const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    qsizetype start = 0;
    qsizetype limit = foldOctets;
    while (bytes.size() - start > limit) {
        qsizetype cut = start + limit;
        while (cut > start && (static_cast<unsigned char>(bytes.at(cut)) & 0xC0) == 0x80)
            --cut; // back to the first byte of the character that would be split
        out.append(bytes.constData() + start, cut - start);
        out.append("\r\n ");
        start = cut;
        limit = foldOctets - 1; // the leading blank of a continuation line counts
    }
    out.append(bytes.constData() + start, bytes.size() - start);
    out.append("\r\n");
}

// A wall-clock time of the system's zone as a moment in UTC, through the zone database's rules for
// that zone (an invalid zone, which a system without zone data gives, leaves the conversion to the C
// library). A time skipped by a change to daylight saving time counts as that many seconds after the
// start of its day, as the event times are read everywhere.
QDateTime utcMoment(const WallClockTime& wall, const QTimeZone& zone)
{
    QDateTime moment =
        zone.isValid() ? QDateTime(wall.date, wall.time, zone) : QDateTime(wall.date, wall.time);
    if (!moment.isValid())
        moment = (zone.isValid() ? wall.date.startOfDay(zone) : wall.date.startOfDay())
                     .addSecs(wall.time.msecsSinceStartOfDay() / 1000);
    return moment.toUTC();
}

QString utcText(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

// The link as a URI value when it is an http or https address with a host; "" otherwise.
QString webAddress(const QString& link)
{
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return {};
    return url.toString(QUrl::FullyEncoded);
}

// The first part of the UIDs of an event's entries: derived from its name by the store's naming rule.
QString uidStem(const QString& name)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(nameKey(name).toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

QString descriptionOf(const CalendarExport::Event& event)
{
    QStringList lines;
    if (!event.type.isEmpty())
        lines << QStringLiteral("比赛类型：") + event.type;
    if (!event.link.isEmpty())
        lines << QStringLiteral("比赛链接：") + event.link;
    if (!event.notes.isEmpty())
        lines << QStringLiteral("其他说明：") + event.notes;
    return lines.join(QLatin1Char('\n'));
}

// One VEVENT of an event: the two registration marks and the competition.
struct Entry
{
    const char* kind;
    QString summary;
    QDateTime start; // UTC
    QDateTime end;   // UTC; invalid: none
    bool alarm;
};

QList<Entry> entriesOf(const CalendarExport::Event& event, const QTimeZone& zone)
{
    std::array<std::optional<QDateTime>, EventTimes::count> moments;
    for (int i = 0; i < EventTimes::count; ++i) {
        if (const std::optional<WallClockTime> wall = eventWallClock(event.times[i]))
            moments[size_t(i)] = utcMoment(*wall, zone);
    }
    QList<Entry> entries;
    const auto mark = [](const QDateTime& at) {
        return at.addSecs(qint64(CalendarExport::registrationMarkMinutes) * 60);
    };
    if (moments[0])
        entries.append({"registration-start", event.name + QStringLiteral(" 报名开始"), *moments[0],
                        mark(*moments[0]), false});
    if (moments[1])
        entries.append({"registration-end", event.name + QStringLiteral(" 报名截止"), *moments[1],
                        mark(*moments[1]), false});
    if (moments[2]) {
        const bool ends = moments[3] && *moments[3] >= *moments[2];
        entries.append({"competition", event.name + QStringLiteral("（比赛）"), *moments[2],
                        ends ? *moments[3] : QDateTime(), true});
    }
    return entries;
}
} // namespace

QList<CalendarExport::Event> CalendarExport::storedEvents()
{
    QList<Event> events;
    for (const PersonalEvent& event : EventStore::readAllEvents())
        events.append({event.name, event.比赛类型, event.比赛链接, event.其他说明, event.times});
    return events;
}

int CalendarExport::windowCount(const QList<Event>& events)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    int count = 0;
    for (const Event& event : events)
        count += int(entriesOf(event, zone).size());
    return count;
}

QByteArray CalendarExport::calendarText(const QList<Event>& events, const QDateTime& stamp)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    QByteArray out;
    out.reserve(512 + events.size() * 1024); // about what an event with its three entries takes
    appendLine(out, QStringLiteral("BEGIN:VCALENDAR"));
    appendLine(out, QStringLiteral("VERSION:2.0"));
    appendLine(out, QStringLiteral("PRODID:-//Vantrel//Vantrel//ZH"));
    appendLine(out, QStringLiteral("CALSCALE:GREGORIAN"));
    appendLine(out, QStringLiteral("X-WR-CALNAME:我的赛事"));
    const QString stampText = stamp.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    for (const Event& event : events) {
        const QString description = descriptionOf(event);
        const QString url = webAddress(event.link);
        const QString stem = uidStem(event.name);
        for (const Entry& entry : entriesOf(event, zone)) {
            appendLine(out, QStringLiteral("BEGIN:VEVENT"));
            appendLine(out, QStringLiteral("UID:") + stem + QLatin1Char('-') + QLatin1String(entry.kind) +
                                QStringLiteral("@vantrel"));
            appendLine(out, QStringLiteral("DTSTAMP:") + stampText);
            appendLine(out, QStringLiteral("DTSTART:") + utcText(entry.start));
            if (entry.end.isValid())
                appendLine(out, QStringLiteral("DTEND:") + utcText(entry.end));
            appendLine(out, QStringLiteral("SUMMARY:") + escapedText(entry.summary));
            if (!description.isEmpty())
                appendLine(out, QStringLiteral("DESCRIPTION:") + escapedText(description));
            if (!url.isEmpty())
                appendLine(out, QStringLiteral("URL:") + url);
            if (entry.alarm) {
                appendLine(out, QStringLiteral("BEGIN:VALARM"));
                appendLine(out, QStringLiteral("ACTION:DISPLAY"));
                appendLine(out, QStringLiteral("DESCRIPTION:") +
                                    escapedText(event.name + QStringLiteral(" 比赛即将开始")));
                appendLine(out, QStringLiteral("TRIGGER:-PT1H"));
                appendLine(out, QStringLiteral("END:VALARM"));
            }
            appendLine(out, QStringLiteral("END:VEVENT"));
        }
    }
    appendLine(out, QStringLiteral("END:VCALENDAR"));
    return out;
}
