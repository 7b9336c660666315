/*
 * Tests for the event store: the grss.ini profile, which holds one section per event, and the
 * sheet files under Data/grss, one per event. Each test gets a fresh TempProgramDirectory whose
 * Data folder SetUp creates. Tests call EventStore's static functions and check the results in two
 * ways: by reading back through the store, and by comparing raw file bytes, which CodePage turns
 * into and out of code-page text. The helpers plant raw files, list every file below a folder and
 * build one fully filled event.
 */
#include "common/AppPaths.h"
#include "common/CodePage.h"
#include "common/DataFiles.h"
#include "core/personal/EventStore.h"
#include "tests/common/IsolatedRun.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// Makes the parent folders first, so a file can be planted under folders that do not exist yet,
// such as grss/a/b.txt. A failed ASSERT here returns from this helper only, not from the calling
// test.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every file below a directory, relative to it.
QStringList filesBelow(const QString& root)
{
    QStringList files;
    // Hidden and System are included so dot files and stray temporary files show up in the
    // listing, and Subdirectories reaches nested decoys such as grss/a/b.txt.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(root).relativeFilePath(it.next()));
    // Sorting makes the list independent of iteration order, so whole lists can be compared with
    // EXPECT_EQ.
    files.sort();
    return files;
}

// Every field is filled. The times mix zero-padded and unpadded forms (9月1日9时05分) and leave the
// competition end empty, so saving shows that an empty value is written as it is.
PersonalEvent sampleEvent()
{
    PersonalEvent event;
    event.name = QStringLiteral("强网杯 2024");
    event.比赛链接 = QStringLiteral("https://example.org/qwb");
    event.比赛类型 = QStringLiteral("线上赛");
    event.times.registrationStart = QStringLiteral("2024年08月01日18时45分");
    event.times.registrationEnd = QStringLiteral("2024年08月20日00时00分");
    event.times.competitionStart = QStringLiteral("2024年9月1日9时05分");
    event.times.competitionEnd = QString();
    event.其他说明 = QStringLiteral("组队参赛，3人一队");
    event.比赛状态 = QStringLiteral("报名进行中");
    return event;
}

class EventStoreTest : public ::testing::Test
{
protected:
    // Data exists at the start of each test but grss.ini does not, so every test begins with no
    // events. One test removes Data itself.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(program.dataPath())); }
    TempProgramDirectory program;
};
} // namespace

// An absent profile and absent sheets read as empty, and reading alone never creates grss.ini.
TEST_F(EventStoreTest, MissingFilesReadAsNoEvents)
{
    EXPECT_TRUE(EventStore::listEvents().isEmpty());
    EXPECT_EQ(EventStore::readEventField(QStringLiteral("强网杯"), EventKeys::报名开始), QString());
    EXPECT_EQ(EventStore::readEventSheet(QStringLiteral("强网杯")), QString());
    EXPECT_FALSE(QFile::exists(program.dataPath(QStringLiteral("grss.ini"))));
}

// The list follows the order of first writes: 乙 stays first even though it is written again after
// 甲. A missing key, a missing event and a key never set in an existing section all read as empty.
TEST_F(EventStoreTest, EventsListInOrderOfFirstWriteAndMissingKeysReadEmpty)
{
    EventStore::writeEventField(QStringLiteral("乙"), EventKeys::比赛链接, QStringLiteral("https://b"));
    EventStore::writeEventField(QStringLiteral("甲"), EventKeys::比赛类型, QStringLiteral("线下赛"));
    EventStore::writeEventField(QStringLiteral("乙"), EventKeys::比赛状态, QString());

    EXPECT_EQ(EventStore::listEvents(), QStringList({QStringLiteral("乙"), QStringLiteral("甲")}));
    EXPECT_EQ(EventStore::readEventField(QStringLiteral("乙"), EventKeys::比赛链接),
              QStringLiteral("https://b"));
    EXPECT_EQ(EventStore::readEventField(QStringLiteral("乙"), EventKeys::报名开始), QString());
    EXPECT_EQ(EventStore::readEventField(QStringLiteral("甲"), EventKeys::比赛链接), QString());
    EXPECT_EQ(EventStore::readEventField(QStringLiteral("丙"), EventKeys::比赛链接), QString());
    // An empty value is stored, not dropped.
    const QString ini = CodePage::toUnicode(readFileBytes(program.dataPath(QStringLiteral("grss.ini"))));
    EXPECT_TRUE(ini.contains(QStringLiteral("比赛状态=")));
}

