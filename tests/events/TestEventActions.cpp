#include "common/AppPaths.h"
#include "common/Clock.h"
#include "common/CodePage.h"
#include "common/DataFiles.h"
#include "common/ProfileFile.h"
#include "core/personal/CalendarExport.h"
#include "core/personal/EventActions.h"
#include "core/personal/EventStatus.h"
#include "core/personal/EventStore.h"
#include "core/personal/ReminderList.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>
#include <string>

using namespace Qt::StringLiterals;

namespace {

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The keys of a section in file order.
QStringList keysOf(const QString& path, const QString& section)
{
    for (const ProfileFile::Section& s : ProfileFile(path).sections()) {
        if (s.name.compare(section, Qt::CaseInsensitive) == 0) {
            QStringList keys;
            for (const auto& [key, value] : s.keys)
                keys << key;
            return keys;
        }
    }
    return {};
}

QString sheetPath(const QString& name)
{
    return EventStore::sheetDirectory() + u'/' + name + u".txt"_s;
}

// Now is fixed at 2026-03-10 12:00 local time in these tests.
const QDateTime fixedNow(QDate(2026, 3, 10), QTime(12, 0));

class EventActionsTest : public ::testing::Test
{
protected:
    void SetUp() override { Clock::setFixedNowForTesting(fixedNow); }
    void TearDown() override { Clock::setFixedNowForTesting({}); }

    TempProgramDirectory program;
};

EditorFields typed(const QString& name)
{
    return {name,
            u"线上赛"_s,
            u"https://ctf.example/qwb"_s,
            u"三人一队"_s,
            u"2026年03月01日 09:00"_s,
            u"2026年03月20日 18：00"_s,
            u"2026年04月01日 09:00"_s,
            u"2026年04月02日 21:00"_s};
}

TEST_F(EventActionsTest, SaveWritesTheKeysInTheEditorsOrderAndTheSheetWithCanonicalTimes)
{
    const ActionOutcome outcome = EventActions::saveEditedEvent(typed(u"强网杯"_s));
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();

    EXPECT_EQ(keysOf(EventStore::profilePath(), u"强网杯"_s),
              (QStringList{u"报名开始"_s, u"报名截止"_s, u"比赛开始"_s, u"比赛结束"_s, u"比赛状态"_s,
                           u"比赛链接"_s, u"比赛类型"_s, u"其他说明"_s}));
    const PersonalEvent stored = EventStore::readEvent(u"强网杯"_s);
    // The full-width colon became ASCII; the times are stored as typed otherwise.
    EXPECT_EQ(stored.times.registrationEnd, u"2026年03月20日 18:00"_s);
    EXPECT_EQ(stored.times.registrationStart, u"2026年03月01日 09:00"_s);
    EXPECT_EQ(stored.比赛状态, u"报名进行中"_s);
    EXPECT_EQ(stored.比赛类型, u"线上赛"_s);

    // The sheet is GBK with CR LF and carries the canonical times.
    EXPECT_EQ(
        readFileBytes(sheetPath(u"强网杯"_s)),
        CodePage::fromUnicode(u"比赛名称：强网杯\r\n比赛链接：https://ctf.example/qwb\r\n比赛类型：线上赛\r\n"
                              u"报名开始：2026年03月01日09时00分\r\n报名截止：2026年03月20日18时00分\r\n"
                              u"比赛开始：2026年04月01日09时00分\r\n比赛结束：2026年04月02日21时00分\r\n"
                              u"其他说明：三人一队"_s));
    const QByteArray profile = readFileBytes(EventStore::profilePath());
    EXPECT_TRUE(profile.contains(CodePage::fromUnicode(u"报名截止=2026年03月20日 18:00\r\n"_s)));
    EXPECT_FALSE(profile.contains("\n\n"));
}

TEST_F(EventActionsTest, SaveWithAllTimesBlankStoresNotFilledAndAnEmptyStatus)
{
    EditorFields fields = typed(u"无时间"_s);
    fields.times.registrationStart = fields.times.registrationEnd = fields.times.competitionStart =
        fields.times.competitionEnd = QString();
    ASSERT_TRUE(EventActions::saveEditedEvent(fields).ok);

    const PersonalEvent stored = EventStore::readEvent(u"无时间"_s);
    for (const QString& time : {stored.times.registrationStart, stored.times.registrationEnd,
                                stored.times.competitionStart, stored.times.competitionEnd})
        EXPECT_EQ(time, u"未填写"_s);
    EXPECT_TRUE(keysOf(EventStore::profilePath(), u"无时间"_s).contains(u"比赛状态"_s));
    EXPECT_EQ(stored.比赛状态, QString());
    EXPECT_TRUE(EventStore::readEventSheet(u"无时间"_s).contains(u"报名开始：\r\n报名截止：\r\n"_s));

    const QList<EventRow> rows = EventActions::readEventRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].status, QString()); // the list shows 信息暂缺 for it
    EXPECT_EQ(rows[0].times.registrationStart, u"未填写"_s);
}

