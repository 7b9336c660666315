#include "common/CodePage.h"
#include "common/DataFiles.h"
#include "common/ProfileFile.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Code-page bytes of a UTF-8 literal.
QByteArray cp(const char* utf8)
{
    return CodePage::fromUnicode(QString::fromUtf8(utf8));
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class ProfileFileTest : public ::testing::Test
{
protected:
    QString pathOf(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

struct ReadCase
{
    const char* section;
    const char* key;
    const char* defaultValue;
    const char* expected;
};

TEST_F(ProfileFileTest, ReadsWindowsWrittenFile)
{
    const ProfileFile file(fixturePath(QStringLiteral("windows-profile.ini")));
    const QList<ReadCase> cases = {
        {"软件设置", "Version", "d", "1.1.0"},                            // blanks around "="
        {"软件设置", "feedbaseurl", "d", "http://127.0.0.1:8080/feeds/"}, // other case, indented, blanks
        {" 软件设置 ", " Version ", "d", "1.1.0"},                        // names are trimmed
        {"软件设置", "this line has no equals sign", "d", "d"},           // not a key
        {"软件设置", "; Vantrel 配置 — 由 Windows 记事本保存", "d", "d"}, // comments are not keys
        {"软件设置", "Missing", "dflt", "dflt"},                          // missing key
        {"没有这一节", "Version", "dflt", "dflt"},                        // missing section
        {"常规设置", "后台运行", "d", "开"},                              // first duplicate section wins
        {"常规设置", "OnlyInSecond", "d", "d"},                           // ...and hides the second
        {"常规设置", "切换动画", "d", "关"},
        {"常规设置", "quoted", "d", "  带引号的值  "}, // matching quotes removed
        {"常规设置", "Single", "d", "x"},              // single quotes too
        {"常规设置", "HalfQuote", "d", "\"abc"},       // unmatched quote stays
        {"mixed case", "KEYNAME", "d", "first"},       // first duplicate key wins
        {"Mixed Case", "EmptyValue", "d", ""},         // present but empty
        {"中文节", "中文键", "d", "中文值：测试“引号”"},
        {"中文节", "後", "d", "1"}, // "[揮" has no closing bracket: its "]" byte is half of 揮
        {"指揮", "名", "d", "值"},  // a section name ending in that character
        {"", "Version", "d", ""},   // empty names read "" without a lookup
        {"软件设置", "", "d", ""},
        {"软件设置", "Version\r\n", "d", "d"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(file.readValue(s(c.section), s(c.key), s(c.defaultValue)), s(c.expected));
    }
    EXPECT_EQ(file.sectionNames(),
              QStringList({s("软件设置"), s("常规设置"), s("Mixed Case"), s("中文节"), s("指揮")}));
}

TEST_F(ProfileFileTest, MissingFileReadsDefaults)
{
    const ProfileFile file(pathOf(QStringLiteral("absent.ini")));
    EXPECT_EQ(file.readValue(s("A"), s("k"), s("fallback")), s("fallback"));
    EXPECT_TRUE(file.sectionNames().isEmpty());
    EXPECT_FALSE(QFile::exists(file.path()));
}

TEST_F(ProfileFileTest, RewriteOfOneKeyKeepsEveryOtherLine)
{
    const QByteArray original = readFileBytes(fixturePath(QStringLiteral("windows-profile.ini")));
    ASSERT_FALSE(original.isEmpty());
    const QString path = pathOf(QStringLiteral("conf.ini"));
    writeAll(path, original);

    ProfileFile file(path);
    ASSERT_TRUE(file.writeValue(s("常规设置"), s("切换动画"), s("开")));
    QByteArray expected = original;
    expected.replace(cp("切换动画 = 关\r\n"), cp("切换动画=开\r\n"));
    ASSERT_NE(expected, original);
    EXPECT_EQ(readFileBytes(path), expected);
    EXPECT_EQ(file.readValue(s("常规设置"), s("切换动画")), s("开"));

    // A new key lands after the last key line of the first 常规设置, before its blank line.
    ASSERT_TRUE(file.writeValue(s("常规设置"), s("新键"), s("新值")));
    expected.replace(cp("HalfQuote=\"abc\r\n"), cp("HalfQuote=\"abc\r\n新键=新值\r\n"));
    EXPECT_EQ(readFileBytes(path), expected);
}

struct WriteCase
{
    const char* name;
    QByteArray before;
    const char* section;
    const char* key;
    const char* value;
    QByteArray after;
};

TEST_F(ProfileFileTest, WritesInPlaceOrAppends)
{
    const QList<WriteCase> cases = {
        {"new file", {}, "S", "K", "V", "[S]\r\nK=V\r\n"},
        {"new chinese file", {}, "软件设置", "Version", "1.1.0", cp("[软件设置]\r\nVersion=1.1.0\r\n")},
        {"new key after last key line", "[A]\r\nx=1\r\n; note\r\n\r\n[B]\r\ny=2\r\n", "A", "z", "3",
         "[A]\r\nx=1\r\nz=3\r\n; note\r\n\r\n[B]\r\ny=2\r\n"},
        {"new key in section without keys", "[A]\r\n; c\r\n", "A", "k", "v", "[A]\r\nk=v\r\n; c\r\n"},
        {"new section at the end", "[A]\r\nx=1\r\n", "B", "k", "v", "[A]\r\nx=1\r\n[B]\r\nk=v\r\n"},
        {"existing key keeps place and spelling", "[a]\r\n  KEY = old\r\nz=1\r\n", "A", "key", "new",
         "[a]\r\n  KEY=new\r\nz=1\r\n"},
        {"LF-only file gets CR LF", "[A]\nx=1\ny=2", "A", "x", "9", "[A]\r\nx=9\r\ny=2\r\n"},
        {"first duplicate key", "[A]\r\nk=1\r\nk=2\r\n", "A", "k", "3", "[A]\r\nk=3\r\nk=2\r\n"},
        {"first duplicate section", "[A]\r\nk=1\r\n[a]\r\nk=2\r\n", "A", "j", "5",
         "[A]\r\nk=1\r\nj=5\r\n[a]\r\nk=2\r\n"},
        {"keys before any section", "k=0\r\n[A]\r\n", "A", "k", "1", "k=0\r\n[A]\r\nk=1\r\n"},
        {"empty value", "[A]\r\nk=1\r\n", "A", "k", "", "[A]\r\nk=\r\n"},
        {"chinese key rewritten", cp("[中文节]\r\n中文键 = 旧\r\n"), "中文节", "中文键", "新“值”",
         cp("[中文节]\r\n中文键=新“值”\r\n")},
        {"character outside GBK", {}, "A", "k", "😀", "[A]\r\nk=" + CodePage::fromUnicode(s("😀")) + "\r\n"},
        {"names trimmed", "[A]\r\n", " A ", " k ", "v", "[A]\r\nk=v\r\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = pathOf(QStringLiteral("write.ini"));
        QFile::remove(path);
        if (!c.before.isEmpty())
            writeAll(path, c.before);
        ProfileFile file(path);
        EXPECT_TRUE(file.writeValue(s(c.section), s(c.key), s(c.value)));
        EXPECT_EQ(readFileBytes(path), c.after);
        EXPECT_EQ(file.readValue(s(c.section), s(c.key), s("missing")), s(c.value));
    }
}

struct RefusedCase
{
    const char* name;
    QString section;
    QString key;
    QString value;
};

TEST_F(ProfileFileTest, RefusesWritesThatWouldBreakTheFile)
{
    const QByteArray before = "[A]\r\nk=1\r\n";
    const QList<RefusedCase> cases = {
        {"CR in section", s("A\rB"), s("k"), s("v")},
        {"LF in section", s("A\nB"), s("k"), s("v")},
        {"CR in key", s("A"), s("k\r"), s("v")},
        {"LF in key", s("A"), s("x\ny"), s("v")},
        {"CR LF in value", s("A"), s("k"), s("v\r\n[B]")},
        {"LF in value", s("A"), s("k"), s("line\nx=y")},
        {"lone CR in value", s("A"), s("k"), s("a\rb")},
        {"empty section", {}, s("k"), s("v")},
        {"blank section", s("  "), s("k"), s("v")},
        {"empty key", s("A"), {}, s("v")},
        {"equals in key", s("A"), s("a=b"), s("v")},
        {"key like a section", s("A"), s("[B]"), s("v")},
        {"key like a comment", s("A"), s(";k"), s("v")},
        {"key like a hash comment", s("A"), s("#k"), s("v")},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = pathOf(QStringLiteral("refuse.ini"));
        writeAll(path, before);
        ProfileFile file(path);
        EXPECT_FALSE(file.writeValue(c.section, c.key, c.value));
        EXPECT_EQ(readFileBytes(path), before);
    }
    // Nothing is created either.
    ProfileFile absent(pathOf(QStringLiteral("never.ini")));
    EXPECT_FALSE(absent.writeValue(s("A"), s("k"), s("a\nb")));
    EXPECT_FALSE(QFile::exists(absent.path()));
}

TEST_F(ProfileFileTest, ValuesAreCutAt10239BytesOnACharacterBoundary)
{
    struct CutCase
    {
        const char* name;
        QString value;
        QString expected;
    };
    const QString ascii(20000, QLatin1Char('x'));
    const QString exact(ProfileFile::maxValueBytes, QLatin1Char('y'));
    const QString chinese = s("中").repeated(6000);       // 12000 bytes
    const QString emoji = s("a") + s("😀").repeated(3000); // 1 + 12000 bytes
    const QList<CutCase> cases = {
        {"ascii", ascii, ascii.left(10239)},
        {"exactly the limit", exact, exact},
        {"two-byte characters", chinese, chinese.left(5119)},      // 10238 bytes
        {"four-byte characters", emoji, emoji.left(1 + 2 * 2559)}, // 10237 bytes
        {"quoted", s("\"") + ascii + s("\""), ascii.left(10239)},  // quotes go first
    };
    const QString path = pathOf(QStringLiteral("long.ini"));
    ProfileFile file(path);
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(file.writeValue(s("A"), s("long"), c.value));
        const QString read = file.readValue(s("A"), s("long"));
        EXPECT_EQ(read, c.expected);
        EXPECT_LE(CodePage::fromUnicode(read).size(), ProfileFile::maxValueBytes);
    }
    // The whole value is stored; only reading is limited.
    EXPECT_GT(readFileBytes(path).size(), 20000);
}

TEST_F(ProfileFileTest, ListsAndRemovesSections)
{
    const QString path = pathOf(QStringLiteral("sections.ini"));
    const QByteArray before = cp("; head\r\n[A]\r\nk=1\r\n; about b\r\n[b]\r\nk=2\r\n[a]\r\nk=3\r\n[中文]\r\n"
                                 "k=4\r\n[]\r\nk=5\r\n[ B ]\r\nk=6\r\n");
    writeAll(path, before);
    ProfileFile file(path);
    EXPECT_EQ(file.sectionNames(), QStringList({s("A"), s("b"), s("中文")}));

    // Every copy of the name goes with all its lines; the others stay as they were.
    EXPECT_TRUE(file.removeSection(s("a")));
    EXPECT_EQ(readFileBytes(path),
              cp("; head\r\n[b]\r\nk=2\r\n[中文]\r\nk=4\r\n[]\r\nk=5\r\n[ B ]\r\nk=6\r\n"));
    EXPECT_EQ(file.readValue(s("A"), s("k"), s("gone")), s("gone"));
    EXPECT_TRUE(file.removeSection(s("中文")));
    EXPECT_EQ(file.sectionNames(), QStringList({s("b")}));

    // Removing what is not there succeeds and leaves the file alone.
    const QByteArray now = readFileBytes(path);
    EXPECT_TRUE(file.removeSection(s("nowhere")));
    EXPECT_EQ(readFileBytes(path), now);
    EXPECT_FALSE(file.removeSection(QString()));
    ProfileFile absent(pathOf(QStringLiteral("never.ini")));
    EXPECT_TRUE(absent.removeSection(s("A")));
    EXPECT_FALSE(QFile::exists(absent.path()));
}

TEST_F(ProfileFileTest, HugeValueAndBinaryJunkStayWorkable)
{
    QRandomGenerator random(936);
    QByteArray junk(8 * 1024 * 1024, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32*>(junk.data()), junk.size() / 4);
    QByteArray bracketLine(12 * 1024 * 1024, '\x93'); // "[" then 0x93 bytes: one long line with no "]"
    bracketLine[0] = '[';

    struct BigCase
    {
        const char* name;
        QByteArray bytes;
    };
    const QList<BigCase> cases = {
        {"12 MB value", "[A]\r\nbig=" + QByteArray(12 * 1024 * 1024, 'x') + "\r\nafter=1\r\n[B]\r\nk=v\r\n"},
        {"binary junk", junk + "\r\n[A]\r\nbig=" + QByteArray(10239, 'x') + "\r\nafter=1\r\n[B]\r\nk=v\r\n"},
        {"unclosed bracket line",
         bracketLine + "\r\n[A]\r\nbig=" + QByteArray(10239, 'x') + "\r\nafter=1\r\n[B]\r\nk=v\r\n"},
    };
    for (const BigCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = pathOf(QStringLiteral("big.ini"));
        writeAll(path, c.bytes);
        ProfileFile file(path);
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(file.readValue(s("A"), s("big")), QString(10239, QLatin1Char('x')));
        EXPECT_EQ(file.readValue(s("A"), s("after")), s("1"));
        EXPECT_EQ(file.readValue(s("B"), s("k")), s("v"));
        EXPECT_TRUE(file.sectionNames().contains(s("B")));
        EXPECT_TRUE(file.writeValue(s("B"), s("k2"), s("v2")));
        EXPECT_EQ(file.readValue(s("B"), s("k2")), s("v2"));
        EXPECT_TRUE(file.writeValue(s("A"), s("after"), s("2")));
        EXPECT_EQ(file.readValue(s("A"), s("after")), s("2"));
        const qint64 elapsed = timer.elapsed();
        // Generous for a debug build on a shared machine; a quadratic scan would take minutes.
        EXPECT_LT(elapsed, 20000 * VANTREL_TEST_TIME_SCALE);
        std::printf("%s: reads and writes took %lld ms\n", c.name, static_cast<long long>(elapsed));
    }
}

TEST_F(ProfileFileTest, ConcurrentWritersLoseNothing)
{
    const QString path = pathOf(QStringLiteral("shared.ini"));
    constexpr int threadCount = 8;
    constexpr int keysPerThread = 40;
    std::vector<std::thread> writers;
    std::atomic<int> failures = 0;
    for (int t = 0; t < threadCount; ++t) {
        writers.emplace_back([&, t] {
            ProfileFile file(path);
            for (int k = 0; k < keysPerThread; ++k) {
                // Half of the threads share a section, so appends to one section race too.
                const QString section = t % 2 ? s("共享") : QStringLiteral("T%1").arg(t);
                if (!file.writeValue(section, QStringLiteral("k%1_%2").arg(t).arg(k),
                                     QString::number(t * 1000 + k)))
                    ++failures;
            }
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_EQ(failures, 0);
    const ProfileFile file(path);
    for (int t = 0; t < threadCount; ++t) {
        const QString section = t % 2 ? s("共享") : QStringLiteral("T%1").arg(t);
        for (int k = 0; k < keysPerThread; ++k) {
            EXPECT_EQ(file.readValue(section, QStringLiteral("k%1_%2").arg(t).arg(k), s("lost")),
                      QString::number(t * 1000 + k))
                << "thread " << t << " key " << k;
        }
    }
}
} // namespace

namespace {
// One naming rule for sections and keys: white space at the ends of a name does not count, Unicode
// white space included, both in the names asked for and in the names of the file. A name typed with a
// full-width space (Chinese input methods) or pasted with a no-break space is the same name.
TEST_F(ProfileFileTest, UnicodeWhiteSpaceAroundNamesIsOneRule)
{
    const QString path = pathOf(QStringLiteral("spaces.ini"));
    // Written elsewhere: names with an ideographic space (A1 A1) and a no-break space around them.
    writeAll(path, cp("[ABC\u3000]\r\n\u00A0k\u3000=1\r\n[\u00A0DEF]\r\nk=2\r\n[\u3000]\r\nk=3\r\n"));
    ProfileFile file(path);
    EXPECT_EQ(file.sectionNames(), QStringList({s("ABC"), s("DEF")}));

    const struct
    {
        const char* section;
        const char* key;
        const char* expected;
    } reads[] =
        {
            {"ABC", "k", "1"},   {"abc\u3000", "K", "1"}, {"\u3000ABC", "\u00A0k", "1"},
            {"DEF", "k", "2"},   {"\u00A0DEF", "k", "2"}, {"def\u2003", "k", "2"},
            {"\u3000", "k", ""}, // a name that is only white space is no name
        };
    for (const auto& r : reads)
        EXPECT_EQ(file.readValue(s(r.section), s(r.key), s("missing")), s(r.expected))
            << r.section << "/" << r.key;

    // Writing under the other spelling rewrites the same key, adding no section.
    ASSERT_TRUE(file.writeValue(s("ABC\u3000"), s("k"), s("new")));
    ASSERT_TRUE(file.writeValue(s("\u00A0DEF"), s("k"), s("new")));
    EXPECT_EQ(file.sectionNames(), QStringList({s("ABC"), s("DEF")}));
    EXPECT_EQ(file.readValue(s("ABC"), s("k")), s("new"));
    EXPECT_EQ(file.readValue(s("DEF"), s("k")), s("new"));
    EXPECT_TRUE(file.removeSection(s("abc\u00A0")));
    EXPECT_EQ(file.sectionNames(), QStringList({s("DEF")}));
    EXPECT_EQ(profileName(s("\u00A0\u3000 name \t\u3000")), s("name"));
}

// Names are compared whole: a zero character does not end them.
TEST_F(ProfileFileTest, NamesWithAZeroCharacterAreComparedWhole)
{
    const QString path = pathOf(QStringLiteral("zero.ini"));
    static const char raw[] = "[ev\0one]\r\nk=1\r\n[ev\0two]\r\nk=2\r\n[s]\r\na\0b=x\r\n";
    const QByteArray bytes(raw, sizeof raw - 1);
    writeAll(path, bytes);
    ProfileFile file(path);
    const QString one = QStringLiteral("ev") + QChar(0) + QStringLiteral("one");
    const QString two = QStringLiteral("ev") + QChar(0) + QStringLiteral("two");
    EXPECT_EQ(file.sectionNames(), QStringList({one, two, s("s")}));
    EXPECT_EQ(file.readValue(one, s("k")), s("1"));
    EXPECT_EQ(file.readValue(two, s("k")), s("2"));
    EXPECT_EQ(file.readValue(s("ev"), s("k"), s("missing")), s("missing"));
    EXPECT_EQ(file.readValue(s("s"), QStringLiteral("a") + QChar(0) + QStringLiteral("b")), s("x"));
    EXPECT_EQ(file.readValue(s("s"), QStringLiteral("a") + QChar(0) + QStringLiteral("c"), s("missing")),
              s("missing"));
    EXPECT_EQ(file.readValue(s("s"), s("a"), s("missing")), s("missing"));

    // No writer puts a zero character into the file: names and values holding one are refused.
    EXPECT_FALSE(file.writeValue(two, s("k"), s("3")));
    EXPECT_FALSE(file.writeValue(s("s"), QStringLiteral("a") + QChar(0) + QStringLiteral("c"), s("y")));
    EXPECT_FALSE(file.writeValue(s("s"), s("k"), QStringLiteral("v") + QChar(0) + QStringLiteral("w")));
    EXPECT_EQ(readFileBytes(path), bytes);

    // Removing one leaves the other.
    EXPECT_TRUE(file.removeSection(one));
    EXPECT_EQ(file.sectionNames(), QStringList({two, s("s")}));
}

// The one-pass read sees exactly what the single reads see: first of duplicate sections and keys,
// case and white space of the naming rule, quotes, the value cut, sections without keys.
TEST_F(ProfileFileTest, AllSectionsInOnePassMatchSingleReads)
{
    const QString path = pathOf(QStringLiteral("all.ini"));
    QByteArray bytes = cp("; head\r\nk=before any section\r\n[甲]\r\nA=1\r\na=dup\r\nB = \"quoted\" \r\n"
                          "junk line\r\n[乙\u3000]\r\n[甲]\r\nA=second copy\r\nC=3\r\n[Ünïcode]\r\n"
                          "键=值\r\n[]\r\nk=nameless\r\n[long]\r\nv=");
    bytes += QByteArray(ProfileFile::maxValueBytes + 50, 'x') + "\r\n[ünÏcode]\r\n键=later\r\n";
    writeAll(path, bytes);
    ProfileFile file(path);

    const QList<ProfileFile::Section> all = file.sections();
    QStringList names;
    for (const ProfileFile::Section& section : all)
        names.append(section.name);
    ASSERT_EQ(names, file.sectionNames());
    for (const ProfileFile::Section& section : all) {
        for (const auto& [key, value] : section.keys)
            EXPECT_EQ(value, file.readValue(section.name, key))
                << section.name.toStdString() << "/" << key.toStdString();
    }
    EXPECT_EQ(all[0].keys, (QList<std::pair<QString, QString>>{{s("A"), s("1")}, {s("B"), s("quoted")}}));
    EXPECT_TRUE(all[1].keys.isEmpty());
    EXPECT_EQ(all[2].value(s("键")), s("值"));
    EXPECT_EQ(all[3].value(s("V")).size(), ProfileFile::maxValueBytes);

    // With one key asked for, only that key comes back.
    const QList<ProfileFile::Section> onlyA = file.sections(s("a"));
    ASSERT_EQ(onlyA.size(), all.size());
    EXPECT_EQ(onlyA[0].keys, (QList<std::pair<QString, QString>>{{s("A"), s("1")}}));
    EXPECT_TRUE(onlyA[2].keys.isEmpty());

    EXPECT_TRUE(ProfileFile(pathOf(QStringLiteral("absent.ini"))).sections().isEmpty());
}
// Names that are one after Unicode case folding are one name for every operation: "K" (the Kelvin sign)
// and "k", "ſ" and "s", the final sigma and "Σ".
TEST_F(ProfileFileTest, CaseFoldedNamesAreOneName)
{
    const struct
    {
        const char* stored;
        const char* other;
    } cases[] = {{"k", "\u212A"}, {"\u212A", "K"}, {"sa", "\u017Fa"}, {"ΑΣ", "ας"}, {"Straße", "STRAßE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.other);
        const QString path = pathOf(QStringLiteral("fold.ini"));
        writeAll(path, cp("[") + cp(c.stored) + cp("]\r\nkey=1\r\n[other]\r\nkey=2\r\n"));
        ProfileFile file(path);
        EXPECT_EQ(file.readValue(s(c.other), s("KEY")), s("1"));
        ASSERT_TRUE(file.writeValue(s(c.other), s("key"), s("new")));
        EXPECT_EQ(file.sectionNames(), QStringList({s(c.stored), s("other")}));
        EXPECT_EQ(file.readValue(s(c.stored), s("key")), s("new"));
        QStringList visited;
        file.forEachValue(s("key"), [&](const QString& section, const QString& value) {
            visited << section + u'=' + value;
            return true;
        });
        EXPECT_EQ(visited, QStringList({s(c.stored) + s("=new"), s("other=2")}));
        EXPECT_TRUE(isSameName(s(c.stored), s(c.other)));
        EXPECT_TRUE(file.removeSection(s(c.other)));
        EXPECT_EQ(file.sectionNames(), QStringList({s("other")}));
    }
    EXPECT_FALSE(isSameName(s("k"), s("kk")));
}

// A batch is one rewrite: values rewritten in place, keys added after their section's last key, new
// sections at the end, removals; a batch with one refused write, or whose rewrite fails, changes nothing.
TEST_F(ProfileFileTest, BatchUpdateIsOneAtomicRewrite)
{
    const QString path = pathOf(QStringLiteral("batch.ini"));
    const QByteArray before = cp("; mine\r\n[甲]\r\n状态=旧\r\n链接=x\r\n[乙]\r\n状态=旧\r\n[丙]\r\nk=1\r\n");
    writeAll(path, before);
    ProfileFile file(path);

    EXPECT_FALSE(file.update({{s("甲"), s("状态"), s("新")}, {s("乙"), s("状态"), s("a\r\nb")}}));
    EXPECT_EQ(readFileBytes(path), before);
    int rewrites = 0;
    setAtomicWriteHookForTesting([&](const QString& temporaryPath) {
        ++rewrites;
        QFile::remove(temporaryPath); // the rename that follows fails
    });
    EXPECT_FALSE(file.update({{s("甲"), s("状态"), s("新")}}, {s("丙")}));
    EXPECT_EQ(readFileBytes(path), before);
    setAtomicWriteHookForTesting([&](const QString&) { ++rewrites; });
    rewrites = 0;
    EXPECT_TRUE(file.update({{s("甲"), s("状态"), s("新")},
                             {s("乙"), s("新键"), s("1")},
                             {s("丁"), s("k"), s("x")},
                             {s("乙"), s("新键"), s("2")},
                             {s("丁"), s("j"), s("y")}},
                            {s("丙"), s("不存在")}));
    setAtomicWriteHookForTesting(nullptr);
    EXPECT_EQ(rewrites, 1);
    EXPECT_EQ(readFileBytes(path), cp("; mine\r\n[甲]\r\n状态=新\r\n链接=x\r\n[乙]\r\n状态=旧\r\n新键=2\r\n"
                                      "[丁]\r\nk=x\r\nj=y\r\n"));
    // Nothing to change: no rewrite at all.
    EXPECT_TRUE(file.update({}, {s("不存在")}));
    EXPECT_TRUE(file.update({}));
}

// A file larger than the limit is never read whole or rewritten: it reads as empty and refuses writes.
TEST_F(ProfileFileTest, FileOverTheLimitReadsEmptyAndRefusesWrites)
{
    const QString path = pathOf(QStringLiteral("huge.ini"));
    QByteArray bytes = "[A]\r\nk=v\r\n";
    bytes += QByteArray(ProfileFile::maxFileBytes, ';');
    writeAll(path, bytes);
    ProfileFile file(path);
    EXPECT_TRUE(file.fileTooLarge());
    EXPECT_EQ(file.readValue(s("A"), s("k"), s("missing")), s("missing"));
    EXPECT_TRUE(file.sectionNames().isEmpty());
    EXPECT_TRUE(file.sections().isEmpty());
    EXPECT_FALSE(file.writeValue(s("A"), s("k"), s("w")));
    EXPECT_FALSE(file.removeSection(s("A")));
    EXPECT_EQ(QFileInfo(path).size(), bytes.size());

    writeAll(path, "[A]\r\nk=v\r\n");
    EXPECT_FALSE(ProfileFile(path).fileTooLarge());
}
} // namespace