// The expected bytes fix the saved layout: a section header, then the eight keys in a fixed order
// (报名开始, 报名截止, 比赛开始, 比赛结束, 比赛状态, 比赛链接, 比赛类型, 其他说明), each line ending in CRLF, with the empty 比赛结束
// still written.
TEST_F(EventStoreTest, SaveWritesTheEightKeysInEditorOrderAsGbkWithCrLf)
{
    const PersonalEvent event = sampleEvent();
    ASSERT_TRUE(EventStore::saveEvent(event));

    const QByteArray expected = CodePage::fromUnicode(QStringLiteral(
        "[强网杯 2024]\r\n报名开始=2024年08月01日18时45分\r\n报名截止=2024年08月20日00时00分\r\n"
        "比赛开始=2024年9月1日9时05分\r\n比赛结束=\r\n比赛状态=报名进行中\r\n"
        "比赛链接=https://example.org/qwb\r\n比赛类型=线上赛\r\n其他说明=组队参赛，3人一队\r\n"));
    EXPECT_EQ(readFileBytes(program.dataPath(QStringLiteral("grss.ini"))), expected);

    // Reading the event back gives each field unchanged, the times included.
    const PersonalEvent back = EventStore::readEvent(event.name);
    EXPECT_EQ(back.name, event.name);
    EXPECT_EQ(back.比赛类型, event.比赛类型);
    EXPECT_EQ(back.比赛链接, event.比赛链接);
    EXPECT_EQ(back.其他说明, event.其他说明);
    EXPECT_EQ(back.times.registrationStart, event.times.registrationStart);
    EXPECT_EQ(back.times.registrationEnd, event.times.registrationEnd);
    EXPECT_EQ(back.times.competitionStart, event.times.competitionStart);
    EXPECT_EQ(back.times.competitionEnd, event.times.competitionEnd);
    EXPECT_EQ(back.比赛状态, event.比赛状态);
}

// The second call rewrites 比赛链接 where it already stands, as the second line with 4, and appends
// the new 其他说明 at the end.
TEST_F(EventStoreTest, FieldsAreWrittenInTheGivenOrderAndRewrittenKeysKeepTheirPlace)
{
    const QString name = QStringLiteral("网鼎杯");
    EventStore::writeEventFields(name, {{EventKeys::报名开始, QStringLiteral("1")},
                                        {EventKeys::比赛链接, QStringLiteral("2")},
                                        {EventKeys::比赛状态, QStringLiteral("3")}});
    EventStore::writeEventFields(
        name, {{EventKeys::比赛链接, QStringLiteral("4")}, {EventKeys::其他说明, QStringLiteral("5")}});
    EXPECT_EQ(readFileBytes(program.dataPath(QStringLiteral("grss.ini"))),
              CodePage::fromUnicode(
                  QStringLiteral("[网鼎杯]\r\n报名开始=1\r\n比赛链接=4\r\n比赛状态=3\r\n其他说明=5\r\n")));
}

// Data is removed twice, because the first write recreates it. This shows that both the field
// write and the sheet write build the missing path themselves.
TEST_F(EventStoreTest, WritingCreatesAMissingDataDirectory)
{
    ASSERT_TRUE(QDir(program.dataPath()).removeRecursively());
    EXPECT_TRUE(EventStore::writeEventField(QStringLiteral("甲"), EventKeys::比赛类型, QStringLiteral("x")));
    EXPECT_EQ(EventStore::readEventField(QStringLiteral("甲"), EventKeys::比赛类型), QStringLiteral("x"));

    ASSERT_TRUE(QDir(program.dataPath()).removeRecursively());
    EXPECT_TRUE(EventStore::writeEventSheet(QStringLiteral("甲"), QStringLiteral("text")));
    EXPECT_EQ(EventStore::readEventSheet(QStringLiteral("甲")), QStringLiteral("text"));
}

// Removal is tried on an event with a sheet, on one without a sheet and on a name never stored.
// Only the named events go; 留下 keeps both its section and its sheet.
TEST_F(EventStoreTest, RemoveDeletesSectionAndSheetAndToleratesMissingOnes)
{
    EventStore::saveEvent(sampleEvent());
    EventStore::writeEventField(QStringLiteral("无详情"), EventKeys::比赛类型, QStringLiteral("x"));
    EventStore::writeEventField(QStringLiteral("留下"), EventKeys::比赛类型, QStringLiteral("y"));
    EventStore::writeEventSheet(sampleEvent().name, QStringLiteral("sheet"));
    EventStore::writeEventSheet(QStringLiteral("留下"), QStringLiteral("kept"));

    EventStore::removeEvent(sampleEvent().name);
    EventStore::removeEvent(QStringLiteral("无详情")); // it has no sheet
    EventStore::removeEvent(QStringLiteral("从未有过"));

    EXPECT_EQ(EventStore::listEvents(), QStringList({QStringLiteral("留下")}));
    EXPECT_EQ(EventStore::readEventField(sampleEvent().name, EventKeys::比赛类型), QString());
    // A sheet lives at Data/grss/<name>.txt.
    EXPECT_FALSE(QFile::exists(program.dataPath(QStringLiteral("grss/强网杯 2024.txt"))));
    EXPECT_EQ(EventStore::readEventSheet(QStringLiteral("留下")), QStringLiteral("kept"));
}