TEST_F(EventActionsTest, SaveRefusesMissingRequiredFieldsAndWritesNothing)
{
    EditorFields noName = typed(QString());
    EditorFields noType = typed(u"赛事"_s);
    noType.type.clear();
    for (const EditorFields& fields : {noName, noType}) {
        const ActionOutcome outcome = EventActions::saveEditedEvent(fields);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.error, u"未填写必填项！"_s);
    }
    EXPECT_FALSE(QFile::exists(EventStore::profilePath()));
    EXPECT_FALSE(QFile::exists(EventStore::sheetDirectory()));
}

struct BadName
{
    const char16_t* name;
    const char16_t* error;
};

class BadNameTest : public EventActionsTest, public ::testing::WithParamInterface<BadName>
{
};

TEST_P(BadNameTest, IsRefusedWithItsReasonByTheEditorAndTheCopyAndNothingIsWritten)
{
    const QString name = QString::fromUtf16(GetParam().name);
    const QString error = QString::fromUtf16(GetParam().error);
    const ActionOutcome saved = EventActions::saveEditedEvent(typed(name));
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.error, error);

    CompetitionSheet copied{name, u"l"_s, u"t"_s, u"2026-03-01 09:00"_s, {}, {}, {}, u"n"_s};
    const ActionOutcome copy = EventActions::copyCalendarCompetition(copied, u"报名进行中"_s);
    EXPECT_FALSE(copy.ok);
    EXPECT_EQ(copy.error, error);

    EXPECT_EQ(EventStore::listEvents(), QStringList());
    EXPECT_FALSE(QFile::exists(EventStore::sheetDirectory()));
    EXPECT_EQ(EventActions::eventNameProblem(name), error);
}

// Too long on every system: 256 UTF-16 code units, 768 bytes of UTF-8.
const std::u16string tooLong(256, u'长');
INSTANTIATE_TEST_SUITE_P(
    Names, BadNameTest,
    ::testing::Values(BadName{u"   ", u"名称不能只含空白！"}, BadName{u"\u3000", u"名称不能只含空白！"},
                      BadName{u".", u"名称不能是“.”或“..”！"}, BadName{u" .. ", u"名称不能是“.”或“..”！"},
                      BadName{u"a/b", u"名称不能包含“/”！"}, BadName{u"..\\..\\x", u"名称不能包含“\\”！"},
                      BadName{u"C:x", u"名称不能包含“:”！"}, BadName{u"a*", u"名称不能包含“*”！"},
                      BadName{u"a?", u"名称不能包含“?”！"}, BadName{u"say \"hi\"", u"名称不能包含“\"”！"},
                      BadName{u"<a>", u"名称不能包含“<”！"}, BadName{u"a|b", u"名称不能包含“|”！"},
                      BadName{u"a\tb", u"名称不能含换行或控制符！"},
                      BadName{u"a\nb", u"名称不能含换行或控制符！"},
                      BadName{u"a\u2028b", u"名称不能含换行或控制符！"},
                      BadName{u"a\u0001b", u"名称不能含换行或控制符！"},
                      BadName{tooLong.c_str(), u"名称过长，无法保存！"}));

TEST_F(EventActionsTest, TheLongestNameTheFileSystemTakesIsSavedAndReadBack)
{
    // With ".txt" the sheet's name is 255 long: in bytes of UTF-8 on POSIX systems, in UTF-16 code units
    // on Windows, where the whole path is then far beyond the 260 characters of the plain API.
#if defined(Q_OS_WIN)
    const QString longest(251, QChar(u'赛'));
#else
    const QString longest(83, QChar(u'赛'));
#endif
    EXPECT_EQ(EventActions::eventNameProblem(longest + u'赛'), u"名称过长，无法保存！"_s);
    ASSERT_TRUE(EventActions::saveEditedEvent(typed(longest)).ok);
    EXPECT_TRUE(QFile::exists(sheetPath(longest)));
    EXPECT_EQ(EventActions::sheetValues(EventStore::readEventSheet(longest)).name, longest);
    EXPECT_EQ(EventStore::listEvents(), QStringList{longest});
}

