#include "common/Clock.h"
#include "common/DataFiles.h"
#include "core/personal/CalendarExport.h"
#include "core/personal/EventActions.h"
#include "core/personal/EventStore.h"
#include "core/personal/SubscriptionFile.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSemaphore>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>
#include <time.h>

using namespace Qt::StringLiterals;

namespace {
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

const QDateTime stamp(QDate(2024, 8, 1), QTime(12, 0, 0), Qt::UTC);

CalendarExport::Event event(const char* name, const char* regStart, const char* regEnd, const char* start,
                            const char* end, const char* link = "https://ctf.example/,;\\")
{
    CalendarExport::Event e;
    e.name = s(name);
    e.type = s("团队赛");
    e.link = s(link);
    e.notes = s("第一行\r\n第二行; 含逗号, 与反斜杠\\");
    e.times.registrationStart = s(regStart);
    e.times.registrationEnd = s(regEnd);
    e.times.competitionStart = s(start);
    e.times.competitionEnd = s(end);
    return e;
}

// The content lines of a calendar text, unfolded.
QStringList contentLines(const QByteArray& ics)
{
    QStringList lines;
    for (const QString& line : QString::fromUtf8(ics).split(u"\r\n"_s)) {
        if (line.startsWith(u' ') && !lines.isEmpty())
            lines.last() += line.mid(1);
        else if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

// The values of every content line named `name` ("DTSTART", "UID" ...), in order.
QStringList valuesOf(const QByteArray& ics, const QString& name)
{
    QStringList values;
    for (const QString& line : contentLines(ics)) {
        if (line.startsWith(name + u':'))
            values << line.mid(name.size() + 1);
    }
    return values;
}

#if !defined(Q_OS_WIN)
// Parses the file with Debian's python3-icalendar, a parser that is not ours, and returns its view of
// every VEVENT: times as UTC and as a calendar in Berlin would show them, and its alarms.
QJsonArray parsedByIcalendar(const QByteArray& ics)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/events.ics");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(ics) != ics.size())
        return {};
    file.close();
    const QString script = QStringLiteral(R"(
import datetime, json, sys, zoneinfo
from icalendar import Calendar
berlin = zoneinfo.ZoneInfo('Europe/Berlin')
def times(e, key):
    if not e.get(key):
        return '', ''
    t = e.decoded(key)
    return t.astimezone(datetime.timezone.utc).isoformat(), t.astimezone(berlin).isoformat()
cal = Calendar.from_ical(open(sys.argv[1], 'rb').read())
out = []
for e in cal.walk('VEVENT'):
    start, startBerlin = times(e, 'DTSTART')
    end, _ = times(e, 'DTEND')
    out.append({
        'uid': str(e.get('UID')),
        'summary': str(e.get('SUMMARY')),
        'description': str(e.get('DESCRIPTION', '')),
        'url': str(e.get('URL', '')),
        'start': start,
        'startInBerlin': startBerlin,
        'end': end,
        'alarms': [{'action': str(a.get('ACTION')), 'description': str(a.get('DESCRIPTION')),
                    'trigger': a.decoded('TRIGGER').total_seconds()} for a in e.walk('VALARM')],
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

QString field(const QJsonArray& events, int index, const char* key)
{
    return events.at(index).toObject().value(QLatin1String(key)).toString();
}

// A file made in Beijing, read by another parser: every entry with its UTC times (and so the right
// hours in Berlin), the two registration marks, the competition with its alarm, the link as URL.
TEST(CalendarExport, AnotherParserReadsEveryEntryBack)
{
    const ScopedTimeZone beijing("Asia/Shanghai");
    const QList<CalendarExport::Event> events = {
        event("强网杯, 决赛; \"线下\"", "2024年08月01日18时45分", "2024-08-10 20:00", "2024/8/20",
              "2024-08-21", "https://ctf.example/报名?a=1,2;b"),
        event("多行\n名称\\反斜杠 🚩 emoji", "", "未填写", "2024年09月01日09时00分", "2024年09月01日21时30分",
              "ctf.example/没有协议"),
        event("无时间", "", "", "", ""),
        event("结束早于开始", "unreadable", "2024-10-01 10:00", "2024-10-02 10:00", "2024-10-01 12:00"),
    };
    ASSERT_EQ(CalendarExport::windowCount(events), 6);
    const QJsonArray parsed = parsedByIcalendar(CalendarExport::calendarText(events, stamp));
    ASSERT_EQ(parsed.size(), 6);

    const QString first = s("强网杯, 决赛; \"线下\"");
    EXPECT_EQ(field(parsed, 0, "summary"), first + s(" 报名开始"));
    EXPECT_EQ(field(parsed, 0, "start"), s("2024-08-01T10:45:00+00:00"));
    EXPECT_EQ(field(parsed, 0, "startInBerlin"), s("2024-08-01T12:45:00+02:00"));
    EXPECT_EQ(field(parsed, 0, "end"), s("2024-08-01T11:00:00+00:00"));
    EXPECT_EQ(field(parsed, 0, "url"), s("https://ctf.example/%E6%8A%A5%E5%90%8D?a=1,2;b"));
    EXPECT_EQ(
        field(parsed, 0, "description"),
        s("比赛类型：团队赛\n比赛链接：https://ctf.example/报名?a=1,2;b\n其他说明：第一行\n第二行; 含逗号, "
          "与反斜杠\\"));
    EXPECT_EQ(field(parsed, 1, "summary"), first + s(" 报名截止"));
    EXPECT_EQ(field(parsed, 1, "start"), s("2024-08-10T12:00:00+00:00"));
    EXPECT_EQ(field(parsed, 1, "end"), s("2024-08-10T12:15:00+00:00"));
    EXPECT_EQ(field(parsed, 2, "summary"), first + s("（比赛）"));
    EXPECT_EQ(field(parsed, 2, "start"), s("2024-08-19T16:00:00+00:00"));
    EXPECT_EQ(field(parsed, 2, "end"), s("2024-08-20T16:00:00+00:00"));

    // Only the competition has an alarm: shown an hour before it starts.
    for (int i : {0, 1, 4})
        EXPECT_TRUE(parsed.at(i).toObject().value(QLatin1String("alarms")).toArray().isEmpty()) << i;
    const QJsonArray alarms = parsed.at(2).toObject().value(QLatin1String("alarms")).toArray();
    ASSERT_EQ(alarms.size(), 1);
    EXPECT_EQ(alarms.at(0).toObject().value(QLatin1String("action")).toString(), s("DISPLAY"));
    EXPECT_EQ(alarms.at(0).toObject().value(QLatin1String("trigger")).toDouble(), -3600.0);
    EXPECT_EQ(alarms.at(0).toObject().value(QLatin1String("description")).toString(),
              first + s(" 比赛即将开始"));

    // A name with a line break and a link without a scheme: no URL, the rest as given.
    EXPECT_EQ(field(parsed, 3, "summary"), s("多行\n名称\\反斜杠 🚩 emoji（比赛）"));
    EXPECT_EQ(field(parsed, 3, "start"), s("2024-09-01T01:00:00+00:00"));
    EXPECT_EQ(field(parsed, 3, "end"), s("2024-09-01T13:30:00+00:00"));
    EXPECT_EQ(field(parsed, 3, "url"), QString());
    EXPECT_EQ(parsed.at(3).toObject().value(QLatin1String("alarms")).toArray().size(), 1);

    // An end before its start is left out rather than making an event that ends before it begins.
    EXPECT_EQ(field(parsed, 4, "summary"), s("结束早于开始 报名截止"));
    EXPECT_EQ(field(parsed, 5, "start"), s("2024-10-02T02:00:00+00:00"));
    EXPECT_EQ(field(parsed, 5, "end"), QString());

    QSet<QString> uids;
    for (const QJsonValue& value : parsed)
        uids.insert(value.toObject().value(QLatin1String("uid")).toString());
    EXPECT_EQ(uids.size(), 6);
}

struct ZoneCase
{
    const char* zone;
    const char* summer; // DTSTART of 2024-08-01 18:45 local time
    const char* winter; // DTSTART of 2024-01-15 09:00 local time
};

void PrintTo(const ZoneCase& c, std::ostream* os)
{
    *os << c.zone;
}

class ExportZone : public ::testing::TestWithParam<ZoneCase>
{
};

// The same wall-clock times give the UTC moments of the zone the file is made in, daylight saving
// time included.
TEST_P(ExportZone, TimesAreTheLocalTimesInUtc)
{
    const ScopedTimeZone zone(GetParam().zone);
    const QByteArray ics = CalendarExport::calendarText(
        {event("甲", "", "", "2024年08月01日 18:45", ""), event("乙", "", "", "2024-01-15 09:00", "")},
        stamp);
    EXPECT_EQ(valuesOf(ics, u"DTSTART"_s), (QStringList{s(GetParam().summer), s(GetParam().winter)}));
}

INSTANTIATE_TEST_SUITE_P(Table, ExportZone,
                         ::testing::Values(ZoneCase{"Asia/Shanghai", "20240801T104500Z", "20240115T010000Z"},
                                           ZoneCase{"Europe/Berlin", "20240801T164500Z", "20240115T080000Z"},
                                           ZoneCase{"America/New_York", "20240801T224500Z",
                                                    "20240115T140000Z"},
                                           ZoneCase{"UTC", "20240801T184500Z", "20240115T090000Z"}));
#endif

struct LinkCase
{
    const char* link;
    const char* url; // "" for no URL line
};

void PrintTo(const LinkCase& c, std::ostream* os)
{
    *os << c.link;
}

class ExportLink : public ::testing::TestWithParam<LinkCase>
{
};

// URL carries the link only when a calendar program can open it as a web address.
TEST_P(ExportLink, BecomesTheUrlOnlyWhenItIsAWebAddress)
{
    const QByteArray ics =
        CalendarExport::calendarText({event("甲", "2024-08-01 10:00", "", "", "", GetParam().link)}, stamp);
    const QStringList expected = *GetParam().url ? QStringList{s(GetParam().url)} : QStringList();
    EXPECT_EQ(valuesOf(ics, u"URL"_s), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExportLink,
    ::testing::Values(LinkCase{"https://ctf.example/a?b=1&c=2", "https://ctf.example/a?b=1&c=2"},
                      LinkCase{"https://ctf.example/a\\b", ""},
                      LinkCase{"  http://CTF.example:8080/x  ", "http://ctf.example:8080/x"},
                      LinkCase{"https://qwb.example/报名?id=1&x=%20",
                               "https://qwb.example/%E6%8A%A5%E5%90%8D?id=1&x=%20"},
                      LinkCase{"ctf.example", ""}, LinkCase{"javascript:alert(1)", ""},
                      LinkCase{"ftp://ctf.example/rules", ""}, LinkCase{"https://", ""},
                      LinkCase{"https://a b.example/", ""}, LinkCase{"未知", ""}, LinkCase{"", ""}));

// A calendar program matches entries by UID: the same events exported again, at another moment and
// with their names written as the store would take them as the same, give the same UIDs; another event
// gives others.
TEST(CalendarExport, UidsAreStableAcrossExports)
{
    const QByteArray once = CalendarExport::calendarText(
        {event("HackTheBox", "2024-08-01 10:00", "2024-08-02 10:00", "2024-08-03 10:00", ""),
         event("强网杯", "2024-08-01 10:00", "", "", "")},
        stamp);
    const QByteArray again = CalendarExport::calendarText(
        {event(" hackthebox ", "2024-08-01 10:00", "2024-08-02 10:00", "2024-08-03 10:00", ""),
         event("强网杯", "2024-08-01 10:00", "", "", "")},
        stamp.addDays(3));
    const QStringList uids = valuesOf(once, u"UID"_s);
    ASSERT_EQ(uids.size(), 4);
    EXPECT_EQ(QSet<QString>(uids.begin(), uids.end()).size(), 4);
    EXPECT_EQ(valuesOf(again, u"UID"_s), uids);
    EXPECT_NE(valuesOf(once, u"DTSTAMP"_s), valuesOf(again, u"DTSTAMP"_s));
}

TEST(CalendarExport, LinesEndInCrLfAndFoldAt75OctetsWithoutSplittingCharacters)
{
    CalendarExport::Event long_ = event("", "2024-08-01 10:00", "", "", "");
    long_.name = QString(60, QChar(u'赛')) + QStringLiteral("🚩") + QString(50, QLatin1Char('x'));
    long_.notes = QString(200, QChar(u'长'));
    long_.link = u"https://ctf.example/"_s + QString(120, QLatin1Char('p'));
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
    EXPECT_EQ(valuesOf(ics, u"URL"_s), QStringList{long_.link});
#if !defined(Q_OS_WIN)
    const QJsonArray parsed = parsedByIcalendar(ics);
    ASSERT_EQ(parsed.size(), 1);
    EXPECT_EQ(field(parsed, 0, "summary"), long_.name + QStringLiteral(" 报名开始"));
    EXPECT_EQ(field(parsed, 0, "url"), long_.link);
#endif
}

// ---- The subscription file Data/vantrel.ics ----

class SubscriptionTest : public ::testing::Test
{
protected:
    void SetUp() override { Clock::setFixedNowForTesting(QDateTime(QDate(2026, 3, 10), QTime(12, 0))); }
    void TearDown() override { Clock::setFixedNowForTesting({}); }

    static EditorFields typed(const QString& name)
    {
        return {name,
                u"线上赛"_s,
                u"https://ctf.example/"_s,
                QString(),
                {u"2026年03月01日 09:00"_s, u"2026年03月20日 18:00"_s, u"2026年03月21日 09:00"_s,
                 u"2026年03月22日 21:00"_s}};
    }
    static QByteArray subscription() { return readFile(SubscriptionFile::path()); }
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The summaries the file holds, or "(no file)".
    static QStringList summaries()
    {
        if (!QFile::exists(SubscriptionFile::path()))
            return {u"(no file)"_s};
        return valuesOf(subscription(), u"SUMMARY"_s);
    }
    static QStringList entriesOf(const QString& name)
    {
        return {name + u" 报名开始"_s, name + u" 报名截止"_s, name + u"（比赛）"_s};
    }

    TempProgramDirectory program;
};

// Every action that changes the events leaves the file holding what the store holds.
TEST_F(SubscriptionTest, FollowsEverySaveCopyRenameAndDelete)
{
    ASSERT_TRUE(EventActions::saveEditedEvent(typed(u"甲"_s)).ok);
    EXPECT_EQ(summaries(), entriesOf(u"甲"_s));

    CompetitionSheet copied{u"乙"_s, u"https://yi.example/"_s, u"线下赛"_s,
                            EventTimes{u""_s, u""_s, u"2026-04-01 10:00"_s, u""_s}, QString()};
    ASSERT_TRUE(EventActions::copyCalendarCompetition(copied, u"0"_s).ok);
    EXPECT_EQ(summaries(), entriesOf(u"甲"_s) << u"乙（比赛）"_s);

    ASSERT_TRUE(EventActions::saveEditedEvent(typed(u"甲 (决赛)"_s), u"甲"_s).ok);
    EXPECT_EQ(summaries(), QStringList{u"乙（比赛）"_s} + entriesOf(u"甲 (决赛)"_s));

    ASSERT_TRUE(EventActions::deleteEvent(u"乙"_s));
    EXPECT_EQ(summaries(), entriesOf(u"甲 (决赛)"_s));
    ASSERT_TRUE(EventActions::deleteEvent(u"甲 (决赛)"_s));
    EXPECT_EQ(summaries(), QStringList());
    EXPECT_TRUE(subscription().endsWith("END:VCALENDAR\r\n"));
    EXPECT_EQ(SubscriptionFile::path(), program.dataPath(u"vantrel.ics"_s));
}

// Filling the list makes the file when it is missing, from what the store holds then, and otherwise
// leaves it to the actions: it is not read and compared on every look at the list.
TEST_F(SubscriptionTest, TheListFillMakesAMissingFile)
{
    EventActions::readEventRows();
    ASSERT_TRUE(QFile::exists(SubscriptionFile::path()));
    EXPECT_EQ(summaries(), QStringList());
    ASSERT_TRUE(EventActions::saveEditedEvent(typed(u"甲"_s)).ok);
    const QByteArray saved = subscription();

    Clock::setFixedNowForTesting(QDateTime(QDate(2026, 3, 11), QTime(8, 0)));
    ASSERT_TRUE(EventStore::writeEventField(u"甲"_s, u"比赛开始"_s, u"2026年03月21日 10:00"_s));
    EventActions::readEventRows();
    EXPECT_EQ(subscription(), saved);

    ASSERT_TRUE(QFile::remove(SubscriptionFile::path()));
    EventActions::readEventRows();
    EXPECT_EQ(summaries(), entriesOf(u"甲"_s));
    EXPECT_EQ(valuesOf(subscription(), u"DTSTART"_s).value(2),
              QDateTime(QDate(2026, 3, 21), QTime(10, 0)).toUTC().toString(u"yyyyMMdd'T'HHmmss'Z'"_s));
    EXPECT_EQ(valuesOf(subscription(), u"DTSTAMP"_s).value(0),
              Clock::now().toUTC().toString(u"yyyyMMdd'T'HHmmss'Z'"_s));
}

// A file that cannot be written fails none of the actions.
TEST_F(SubscriptionTest, AFileThatCannotBeWrittenFailsNoAction)
{
    ASSERT_TRUE(QDir().mkpath(program.dataPath(u"vantrel.ics"_s)));
    EXPECT_TRUE(EventActions::saveEditedEvent(typed(u"甲"_s)).ok);
    EXPECT_EQ(EventStore::listEvents(), QStringList{u"甲"_s});
    EXPECT_TRUE(EventActions::deleteEvent(u"甲"_s));
    EXPECT_TRUE(EventStore::listEvents().isEmpty());
    EXPECT_FALSE(SubscriptionFile::update());
}

// The read of the store and the write of the file are one critical section: a save on another thread
// while one thread's file write is under way waits for it, and then writes a file that holds both
// events. (Without it, the other save would finish first and the paused write, made from an older read
// of the store, would replace its file.)
TEST_F(SubscriptionTest, ASaveWaitsForTheFileWriteUnderWay)
{
    // Long enough for a save to finish many times over when nothing holds it back.
    const int windowMs = 500 * VANTREL_TEST_TIME_SCALE;
    const std::thread::id firstThread = std::this_thread::get_id();
    const QString dataFolder = QFileInfo(SubscriptionFile::path()).absolutePath();
    int firstThreadWritesInData = 0;
    std::thread second;
    QSemaphore secondDone;
    bool secondFinishedMeanwhile = true;
    setAtomicWriteHookForTesting([&](const QString& temporaryPath) {
        if (std::this_thread::get_id() != firstThread ||
            QFileInfo(temporaryPath).absolutePath() != dataFolder)
            return;
        // A save writes grss.ini and then the calendar file there.
        if (++firstThreadWritesInData != 2)
            return;
        second = std::thread([&secondDone] {
            EXPECT_TRUE(EventActions::saveEditedEvent(typed(u"乙"_s)).ok);
            secondDone.release();
        });
        secondFinishedMeanwhile = secondDone.tryAcquire(1, windowMs);
    });
    const bool firstSaved = EventActions::saveEditedEvent(typed(u"甲"_s)).ok;
    setAtomicWriteHookForTesting(nullptr);
    ASSERT_TRUE(second.joinable());
    second.join();

    EXPECT_TRUE(firstSaved);
    EXPECT_FALSE(secondFinishedMeanwhile);
    EXPECT_EQ(summaries(), entriesOf(u"甲"_s) + entriesOf(u"乙"_s));
}
} // namespace