// Case is folded. The first spelling, XCTF 2024, keeps its place in the list and gives the sheet's
// file name, while the later write's value B and its sheet text replace the earlier ones. Removing
// under a third spelling removes both.
TEST_F(EventStoreTest, NamesDifferingInCaseShareOneSectionAndOneSheet)
{
    EventStore::writeEventField(QStringLiteral("XCTF 2024"), EventKeys::比赛类型, QStringLiteral("A"));
    EventStore::writeEventField(QStringLiteral("xctf 2024"), EventKeys::比赛类型, QStringLiteral("B"));
    EventStore::writeEventSheet(QStringLiteral("XCTF 2024"), QStringLiteral("first"));
    EventStore::writeEventSheet(QStringLiteral("xctf 2024"), QStringLiteral("second"));

    EXPECT_EQ(EventStore::listEvents(), QStringList({QStringLiteral("XCTF 2024")}));
    EXPECT_EQ(EventStore::readEventField(QStringLiteral("Xctf 2024"), EventKeys::比赛类型),
              QStringLiteral("B"));
    EXPECT_EQ(filesBelow(program.dataPath(QStringLiteral("grss"))),
              QStringList({QStringLiteral("XCTF 2024.txt")}));
    EXPECT_EQ(EventStore::readEventSheet(QStringLiteral("XCTF 2024")), QStringLiteral("second"));

    EventStore::removeEvent(QStringLiteral("xCTF 2024"));
    EXPECT_TRUE(EventStore::listEvents().isEmpty());
    EXPECT_TRUE(filesBelow(program.dataPath(QStringLiteral("grss"))).isEmpty());
}

// Blanks at the ends are trimmed for the sheet as for the section, so the listed name, 鹏城杯, finds
// the sheet.
TEST_F(EventStoreTest, SurroundingBlanksOfANameAreIgnoredLikeInTheSectionName)
{
    EventStore::writeEventField(QStringLiteral("  鹏城杯 "), EventKeys::比赛类型, QStringLiteral("x"));
    EventStore::writeEventSheet(QStringLiteral("  鹏城杯 "), QStringLiteral("sheet"));
    ASSERT_EQ(EventStore::listEvents(), QStringList({QStringLiteral("鹏城杯")}));
    EXPECT_EQ(EventStore::readEventSheet(EventStore::listEvents().first()), QStringLiteral("sheet"));
}

// Names that cannot be file names: each still gets its section, but no sheet is written, nothing
// outside Data/grss is touched, and reading its sheet never reaches a file elsewhere.
class InvalidEventNameTest : public EventStoreTest, public ::testing::WithParamInterface<const char16_t*>
{
};

// Each parameter is a name that must never become a path; GetParam() gives the raw UTF-16 literal.
TEST_P(InvalidEventNameTest, GetsNoSheetAndCannotEscape)
{
    const QString name = QString::fromUtf16(GetParam());
    EXPECT_FALSE(EventStore::isValidEventName(name));

    // Decoys where an unchecked name would lead.
    writeBytes(program.dataPath(QStringLiteral("x.txt")), "decoy");
    writeBytes(program.dataPath(QStringLiteral("grss/a/b.txt")), "decoy");
    writeBytes(program.path() + QStringLiteral("/x.txt"), "decoy");
    // This snapshot of the whole tree lets the check after the calls catch a file created or
    // deleted anywhere.
    const QStringList before = filesBelow(program.path());

    // Writing the sheet is refused and reported false, reading it gives empty, and removal runs
    // without touching any decoy.
    EXPECT_FALSE(EventStore::writeEventSheet(name, QStringLiteral("sheet")));
    EXPECT_EQ(EventStore::readEventSheet(name), QString());
    EventStore::removeEvent(name);
    PersonalEvent event;
    event.name = name;
    event.比赛类型 = QStringLiteral("线上赛");
    EXPECT_FALSE(EventStore::saveEvent(event)); // the editor's save writes no section either
    EXPECT_EQ(filesBelow(program.path()), before);
    EXPECT_EQ(readFileBytes(program.dataPath(QStringLiteral("x.txt"))), QByteArray("decoy"));
    EXPECT_EQ(readFileBytes(program.dataPath(QStringLiteral("grss/a/b.txt"))), QByteArray("decoy"));
    EXPECT_EQ(readFileBytes(program.path() + QStringLiteral("/x.txt")), QByteArray("decoy"));
}