TEST_F(EventActionsTest, UnusualNamesAreSavedAndReadBackUnchanged)
{
    // "+" and "%" (kept literally), emoji and characters outside GBK (the files are GB18030), full-width
    // letters.
    const QString names[] = {u"C++ & 100% CTF"_s, u"🚩 Flag 杯"_s, u"한국 CTF ไทย"_s, u"ＡＢＣ杯（决赛）"_s,
                             u"a.b"_s};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(EventActions::saveEditedEvent(typed(name)).ok);
        EXPECT_TRUE(QFile::exists(sheetPath(name)));
        EXPECT_EQ(EventActions::sheetValues(EventStore::readEventSheet(name)).name, name);
        EXPECT_EQ(EventStore::readEvent(name).比赛类型, u"线上赛"_s);
    }
    QStringList listed;
    for (const EventRow& row : EventActions::readEventRows())
        listed << row.name;
    EXPECT_EQ(listed, QStringList(std::begin(names), std::end(names)));
}

TEST_F(EventActionsTest, SaveTrimsTheNameAndTurnsPastedLineBreaksIntoBlanks)
{
    EditorFields fields = typed(u"  有空格的名字 "_s);
    fields.notes = u"第一行\r\n第二行\n第三行"_s;
    ASSERT_TRUE(EventActions::saveEditedEvent(fields).ok);
    EXPECT_EQ(EventStore::listEvents(), QStringList{u"有空格的名字"_s});
    EXPECT_EQ(EventStore::readEventField(u"有空格的名字"_s, u"其他说明"_s), u"第一行 第二行 第三行"_s);
    EXPECT_TRUE(QFile::exists(sheetPath(u"有空格的名字"_s)));
}

TEST_F(EventActionsTest, ReadEventRowsComputesEachPhaseAndStoresItBackKeepingTheStoredTexts)
{
    struct Case
    {
        QString name;
        EventTimes times;
        QString stale, expected;
    };
    // Now is 2026-03-10 12:00.
    const Case cases[] = {
        {u"未开始"_s, {u"2026年04月01日 09:00"_s, {}, {}, {}}, u"比赛已结束"_s, u"报名未开始"_s},
        {u"报名中"_s, {u"2026年03月01日 09:00"_s, u"2026年03月20日 18:00"_s, {}, {}}, {}, u"报名进行中"_s},
        {u"已截止"_s, {{}, u"2026年03月01日"_s, u"2026年3月12日 9:00"_s, {}}, {}, u"报名已结束"_s},
        {u"进行中"_s, {{}, {}, u"2026年03月10日 08:00"_s, u"2026年03月11日"_s}, {}, u"比赛进行中"_s},
        {u"已结束"_s, {{}, {}, {}, u"2026年01月01日 00:00"_s}, u"报名未开始"_s, u"比赛已结束"_s},
        // The calendars' forms are read like the editor's.
        {u"日历格式"_s,
         {u"2026-03-01 09:00"_s, u"2026/3/20 18:00"_s, {}, {}},
         u"比赛已结束"_s,
         u"报名进行中"_s},
        {u"无法判断"_s, {u"未填写"_s, u"未填写"_s, u"未填写"_s, u"未填写"_s}, u"报名进行中"_s, QString()},
    };
    for (const Case& c : cases) {
        EventStore::writeEventFields(c.name, {{u"报名开始"_s, c.times.registrationStart},
                                              {u"报名截止"_s, c.times.registrationEnd},
                                              {u"比赛开始"_s, c.times.competitionStart},
                                              {u"比赛结束"_s, c.times.competitionEnd},
                                              {u"比赛状态"_s, c.stale}});
    }
    const QList<EventRow> rows = EventActions::readEventRows();
    ASSERT_EQ(rows.size(), std::size(cases));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(rows[i], (EventRow{c.name, c.times, c.expected, false}));
        // A phase found is stored; an undetermined one leaves the stored value.
        EXPECT_EQ(EventStore::readEventField(c.name, u"比赛状态"_s),
                  c.expected.isEmpty() ? c.stale : c.expected);
    }
}

