#include "CalendarExport.h"

#include "EventStore.h"
#include "EventTimes.h"
#include "ProfileFile.h"

#include <QCryptographicHash>
#include <QTimeZone>
#include <QUrl>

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

// A local wall-clock time as UTC, through the zone database's rules for the system's zone (an invalid
// zone, which a system without zone data gives, leaves the conversion to the C library).
QString utcText(const QDateTime& moment, const QTimeZone& zone)
{
    const QDateTime utc =
        zone.isValid() ? QDateTime(moment.date(), moment.time(), zone).toUTC() : moment.toUTC();
    return utc.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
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

QString uidOf(const QString& name, const char* kind)
{
    const QByteArray digest =
        QCryptographicHash::hash(nameKey(name).toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QString::fromLatin1(digest) + QLatin1Char('-') + QLatin1String(kind) + QStringLiteral("@vantrel");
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
    QDateTime start;
    QDateTime end; // invalid: none
    bool alarm;
};

QList<Entry> entriesOf(const CalendarExport::Event& event)
{
    const auto moments = event.times.moments();
    QList<Entry> entries;
    const auto mark = [](const QDateTime& at) {
        return at.addSecs(qint64(CalendarExport::registrationMarkMinutes) * 60);
    };
    if (isReadableMoment(moments[0]))
        entries.append({"registration-start", event.name + QStringLiteral(" 报名开始"), moments[0],
                        mark(moments[0]), false});
    if (isReadableMoment(moments[1]))
        entries.append({"registration-end", event.name + QStringLiteral(" 报名截止"), moments[1],
                        mark(moments[1]), false});
    if (isReadableMoment(moments[2])) {
        const bool ends = isReadableMoment(moments[3]) && moments[3] >= moments[2];
        entries.append({"competition", event.name + QStringLiteral("（比赛）"), moments[2],
                        ends ? moments[3] : QDateTime(), true});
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
    int count = 0;
    for (const Event& event : events)
        count += int(entriesOf(event).size());
    return count;
}

QByteArray CalendarExport::calendarText(const QList<Event>& events, const QDateTime& stamp)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    QByteArray out;
    appendLine(out, QStringLiteral("BEGIN:VCALENDAR"));
    appendLine(out, QStringLiteral("VERSION:2.0"));
    appendLine(out, QStringLiteral("PRODID:-//Vantrel//Vantrel//ZH"));
    appendLine(out, QStringLiteral("CALSCALE:GREGORIAN"));
    appendLine(out, QStringLiteral("X-WR-CALNAME:我的赛事"));
    const QString stampText = stamp.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    for (const Event& event : events) {
        const QString description = descriptionOf(event);
        const QString url = webAddress(event.link);
        for (const Entry& entry : entriesOf(event)) {
            appendLine(out, QStringLiteral("BEGIN:VEVENT"));
            appendLine(out, QStringLiteral("UID:") + uidOf(event.name, entry.kind));
            appendLine(out, QStringLiteral("DTSTAMP:") + stampText);
            appendLine(out, QStringLiteral("DTSTART:") + utcText(entry.start, zone));
            if (entry.end.isValid())
                appendLine(out, QStringLiteral("DTEND:") + utcText(entry.end, zone));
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