// The names are: empty and blank names, dot names, path separators, the characters Windows forbids
// in file names, tab, the control characters 0x01 and 0x7f, and the Unicode line breaks U+0085,
// U+2028 and U+2029. The 0x01 and 0x7f literals are split because b is a hex digit: written as one
// literal, \x01b would be read as a single escape.
INSTANTIATE_TEST_SUITE_P(Names, InvalidEventNameTest,
                         ::testing::Values(u"", u"   ", u".", u"..", u" .. ", u"../x", u"../../x", u"a/b",
                                           u"a:b", u"a\\b", u"a*b", u"a?b", u"a\"b", u"a<b", u"a>b", u"a|b",
                                           u"a\tb",
                                           u"a\x01"
                                           "b",
                                           u"a\x7f"
                                           "b",
                                           u"a\u0085b", u"a\u2028b", u"a\u2029b"));

// The limit is counted in bytes, not characters. 252 x is 252 bytes and is refused. 赛 takes three
// UTF-8 bytes, so 85 of them make 255 bytes and are refused, while 83 make 249 and are accepted.
// CR, LF and CRLF inside a name are all refused.
TEST_F(EventStoreTest, InvalidNameWithLineBreaksOrTooLongIsRefused)
{
    for (const QString& name : {QStringLiteral("a\r\nb"), QStringLiteral("a\nb"), QStringLiteral("a\rb"),
                                QString(252, QChar(u'x')), QString(85, QChar(u'赛'))}) {
        // The trace names the failing case by its length, since these names print badly.
        SCOPED_TRACE(name.size());
        EXPECT_FALSE(EventStore::isValidEventName(name));
        EXPECT_FALSE(EventStore::writeEventSheet(name, QStringLiteral("sheet")));
    }
    // The longest name a file system takes: 251 bytes plus ".txt".
    EXPECT_TRUE(EventStore::isValidEventName(QString(251, QChar(u'x'))));
    EXPECT_TRUE(EventStore::isValidEventName(QString(83, QChar(u'赛'))));
}

// The profile takes any name as a section, but the sheet is refused before anything is created:
// the grss folder does not appear.
TEST_F(EventStoreTest, InvalidNameStillGetsItsSection)
{
    const QString name = QStringLiteral("a:b");
    EXPECT_TRUE(EventStore::writeEventField(name, EventKeys::比赛类型, QStringLiteral("x")));
    EXPECT_EQ(EventStore::listEvents(), QStringList({name}));
    EXPECT_FALSE(EventStore::writeEventSheet(name, QStringLiteral("sheet")));
    EXPECT_FALSE(QDir(program.dataPath(QStringLiteral("grss"))).exists());
}

// These names look like ini syntax (brackets, =, the comment marks ; and #) or carry spaces and a
// surrogate-pair emoji. Each must still round-trip through both the field and the sheet.
TEST_F(EventStoreTest, UnusualButValidNamesRoundTrip)
{
    const QStringList names = {QStringLiteral(".hidden"),        QStringLiteral("a.b."),
                               QStringLiteral("[报名开始]"),     QStringLiteral("a=b"),
                               QStringLiteral(";注释样"),        QStringLiteral("#井号"),
                               QStringLiteral("带 空格 的名字"), QStringLiteral("emoji 🚩")};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(EventStore::isValidEventName(name));
        EXPECT_TRUE(EventStore::writeEventField(name, EventKeys::比赛类型, name));
        EXPECT_TRUE(EventStore::writeEventSheet(name, name + QStringLiteral(" sheet")));
        EXPECT_EQ(EventStore::readEventField(name, EventKeys::比赛类型), name);
        EXPECT_EQ(EventStore::readEventSheet(name), name + QStringLiteral(" sheet"));
    }
    // The list matches the names in write order, so none of them was split, merged or dropped.
    EXPECT_EQ(EventStore::listEvents(), names);
}

// A value over the cap is cut to 10239 bytes. Since 'a' is one byte, 12000 characters come back as
// 10239, and a value of exactly 10239 comes back whole.
TEST_F(EventStoreTest, LongValueIsCutTo10239Bytes)
{
    const QString name = QStringLiteral("长说明");
    EventStore::writeEventField(name, EventKeys::其他说明, QString(12000, QChar(u'a')));
    EXPECT_EQ(EventStore::readEventField(name, EventKeys::其他说明), QString(10239, QChar(u'a')));
    EventStore::writeEventField(name, EventKeys::其他说明, QString(10239, QChar(u'b')));
    EXPECT_EQ(EventStore::readEventField(name, EventKeys::其他说明), QString(10239, QChar(u'b')));
}