TEST_F(EventActionsTest, ReadEventRowsCreatesAMissingDataFolderAndRewritesOnlyChangedPhases)
{
    ASSERT_FALSE(QFileInfo::exists(program.dataPath()));
    EXPECT_TRUE(EventActions::readEventRows().isEmpty());
    EXPECT_TRUE(QFileInfo(program.dataPath()).isDir());

    EventStore::writeEventFields(
        u"已结束"_s, {{u"比赛结束"_s, u"2026年01月01日 10:00"_s}, {u"比赛状态"_s, u"比赛已结束"_s}});
    EventStore::writeEventFields(
        u"已开始"_s, {{u"比赛开始"_s, u"2026年03月01日 10:00"_s}, {u"比赛结束"_s, u"2026年04月01日"_s}});
    int writes = 0;
    setAtomicWriteHookForTesting([&](const QString&) { ++writes; });
    const QList<EventRow> rows = EventActions::readEventRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].status, u"比赛已结束"_s);
    EXPECT_EQ(rows[1].status, u"比赛进行中"_s);
    // Only the event whose stored phase was not right is written (the calendar file was made by the
    // first fill and follows the actions, not the fills); a second fill writes nothing.
    EXPECT_EQ(writes, 1);
    EventActions::readEventRows();
    EXPECT_EQ(writes, 1);
    setAtomicWriteHookForTesting(nullptr);
}

TEST_F(EventActionsTest, CopyWritesTheCalendarTextsInItsOrderWithTheStatusOfTheTable)
{
    struct Case
    {
        QString status;
        QString stored; // "" = no 比赛状态 key
    };
    const Case cases[] = {{u"报名未开始"_s, u"报名未开始"_s}, {u"报名进行中"_s, u"报名进行中"_s},
                          {u"报名已结束"_s, u"报名已结束"_s}, {u"比赛进行中"_s, u"比赛进行中"_s},
                          {u"比赛已结束"_s, u"比赛已结束"_s}, {QString(), QString()},
                          {u"oncoming"_s, QString()}};
    int index = 0;
    for (const Case& c : cases) {
        const QString name = u"赛事%1"_s.arg(index++);
        SCOPED_TRACE(name.toStdString());
        const CompetitionSheet competition{name,
                                           u"https://ctf.example/[报名开始]"_s,
                                           u"团队赛"_s,
                                           u"2026-03-01 09:00"_s,
                                           u"2026年03月20日 18:00"_s,
                                           u"2026/4/1"_s,
                                           QString(),
                                           u"第一行\n第二行"_s};
        ASSERT_TRUE(EventActions::copyCalendarCompetition(competition, c.status).ok);
        QStringList expectedKeys{u"报名开始"_s, u"报名截止"_s, u"比赛开始"_s, u"比赛结束"_s,
                                 u"比赛链接"_s, u"比赛类型"_s, u"其他说明"_s};
        if (!c.stored.isEmpty())
            expectedKeys << u"比赛状态"_s;
        EXPECT_EQ(keysOf(EventStore::profilePath(), name), expectedKeys);
        EXPECT_EQ(EventStore::readEventField(name, u"比赛状态"_s), c.stored);
        // The calendar's texts are stored unchanged (a line break, which a profile line cannot hold, as
        // a blank) and the sheet carries them as they are.
        EXPECT_EQ(EventStore::readEventField(name, u"报名开始"_s), u"2026-03-01 09:00"_s);
        EXPECT_EQ(EventStore::readEventField(name, u"其他说明"_s), u"第一行 第二行"_s);
        EXPECT_EQ(EventStore::readEventSheet(name), competitionSheetText(competition));
    }
}

TEST_F(EventActionsTest, CopyOverAnExistingEventOverwritesItKeyByKey)
{
    ASSERT_TRUE(EventActions::saveEditedEvent(typed(u"强网杯"_s)).ok);
    EventStore::writeEventField(u"强网杯"_s, u"手写的键"_s, u"保留"_s);
    const CompetitionSheet competition{
        u"强网杯"_s,           u"https://new.example/"_s, u"新类型"_s,           u"2026-05-01 09:00"_s,
        u"2026-05-02 09:00"_s, u"2026-05-03 09:00"_s,     u"2026-05-04 09:00"_s, u"新说明"_s};
    ASSERT_TRUE(EventActions::copyCalendarCompetition(competition, u"9"_s).ok);
    // Same keys in the same places, new values; the status is left as it was for an unknown code.
    EXPECT_EQ(keysOf(EventStore::profilePath(), u"强网杯"_s),
              (QStringList{u"报名开始"_s, u"报名截止"_s, u"比赛开始"_s, u"比赛结束"_s, u"比赛状态"_s,
                           u"比赛链接"_s, u"比赛类型"_s, u"其他说明"_s, u"手写的键"_s}));
    const PersonalEvent stored = EventStore::readEvent(u"强网杯"_s);
    EXPECT_EQ(stored.比赛链接, u"https://new.example/"_s);
    EXPECT_EQ(stored.times.registrationStart, u"2026-05-01 09:00"_s);
    EXPECT_EQ(stored.比赛状态, u"报名进行中"_s);
    EXPECT_EQ(EventStore::listEvents(), QStringList{u"强网杯"_s});
}

