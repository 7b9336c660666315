#include "CalendarExport.h"

#include "EventTimes.h"

#include <QCryptographicHash>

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

QString localTime(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
}

QString uidOf(const QString& name, const char* window)
{
    const QByteArray digest =
        QCryptographicHash::hash(name.toCaseFolded().toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QString::fromLatin1(digest) + QLatin1Char('-') + QLatin1String(window) +
           QStringLiteral("@vantrel");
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

struct Window
{
    const char* id;
    QString summarySuffix;
    QDateTime start;
    QDateTime end;
};

QList<Window> windowsOf(const CalendarExport::Event& event)
{
    const auto moments = event.times.moments();
    return {{"registration", QStringLiteral("（报名）"), moments[0], moments[1]},
            {"competition", QStringLiteral("（比赛）"), moments[2], moments[3]}};
}
} // namespace

int CalendarExport::windowCount(const QList<Event>& events)
{
    int count = 0;
    for (const Event& event : events) {
        for (const Window& window : windowsOf(event))
            count += isReadableMoment(window.start) ? 1 : 0;
    }
    return count;
}

QByteArray CalendarExport::calendarText(const QList<Event>& events, const QDateTime& stamp)
{
    QByteArray out;
    appendLine(out, QStringLiteral("BEGIN:VCALENDAR"));
    appendLine(out, QStringLiteral("VERSION:2.0"));
    appendLine(out, QStringLiteral("PRODID:-//Vantrel//Vantrel//ZH"));
    appendLine(out, QStringLiteral("CALSCALE:GREGORIAN"));
    appendLine(out, QStringLiteral("X-WR-CALNAME:我的赛事"));
    const QString stampText = stamp.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    for (const Event& event : events) {
        const QString description = descriptionOf(event);
        for (const Window& window : windowsOf(event)) {
            const QDateTime& start = window.start;
            if (!isReadableMoment(start))
                continue;
            const QDateTime& end = window.end;
            appendLine(out, QStringLiteral("BEGIN:VEVENT"));
            appendLine(out, QStringLiteral("UID:") + uidOf(event.name, window.id));
            appendLine(out, QStringLiteral("DTSTAMP:") + stampText);
            appendLine(out, QStringLiteral("DTSTART:") + localTime(start));
            if (isReadableMoment(end) && end >= start)
                appendLine(out, QStringLiteral("DTEND:") + localTime(end));
            appendLine(out, QStringLiteral("SUMMARY:") + escapedText(event.name + window.summarySuffix));
            if (!description.isEmpty())
                appendLine(out, QStringLiteral("DESCRIPTION:") + escapedText(description));
            appendLine(out, QStringLiteral("END:VEVENT"));
        }
    }
    appendLine(out, QStringLiteral("END:VCALENDAR"));
    return out;
}