TEST_F(EventStoreTest, SheetBytesAreGbkWithCrLfAndNoTrailingBreak)
{
    const PersonalEvent event = sampleEvent();
    // The sheet text comes from fillEventSheet and is compared byte for byte with a fixture file
    // of the expected encoding.
    ASSERT_TRUE(EventStore::writeEventSheet(event.name, EventStore::fillEventSheet(event)));
    const QByteArray expected = readFileBytes(fixturePath(QStringLiteral("events/sheet-gbk.txt")));
    // Without this guard, an empty expected value could match an empty written file and the test
    // would pass.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(readFileBytes(program.dataPath(QStringLiteral("grss/强网杯 2024.txt"))), expected);
    EXPECT_EQ(EventStore::readEventSheet(event.name), EventStore::fillEventSheet(event));
}

TEST_F(EventStoreTest, SheetIsReadUpToTheFirstZeroByte)
{
    const QString name = QStringLiteral("零字节");
    // The explicit length 4 keeps the zero byte plus the three UTF-8 bytes of 后; without a length
    // the constructor would stop at the zero. The reader must stop at the zero byte.
    writeBytes(program.dataPath(QStringLiteral("grss/零字节.txt")),
               CodePage::fromUnicode(QStringLiteral("比赛名称：前")) + QByteArray("\0后", 4));
    EXPECT_EQ(EventStore::readEventSheet(name), QStringLiteral("比赛名称：前"));
}

TEST_F(EventStoreTest, SheetIsReplacedWhole)
{
    const QString name = QStringLiteral("覆盖");
    // The second, shorter write must leave no tail of the first one's 100 x.
    EventStore::writeEventSheet(name, QString(100, QChar(u'x')));
    EventStore::writeEventSheet(name, QStringLiteral("短"));
    EXPECT_EQ(readFileBytes(program.dataPath(QStringLiteral("grss/覆盖.txt"))),
              CodePage::fromUnicode(QStringLiteral("短")));
}

// Placeholders are replaced in the order of the template's lines, each over the text built so far.
// The name's [报名开始] is filled with S later, but its [比赛名称] is not, because that placeholder was
// already done. The link's [其他说明] becomes O[比赛结束], whose [比赛结束] survives because that step came
// earlier. The last line ends without CRLF.
TEST(FillEventSheet, PlaceholdersAreReplacedInOrderOverTheTextBuiltSoFar)
{
    PersonalEvent event;
    event.name = QStringLiteral("杯[报名开始][比赛名称]");
    event.比赛链接 = QStringLiteral("L[其他说明]");
    event.比赛类型 = QStringLiteral("T[比赛链接]");
    event.times.registrationStart = QStringLiteral("S");
    event.times.registrationEnd = QStringLiteral("E[报名截止]");
    event.times.competitionStart = QStringLiteral("B[报名开始]");
    event.times.competitionEnd = QStringLiteral("F[比赛开始]");
    event.其他说明 = QStringLiteral("O[比赛结束]");

    // The name's later placeholder is filled, its own is not looked at again; an earlier one in a
    // later value survives, a later one is filled.
    EXPECT_EQ(EventStore::fillEventSheet(event),
              QStringLiteral("比赛名称：杯S[比赛名称]\r\n比赛链接：LO[比赛结束]\r\n比赛类型：T[比赛链接]\r\n"
                             "报名开始：S\r\n报名截止：E[报名截止]\r\n比赛开始：B[报名开始]\r\n"
                             "比赛结束：F[比赛开始]\r\n其他说明：O[比赛结束]"));
}