TEST(SheetValues, ReadsEachValueUpToItsLineEndAndTheNotesAfterTheirLastLabel)
{
    const CompetitionSheet values = EventActions::sheetValues(
        u"比赛名称：强网杯\r\n比赛链接：https://x\r\n比赛类型：线上\r\n报名开始：2026年03月01日09时00分\r\n"
        u"报名截止：第一段\n第二段\r\n比赛开始：\r\n比赛结束：2026年04月02日21时00分\r\n"
        u"其他说明：前面 其他说明：真正的说明\r\n含换行"_s);
    EXPECT_EQ(values, (CompetitionSheet{u"强网杯"_s, u"https://x"_s, u"线上"_s, u"2026年03月01日09时00分"_s,
                                        u"第一段\n第二段"_s, QString(), u"2026年04月02日21时00分"_s,
                                        u"真正的说明\r\n含换行"_s}));
    EXPECT_EQ(EventActions::sheetValues(QString()), CompetitionSheet{});
}

TEST(ReminderTimeText, GivesTheCanonicalFormThatTheTimersReadOrNothing)
{
    struct Case
    {
        QString stored;
        QString expected;
    };
    const Case cases[] = {
        {u"2026年03月01日 09:00"_s, u"2026年03月01日09时00分"_s},   // the editor's form
        {u"2026年3月1日 9：05"_s, u"2026年03月01日09时05分"_s},     // full-width colon
        {u"2026年03月01日09时00分"_s, u"2026年03月01日09时00分"_s}, // already canonical
        {u"2026-03-01 18:45"_s, u"2026年03月01日18时45分"_s},       // the calendar's forms
        {u"2026/8/1"_s, u"2026年08月01日00时00分"_s},
        {u"2026年8月1日"_s, u"2026年08月01日00时00分"_s},
        {u"未填写"_s, QString()},
        {QString(), QString()},
        {u"待定"_s, QString()},
        {u"2026年02月30日 09:00"_s, QString()},
    };
    for (const Case& c : cases) {
        const QString text = ReminderList::reminderTimeText(c.stored);
        EXPECT_EQ(text, c.expected) << c.stored.toStdString();
        if (!text.isEmpty()) { // the timers read it without normalising it
            EXPECT_NE(DateTimeText(text), unreadableDateTime()) << text.toStdString();
        }
    }
}

TEST_F(EventActionsTest, ReminderSwitchAddsAndRemovesTheSectionKeepingHandWrittenLines)
{
    ASSERT_TRUE(EventActions::saveEditedEvent(typed(u"强网杯"_s)).ok);
    // A reminder list written by hand on Windows: GBK, CR LF, comments, blanks around "=", another
    // event and a key of its own.
    const QByteArray handWritten =
        CodePage::fromUnicode(u"; 我的提醒\r\n[手写赛事]\r\n报名开始 = 2026-06-01 09:00\r\n"
                              u"备注=自己写的\r\n"_s);
    writeBytes(ReminderList::profilePath(), handWritten);

    EXPECT_EQ(EventActions::toggleReminder(u"强网杯"_s), EventActions::ReminderChange::Added);
    EXPECT_TRUE(ReminderList::contains(u"强网杯"_s));
    EXPECT_EQ(readFileBytes(ReminderList::profilePath()),
              handWritten + CodePage::fromUnicode(u"[强网杯]\r\n报名开始=2026年03月01日09时00分\r\n"
                                                  u"报名截止=2026年03月20日18时00分\r\n"
                                                  u"比赛开始=2026年04月01日09时00分\r\n"
                                                  u"比赛结束=2026年04月02日21时00分\r\n"_s));

    // Names match without regard to letter case, as the events' do.
    ASSERT_TRUE(EventActions::saveEditedEvent(typed(u"HackTheBox"_s)).ok);
    EXPECT_EQ(EventActions::toggleReminder(u"HackTheBox"_s), EventActions::ReminderChange::Added);
    EXPECT_TRUE(ReminderList::contains(u"hackthebox"_s));
    EXPECT_EQ(EventActions::toggleReminder(u"hackTHEbox"_s), EventActions::ReminderChange::Removed);

    EXPECT_EQ(EventActions::toggleReminder(u"强网杯"_s), EventActions::ReminderChange::Removed);
    EXPECT_EQ(readFileBytes(ReminderList::profilePath()), handWritten);
    EXPECT_EQ(ReminderList::names(), QStringList{u"手写赛事"_s});
}

