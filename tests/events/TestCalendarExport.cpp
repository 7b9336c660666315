#include "CalendarExport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

const QDateTime stamp(QDate(2024, 8, 1), QTime(12, 0, 0), Qt::UTC);

CalendarExport::Event event(const char* name, const char* regStart, const char* regEnd, const char* start,
                            const char* end)
{
    CalendarExport::Event e;
    e.name = s(name);
    e.type = s("团队赛");
    e.link = s("https://ctf.example/,;\\");
    e.notes = s("第一行\r\n第二行; 含逗号, 与反斜杠\\");
    e.times.registrationStart = s(regStart);
    e.times.registrationEnd = s(regEnd);
    e.times.competitionStart = s(start);
    e.times.competitionEnd = s(end);
    return e;
}

// Parses the file with Debian's python3-icalendar, a parser that is not ours, and returns its view of
// every VEVENT.
QJsonArray parsedByIcalendar(const QByteArray& ics)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/events.ics");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(ics) != ics.size())
        return {};
    file.close();
    const QString script = QStringLiteral(R"(
import json, sys
from icalendar import Calendar
cal = Calendar.from_ical(open(sys.argv[1], 'rb').read())
out = []
for e in cal.walk('VEVENT'):
    out.append({
        'uid': str(e.get('UID')),
        'summary': str(e.get('SUMMARY')),
        'description': str(e.get('DESCRIPTION', '')),
        'start': e.decoded('DTSTART').isoformat(),
        'end': e.decoded('DTEND').isoformat() if e.get('DTEND') else '',
    })
print(json.dumps(out))
)");
    QProcess python;
    // Debian's interpreter, which has the python3-icalendar package.
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        ADD_FAILURE() << "python3-icalendar could not read the file: "
                      << python.readAllStandardError().constData();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

TEST(CalendarExport, AnotherParserReadsEveryWindowBack)
{
#if defined(Q_OS_WIN)
    GTEST_SKIP() << "the reference parser is Debian's python3-icalendar, which a Windows build cannot run";
#endif
    const QList<CalendarExport::Event> events = {
        event("强网杯, 决赛; \"线下\"", "2024年08月01日18时45分", "2024-08-10 20:00", "2024/8/20",
              "2024-08-21"),
        event("多行\n名称\\反斜杠 🚩 emoji", "", "未填写", "2024年09月01日09时00分", "2024年09月01日21时30分"),
        event("无时间", "", "", "", ""),
        event("结束早于开始", "2024-10-02 10:00", "2024-10-01 10:00", "unreadable", "2024-10-05"),
    };
    ASSERT_EQ(CalendarExport::windowCount(events), 4);
    const QJsonArray parsed = parsedByIcalendar(CalendarExport::calendarText(events, stamp));
    ASSERT_EQ(parsed.size(), 4);

    const QJsonObject first = parsed.at(0).toObject();
    EXPECT_EQ(first.value(QLatin1String("summary")).toString(), s("强网杯, 决赛; \"线下\"（报名）"));
    EXPECT_EQ(first.value(QLatin1String("start")).toString(), s("2024-08-01T18:45:00"));
    EXPECT_EQ(first.value(QLatin1String("end")).toString(), s("2024-08-10T20:00:00"));
    EXPECT_EQ(first.value(QLatin1String("description")).toString(),
              s("比赛类型：团队赛\n比赛链接：https://ctf.example/,;\\\n其他说明：第一行\n第二行; 含逗号, "
                "与反斜杠\\"));

    const QJsonObject second = parsed.at(1).toObject();
    EXPECT_EQ(second.value(QLatin1String("summary")).toString(), s("强网杯, 决赛; \"线下\"（比赛）"));
    EXPECT_EQ(second.value(QLatin1String("start")).toString(), s("2024-08-20T00:00:00"));

    const QJsonObject third = parsed.at(2).toObject();
    EXPECT_EQ(third.value(QLatin1String("summary")).toString(), s("多行\n名称\\反斜杠 🚩 emoji（比赛）"));
    EXPECT_EQ(third.value(QLatin1String("start")).toString(), s("2024-09-01T09:00:00"));
    EXPECT_EQ(third.value(QLatin1String("end")).toString(), s("2024-09-01T21:30:00"));

    // An end before its start is left out rather than making an event that ends before it begins.
    const QJsonObject fourth = parsed.at(3).toObject();
    EXPECT_EQ(fourth.value(QLatin1String("start")).toString(), s("2024-10-02T10:00:00"));
    EXPECT_EQ(fourth.value(QLatin1String("end")).toString(), QString());

    QStringList uids;
    for (const QJsonValue& value : parsed)
        uids << value.toObject().value(QLatin1String("uid")).toString();
    EXPECT_EQ(QSet<QString>(uids.begin(), uids.end()).size(), 4);
}

TEST(CalendarExport, UidsAreStableAcrossExportsAndLetterCase)
{
    const QByteArray once =
        CalendarExport::calendarText({event("HackTheBox", "2024-08-01 10:00", "", "", "")}, stamp);
    const QByteArray again =
        CalendarExport::calendarText({event("hackthebox", "2024-08-01 10:00", "", "", "")}, stamp.addDays(3));
    const auto uidLine = [](const QByteArray& ics) {
        for (const QByteArray& line : ics.split('\n')) {
            if (line.startsWith("UID:"))
                return line.trimmed();
        }
        return QByteArray();
    };
    ASSERT_FALSE(uidLine(once).isEmpty());
    EXPECT_EQ(uidLine(once), uidLine(again));
}

TEST(CalendarExport, LinesEndInCrLfAndFoldAt75OctetsWithoutSplittingCharacters)
{
    CalendarExport::Event long_ = event("", "2024-08-01 10:00", "", "", "");
    long_.name = QString(60, QChar(u'赛')) + QStringLiteral("🚩") + QString(50, QLatin1Char('x'));
    long_.notes = QString(200, QChar(u'长'));
    const QByteArray ics = CalendarExport::calendarText({long_}, stamp);
    ASSERT_TRUE(ics.endsWith("\r\n"));
    EXPECT_FALSE(ics.contains("\n\n"));
    const QList<QByteArray> lines = ics.chopped(1).split('\n');
    for (const QByteArray& line : lines) {
        ASSERT_TRUE(line.endsWith('\r')) << line.constData();
        const QByteArray content = line.chopped(1);
        EXPECT_LE(content.size(), 75) << content.constData();
        EXPECT_FALSE(content.contains('\r'));
        // Every folded piece is whole UTF-8 on its own.
        const QByteArray piece = content.startsWith(' ') ? content.mid(1) : content;
        EXPECT_EQ(QString::fromUtf8(piece).toUtf8(), piece);
    }
#if !defined(Q_OS_WIN)
    const QJsonArray parsed = parsedByIcalendar(ics);
    ASSERT_EQ(parsed.size(), 1);
    EXPECT_EQ(parsed.at(0).toObject().value(QLatin1String("summary")).toString(),
              long_.name + QStringLiteral("（报名）"));
#endif
}
} // namespace