namespace {
// Turns a char16_t literal from a test parameter into a QString.
QString str(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// Names that are one name under the naming rule of the sections (white space at the ends, Unicode
// white space included, does not count) are one event: one section and one sheet. Saving one replaces
// the other's sheet only because it is the same event; removing one removes that event.
class SameNameTest : public EventStoreTest,
                     public ::testing::WithParamInterface<std::pair<const char16_t*, const char16_t*>>
{
};

// The first name is written first, so it gives both the listed name and the sheet's file name. The
// second name's values replace the first's, and removing by the second name clears everything.
TEST_P(SameNameTest, ShareOneSectionAndOneSheet)
{
    const QString first = str(GetParam().first);
    const QString second = str(GetParam().second);
    ASSERT_TRUE(EventStore::writeEventField(first, EventKeys::比赛类型, QStringLiteral("A")));
    ASSERT_TRUE(EventStore::writeEventSheet(first, QStringLiteral("first")));
    ASSERT_TRUE(EventStore::writeEventField(second, EventKeys::比赛类型, QStringLiteral("B")));
    ASSERT_TRUE(EventStore::writeEventSheet(second, QStringLiteral("second")));

    EXPECT_EQ(EventStore::listEvents(), QStringList({first}));
    EXPECT_EQ(EventStore::readEventField(first, EventKeys::比赛类型), QStringLiteral("B"));
    EXPECT_EQ(filesBelow(program.dataPath(QStringLiteral("grss"))),
              QStringList({first + QStringLiteral(".txt")}));
    EXPECT_EQ(EventStore::readEventSheet(first), QStringLiteral("second"));

    EXPECT_TRUE(EventStore::removeEvent(second));
    EXPECT_TRUE(EventStore::listEvents().isEmpty());
    EXPECT_TRUE(filesBelow(program.dataPath(QStringLiteral("grss"))).isEmpty());
}

// Each pair differs only by white space at the ends: an ideographic space, a no-break space, an em
// space and a tab. The last pair also differs in case.
INSTANTIATE_TEST_SUITE_P(Names, SameNameTest,
                         ::testing::Values(std::pair{u"ABC", u"ABC\u3000"}, std::pair{u"DEF", u"\u00A0DEF"},
                                           std::pair{u"强网杯", u"\u3000强网杯\u00A0 "},
                                           std::pair{u"GHI", u"\u2003ghi\t"}));

// White space inside a name counts: these are two events with two sheets.
TEST_F(EventStoreTest, WhiteSpaceInsideANameMakesAnotherEvent)
{
    // A plain space and an ideographic space inside a name make two events, listed in write order,
    // each with its own sheet.
    const QString one = str(u"ABC DEF");
    const QString other = str(u"ABC\u3000DEF");
    EventStore::writeEventSheet(one, QStringLiteral("1"));
    EventStore::writeEventSheet(other, QStringLiteral("2"));
    EventStore::writeEventField(one, EventKeys::比赛类型, QStringLiteral("1"));
    EventStore::writeEventField(other, EventKeys::比赛类型, QStringLiteral("2"));
    EXPECT_EQ(EventStore::listEvents(), QStringList({one, other}));
    EXPECT_EQ(EventStore::readEventSheet(one), QStringLiteral("1"));
    EXPECT_EQ(EventStore::readEventSheet(other), QStringLiteral("2"));
}

// A zero character ends no name: events whose names differ after one stay apart, and no writer of the
// store puts such a name into grss.ini.
TEST_F(EventStoreTest, NamesWithAZeroCharacterDoNotAliasEachOther)
{
    // The QChar(0) sits inside the name, so the names differ only after it.
    const QString one = QStringLiteral("ev") + QChar(0) + QStringLiteral("one");
    const QString two = QStringLiteral("ev") + QChar(0) + QStringLiteral("two");
    // The field write, the full save and the sheet write all refuse such a name, and grss.ini is
    // never created.
    EXPECT_FALSE(EventStore::writeEventField(one, EventKeys::比赛类型, QStringLiteral("x")));
    PersonalEvent event = sampleEvent();
    event.name = one;
    EXPECT_FALSE(EventStore::saveEvent(event));
    EXPECT_FALSE(EventStore::writeEventSheet(one, QStringLiteral("sheet")));
    EXPECT_FALSE(QFile::exists(EventStore::profilePath()));

    // A file that already holds such names (written by something else) reads them apart.
    static const char raw[] = "[ev\0one]\r\n比赛类型=1\r\n[ev\0two]\r\n比赛类型=2\r\n";
    // sizeof raw - 1 drops the terminating zero, and the explicit length makes fromUtf8 keep the
    // embedded zeros.
    writeBytes(EventStore::profilePath(), CodePage::fromUnicode(QString::fromUtf8(raw, sizeof raw - 1)));
    EXPECT_EQ(EventStore::listEvents(), QStringList({one, two}));
    EXPECT_EQ(EventStore::readEventField(two, EventKeys::比赛类型), QStringLiteral("2"));
    // Removing ev\0one leaves ev\0two with its value, so the two sections were never merged.
    EXPECT_TRUE(EventStore::removeEvent(one));
    EXPECT_EQ(EventStore::listEvents(), QStringList({two}));
    EXPECT_EQ(EventStore::readEventField(two, EventKeys::比赛类型), QStringLiteral("2"));
}

// Links planted in Data are not followed: a sheet that is a link is replaced by a regular file, a
// Data/grss that is a link is neither read nor written through, grss.ini as a link reads as empty and
// is replaced on the next write. Nothing outside Data changes.
TEST_F(EventStoreTest, SymbolicLinksInDataAreNotFollowed)
{
    // This folder lies outside Data. Every link below points here, and the test ends by checking
    // that it is unchanged.
    const QString outside = program.path() + QStringLiteral("/outside");
    writeBytes(outside + QStringLiteral("/link.txt"), "precious");
    writeBytes(outside + QStringLiteral("/grss.ini"),
               CodePage::fromUnicode(QStringLiteral("[秘密]\r\n比赛类型=x\r\n")));
    const QStringList outsideBefore = filesBelow(outside);

    // A sheet that is a link.
    ASSERT_TRUE(QDir().mkpath(program.dataPath(QStringLiteral("grss"))));
    // On these systems QFile::link creates a symbolic link.
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/link.txt"),
                            program.dataPath(QStringLiteral("grss/link.txt"))));
    EXPECT_EQ(EventStore::readEventSheet(QStringLiteral("link")), QString());
    // Writing through the link's name replaces the link with a regular file instead of writing to
    // its target.
    EXPECT_TRUE(EventStore::writeEventSheet(QStringLiteral("link"), QStringLiteral("sheet")));
    EXPECT_FALSE(QFileInfo(program.dataPath(QStringLiteral("grss/link.txt"))).isSymLink());
    EXPECT_EQ(EventStore::readEventSheet(QStringLiteral("link")), QStringLiteral("sheet"));