TEST_F(EventActionsTest, SavingOrCopyingAListedEventUpdatesItsTimesAndDeletingRemovesItsSection)
{
    ASSERT_TRUE(EventActions::saveEditedEvent(typed(u"强网杯"_s)).ok);
    ASSERT_TRUE(EventActions::saveEditedEvent(typed(u"不提醒"_s)).ok);
    ASSERT_EQ(EventActions::toggleReminder(u"强网杯"_s), EventActions::ReminderChange::Added);
    ProfileFile reminders(ReminderList::profilePath());
    ASSERT_TRUE(reminders.writeValue(u"强网杯"_s, u"备注"_s, u"手写"_s));

    EditorFields changed = typed(u"强网杯"_s);
    changed.times.registrationStart = u"2026年05月01日 10:30"_s;
    changed.times.competitionEnd = QString();
    ASSERT_TRUE(EventActions::saveEditedEvent(changed).ok);
    EXPECT_EQ(reminders.readValue(u"强网杯"_s, u"报名开始"_s), u"2026年05月01日10时30分"_s);
    // A time the event no longer names leaves the list's own value alone: the user may have written it.
    EXPECT_EQ(reminders.readValue(u"强网杯"_s, u"比赛结束"_s), u"2026年04月02日21时00分"_s);
    EXPECT_EQ(reminders.readValue(u"强网杯"_s, u"备注"_s), u"手写"_s);

    const CompetitionSheet copied{u"强网杯"_s, {}, u"t"_s, u"2026-07-01 08:00"_s, u"2026/7/2"_s, {}, {}, {}};
    ASSERT_TRUE(EventActions::copyCalendarCompetition(copied, u"0"_s).ok);
    EXPECT_EQ(reminders.readValue(u"强网杯"_s, u"报名开始"_s), u"2026年07月01日08时00分"_s);
    EXPECT_EQ(reminders.readValue(u"强网杯"_s, u"报名截止"_s), u"2026年07月02日00时00分"_s);

    // An event that is not in the list stays out of it.
    EXPECT_EQ(ReminderList::names(), QStringList{u"强网杯"_s});

    ASSERT_TRUE(EventActions::deleteEvent(u"强网杯"_s));
    EXPECT_EQ(ReminderList::names(), QStringList());
    EXPECT_EQ(EventStore::listEvents(), QStringList{u"不提醒"_s});
    EXPECT_FALSE(QFile::exists(sheetPath(u"强网杯"_s)));
}

// Every file of Data, by its path below Data.
QMap<QString, QByteArray> dataFiles(const QString& dataPath)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(dataPath, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(dataPath).relativeFilePath(path), readFileBytes(path));
    }
    return files;
}

// Makes the atomic write number `failing` (counted from 1) fail: its temporary file goes before the
// rename. Counts every write.
class FailingWrite
{
public:
    explicit FailingWrite(int failing)
    {
        setAtomicWriteHookForTesting([this, failing](const QString& temporaryPath) {
            if (++m_writes == failing)
                QFile::remove(temporaryPath);
        });
    }
    ~FailingWrite() { setAtomicWriteHookForTesting(nullptr); }
    int writes() const { return m_writes; }

private:
    int m_writes = 0;
};

// A listed event with a line of its own in the reminder list, renamed in the editor.
class RenameTest : public EventActionsTest
{
protected:
    void SetUp() override
    {
        EventActionsTest::SetUp();
        ASSERT_TRUE(EventActions::saveEditedEvent(typed(u"A"_s)).ok);
        ASSERT_TRUE(EventActions::saveEditedEvent(typed(u"其他"_s)).ok);
        ASSERT_EQ(EventActions::toggleReminder(u"A"_s), EventActions::ReminderChange::Added);
        ASSERT_TRUE(ProfileFile(ReminderList::profilePath()).writeValue(u"A"_s, u"备注"_s, u"手写"_s));
    }
};

TEST_F(RenameTest, RenameMovesSectionSheetAndReminderEntry)
{
    EditorFields renamed = typed(u"A (team)"_s);
    renamed.type = u"线下赛"_s;
    ASSERT_TRUE(EventActions::saveEditedEvent(renamed, u"A"_s).ok);

    EXPECT_EQ(EventStore::listEvents(), (QStringList{u"其他"_s, u"A (team)"_s}));
    EXPECT_EQ(EventStore::readEvent(u"A (team)"_s).比赛类型, u"线下赛"_s);
    EXPECT_FALSE(QFile::exists(sheetPath(u"A"_s)));
    EXPECT_TRUE(EventStore::readEventSheet(u"A (team)"_s).startsWith(u"比赛名称：A (team)\r\n"_s));
    EXPECT_EQ(ReminderList::names(), QStringList{u"A (team)"_s});
    ProfileFile reminders(ReminderList::profilePath());
    EXPECT_EQ(reminders.readValue(u"A (team)"_s, u"备注"_s), u"手写"_s);
    EXPECT_EQ(reminders.readValue(u"A (team)"_s, u"报名截止"_s), u"2026年03月20日18时00分"_s);
    // The export and the reminder list see one event.
    EXPECT_EQ(EventStore::readAllEvents().size(), 2);
}

TEST_F(RenameTest, ANameDifferingOnlyInCaseIsTheSameEventRewrittenInPlace)
{
    EditorFields renamed = typed(u"a"_s);
    renamed.notes = u"新的说明"_s;
    ASSERT_TRUE(EventActions::saveEditedEvent(renamed, u"A"_s).ok);
    EXPECT_EQ(EventStore::listEvents(), (QStringList{u"A"_s, u"其他"_s}));
    EXPECT_EQ(EventStore::readEvent(u"A"_s).其他说明, u"新的说明"_s);
    EXPECT_TRUE(QFile::exists(sheetPath(u"A"_s)));
    EXPECT_EQ(ReminderList::names(), QStringList{u"A"_s});
}

// Whichever write of a rename fails, the save reports it and every file of Data is as it was: the old
// event stays whole and no part of the new one is left.
TEST_F(RenameTest, AFailedWriteLeavesTheOldEventWhole)
{
    const QMap<QString, QByteArray> before = dataFiles(program.dataPath());
    int writesOfARename = 0;
    for (int failing = 1;; ++failing) {
        SCOPED_TRACE(failing);
        FailingWrite failure(failing);
        const ActionOutcome outcome = EventActions::saveEditedEvent(typed(u"A (team)"_s), u"A"_s);
        if (outcome.ok) {
            writesOfARename = failure.writes();
            break;
        }
        EXPECT_EQ(outcome.error, u"赛事保存失败！"_s);
        EXPECT_EQ(dataFiles(program.dataPath()), before);
        ASSERT_LT(failing, 10);
    }
    // The sheet, the reminder list and grss.ini: each of the three was made to fail once. The fourth
    // write, of the calendar file, failed too without failing the save.
    EXPECT_EQ(writesOfARename, 4);
    EXPECT_EQ(EventStore::listEvents(), (QStringList{u"其他"_s, u"A (team)"_s}));
}

TEST_F(EventActionsTest, ADeleteReportsWhatBecameOfTheEventItself)
{
    ASSERT_TRUE(EventActions::saveEditedEvent(typed(u"甲"_s)).ok);
    ASSERT_EQ(EventActions::toggleReminder(u"甲"_s), EventActions::ReminderChange::Added);
    {
        // grss.ini is rewritten first, then the reminder list: only the latter fails. The calendar file
        // follows.
        FailingWrite failure(2);
        EXPECT_TRUE(EventActions::deleteEvent(u"甲"_s));
        EXPECT_EQ(failure.writes(), 3);
    }
    EXPECT_TRUE(EventStore::listEvents().isEmpty());
    EXPECT_FALSE(QFile::exists(sheetPath(u"甲"_s)));

    ASSERT_TRUE(EventActions::saveEditedEvent(typed(u"乙"_s)).ok);
    FailingWrite failure(1);
    EXPECT_FALSE(EventActions::deleteEvent(u"乙"_s));
}