    // grss.ini that is a link.
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/grss.ini"), EventStore::profilePath()));
    EXPECT_TRUE(EventStore::listEvents().isEmpty());
    EXPECT_EQ(EventStore::readEventField(QStringLiteral("秘密"), EventKeys::比赛类型), QString());
    EXPECT_TRUE(EventStore::writeEventField(QStringLiteral("甲"), EventKeys::比赛类型, QStringLiteral("y")));
    EXPECT_FALSE(QFileInfo(EventStore::profilePath()).isSymLink());
    EXPECT_EQ(EventStore::listEvents(), QStringList({QStringLiteral("甲")}));

    // Data/grss that is a link to a folder outside.
    ASSERT_TRUE(QDir(program.dataPath(QStringLiteral("grss"))).removeRecursively());
    // Once grss itself links outside, sheet reads give empty and sheet writes fail. The field
    // write and the removal may change grss.ini only.
    ASSERT_TRUE(QFile::link(outside, program.dataPath(QStringLiteral("grss"))));
    EXPECT_EQ(EventStore::readEventSheet(QStringLiteral("link")), QString());
    EXPECT_FALSE(EventStore::writeEventSheet(QStringLiteral("link"), QStringLiteral("overwritten")));
    EXPECT_FALSE(EventStore::writeEventSheet(QStringLiteral("新"), QStringLiteral("new")));
    EventStore::writeEventField(QStringLiteral("link"), EventKeys::比赛类型, QStringLiteral("z"));
    EventStore::removeEvent(QStringLiteral("link"));

    EXPECT_EQ(filesBelow(outside), outsideBefore);
    EXPECT_EQ(readFileBytes(outside + QStringLiteral("/link.txt")), QByteArray("precious"));
    EXPECT_EQ(readFileBytes(outside + QStringLiteral("/grss.ini")),
              CodePage::fromUnicode(QStringLiteral("[秘密]\r\n比赛类型=x\r\n")));
}