// "K" (the Kelvin sign) and "k" are one name: saving, copying, the reminder switch and deleting all
// find the one stored event, whose section and sheet keep the stored name.
TEST_F(EventActionsTest, NamesThatFoldToOneAreOneEventEverywhere)
{
    const QString kelvin = u"\u212A"_s;
    ASSERT_TRUE(EventActions::saveEditedEvent(typed(u"k"_s)).ok);
    EditorFields again = typed(kelvin);
    again.type = u"线下赛"_s;
    ASSERT_TRUE(EventActions::saveEditedEvent(again).ok);
    const CompetitionSheet copied{kelvin, {}, u"日历"_s, {u"2026-07-01 08:00"_s, {}, {}, {}}, {}};
    ASSERT_TRUE(EventActions::copyCalendarCompetition(copied, QString()).ok);

    EXPECT_EQ(EventStore::listEvents(), QStringList{u"k"_s});
    EXPECT_EQ(EventStore::readEvent(kelvin).比赛类型, u"日历"_s);
    EXPECT_EQ(QDir(EventStore::sheetDirectory()).entryList(QDir::Files), QStringList{u"k.txt"_s});
    EXPECT_TRUE(EventStore::readEventSheet(u"k"_s).startsWith(u"比赛名称：k\r\n"_s));
    EXPECT_EQ(EventActions::readEventRows().size(), 1);

    EXPECT_EQ(EventActions::toggleReminder(kelvin), EventActions::ReminderChange::Added);
    EXPECT_EQ(ReminderList::names(), QStringList{u"k"_s});
    EXPECT_TRUE(EventActions::readEventRows().first().reminded);

    EXPECT_TRUE(EventActions::deleteEvent(kelvin));
    EXPECT_TRUE(EventStore::listEvents().isEmpty());
    EXPECT_TRUE(ReminderList::names().isEmpty());
    EXPECT_TRUE(QDir(EventStore::sheetDirectory()).entryList(QDir::Files).isEmpty());
}

// A registration deadline in each form a calendar copy or a user can store: the list's phase, the stored
// phase the home page counts, the sheet, the export and the reminder list all read the same time.
TEST_F(EventActionsTest, EveryStoredFormOfATimeMeansTheSameEverywhere)
{
    const QString forms[] = {u"2026年03月20日 18:00"_s,
                             u"2026年03月20日 18：00"_s,
                             u"2026-03-20 18:00"_s,
                             u"2026/03/20 18:00"_s,
                             u"2026/3/20 18:00"_s,
                             u"2026年03月20日18时00分"_s,
                             u"２０２６－０３－２０　１８：００"_s};
    const QDateTime deadline(QDate(2026, 3, 20), QTime(18, 0));
    int index = 0;
    for (const QString& form : forms) {
        SCOPED_TRACE(form.toStdString());
        const QString name = u"赛事%1"_s.arg(++index);
        const CompetitionSheet copied{name, {}, u"线上"_s, {u"2026-03-01 09:00"_s, form, {}, {}}, {}};
        ASSERT_TRUE(EventActions::copyCalendarCompetition(copied, u"2"_s).ok);
        EditorFields edited = typed(name + u"（编辑）"_s);
        edited.times.registrationEnd = form;
        ASSERT_TRUE(EventActions::saveEditedEvent(edited).ok);
        ASSERT_EQ(EventActions::toggleReminder(edited.name), EventActions::ReminderChange::Added);

        const PersonalEvent stored = EventStore::readEvent(edited.name);
        EXPECT_EQ(stored.比赛状态, u"报名进行中"_s);
        EXPECT_EQ(stored.times.normalised().registrationEnd, u"2026年03月20日18时00分"_s);
        EXPECT_EQ(EventActions::sheetValues(EventStore::readEventSheet(edited.name)).times.registrationEnd,
                  u"2026年03月20日18时00分"_s);
        EXPECT_EQ(ProfileFile(ReminderList::profilePath()).readValue(edited.name, u"报名截止"_s),
                  u"2026年03月20日18时00分"_s);
        EXPECT_EQ(stored.times.moments()[1], deadline);
        EXPECT_EQ(EventStore::readEvent(name).times.moments()[1], deadline);
    }
    const QList<EventRow> rows = EventActions::readEventRows();
    ASSERT_EQ(rows.size(), 2 * qsizetype(std::size(forms)));
    for (const EventRow& row : rows)
        EXPECT_EQ(row.status, u"报名进行中"_s) << row.name.toStdString();
    // The calendar's own status "2" (报名已结束) was stale: the list fill stored the phase of now.
    EXPECT_EQ(EventStore::countEventStatuses(), (QHash<QString, int>{{u"报名进行中"_s, int(rows.size())}}));
    QList<CalendarExport::Event> exported;
    for (const PersonalEvent& event : EventStore::readAllEvents())
        exported.append({event.name, event.比赛类型, event.比赛链接, event.其他说明, event.times});
    // Two registration marks for every event, a competition for the edited ones; every deadline mark
    // starts at the deadline.
    EXPECT_EQ(CalendarExport::windowCount(exported), 5 * qsizetype(std::size(forms)));
    const QByteArray deadlineStart =
        "DTSTART:" + deadline.toUTC().toString(u"yyyyMMdd'T'HHmmss'Z'"_s).toLatin1();
    EXPECT_EQ(CalendarExport::calendarText(exported, fixedNow).count(deadlineStart),
              2 * qsizetype(std::size(forms)));
}
} // namespace