// The list fill and the home page's counts read grss.ini once; they see what the single reads see.
TEST_F(EventStoreTest, OnePassReadsMatchSingleReads)
{
    PersonalEvent first = sampleEvent();
    EventStore::saveEvent(first);
    EventStore::writeEventFields(QStringLiteral("只有状态"),
                                 {{EventKeys::比赛状态, QStringLiteral("报名已结束")}});
    EventStore::writeEventFields(
        QStringLiteral("ABC"),
        {{EventKeys::比赛链接, QStringLiteral("l")}, {EventKeys::比赛状态, QStringLiteral("报名已结束")}});
    // A trailing ideographic space and a case difference fold this name into the ABC section.
    EventStore::writeEventField(QStringLiteral("abc\u3000"), EventKeys::比赛类型, QStringLiteral("t"));
    EventStore::writeEventField(QStringLiteral("无状态"), EventKeys::其他说明, QStringLiteral("x"));
    // A duplicate section and key written by hand: the first copy counts for every reader.
    QByteArray bytes = readFileBytes(EventStore::profilePath());
    bytes += CodePage::fromUnicode(
        QStringLiteral("[只有状态]\r\n比赛状态=比赛进行中\r\n[ABC]\r\n比赛状态=比赛进行中\r\n"));
    writeBytes(EventStore::profilePath(), bytes);

    // readAllEvents must list events in the same order as listEvents, since they are compared
    // index by index.
    const QList<PersonalEvent> all = EventStore::readAllEvents();
    const QStringList names = EventStore::listEvents();
    ASSERT_EQ(all.size(), names.size());
    for (qsizetype i = 0; i < all.size(); ++i) {
        const PersonalEvent single = EventStore::readEvent(names[i]);
        const PersonalEvent& batch = all[i];
        EXPECT_EQ(batch.name, single.name);
        EXPECT_EQ(QStringList({batch.比赛类型, batch.比赛链接, batch.其他说明, batch.times.registrationStart,
                               batch.times.registrationEnd, batch.times.competitionStart,
                               batch.times.competitionEnd, batch.比赛状态}),
                  QStringList({single.比赛类型, single.比赛链接, single.其他说明,
                               single.times.registrationStart, single.times.registrationEnd,
                               single.times.competitionStart, single.times.competitionEnd, single.比赛状态}))
            << names[i].toStdString();
    }

    // Four events are stored. The sample counts once for 报名进行中. 只有状态 and ABC give two for 报名已结束,
    // since their duplicates are ignored. 无状态 has no status and counts under the empty key.
    const QHash<QString, int> counts = EventStore::countEventStatuses();
    EXPECT_EQ(counts,
              (QHash<QString, int>{
                  {QStringLiteral("报名进行中"), 1}, {QStringLiteral("报名已结束"), 2}, {QString(), 1}}));
}

// A write that the system refuses is reported, never taken for done, and leaves the old files whole
// without temporary files beside them: a full disk under the sheets, a read-only Data.
TEST_F(EventStoreTest, RefusedWritesAreReportedAndLeaveTheOldFiles)
{
    EventStore::saveEvent(sampleEvent());
    ASSERT_TRUE(EventStore::writeEventSheet(sampleEvent().name, QStringLiteral("old sheet")));
    const QString data = program.dataPath();
    const QString grss = program.dataPath(QStringLiteral("grss"));
    const QString name = sampleEvent().name;

    // The lambda gathers failures into a string instead of using EXPECT, and returns at once with
    // the error text if a setup step fails.
    ISOLATED_RUN(0, [&]() -> std::string {
        std::string failures;
        const QByteArray iniBefore = readFileBytes(EventStore::profilePath());
        // A full disk under the sheets: 64 KiB of room, a sheet of a megabyte.
        if (std::string error = isolated::mountTmpfs(grss.toStdString(), "size=64k"); !error.empty())
            return error;
        // Because of the mount, the old sheet is written again inside the small disk, so the
        // failed write below has a real old file to keep.
        if (!EventStore::writeEventSheet(name, QStringLiteral("old sheet")))
            return "the sheet could not be written to the small disk";
        // 1024 × 1024 single-byte x is 1 MiB, sixteen times the room, so this write must be
        // reported as failed.
        if (EventStore::writeEventSheet(name, QString(1024 * 1024, QLatin1Char('x'))))
            failures += "a sheet larger than the disk was reported written; ";
        if (EventStore::readEventSheet(name) != QStringLiteral("old sheet"))
            failures += "the old sheet changed; ";
        // Only the old sheet may remain; a leftover temporary file beside it counts as a failure.
        if (filesBelow(grss) != QStringList({name + QStringLiteral(".txt")}))
            failures += "files beside the sheet: " + filesBelow(grss).join(u' ').toStdString() + "; ";

        // A read-only Data.
        if (std::string error = isolated::makeReadOnly(data.toStdString()); !error.empty())
            return error;
        PersonalEvent changed = sampleEvent();
        changed.比赛类型 = QStringLiteral("线下赛");
        // With Data read-only, the save, a new event and the removal must each report failure, and
        // the profile's bytes must equal the snapshot taken before the mount.
        if (EventStore::saveEvent(changed))
            failures += "a save into a read-only Data was reported done; ";
        if (EventStore::writeEventField(QStringLiteral("新赛事"), EventKeys::比赛类型, QStringLiteral("x")))
            failures += "a new event in a read-only Data was reported written; ";
        if (EventStore::removeEvent(name))
            failures += "a removal in a read-only Data was reported done; ";
        if (readFileBytes(EventStore::profilePath()) != iniBefore)
            failures += "grss.ini changed; ";
        const QStringList expected = {QStringLiteral("grss.ini"),
                                      QStringLiteral("grss/") + name + QStringLiteral(".txt")};
        if (filesBelow(data) != expected)
            failures += "files in Data: " + filesBelow(data).join(u' ').toStdString() + "; ";
        return failures;
    });
}
} // namespace
