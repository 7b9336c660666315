/*
 * Tests where conf.ini lives and how it is written and read: first start, Windows code page 936
 * bytes with CR LF, which stored texts read as on, how the address getters fall back to built-ins,
 * and when a per-user folder replaces a Data beside the program that cannot be written. Every test
 * first makes a TempProgramDirectory, and confPath and the data directory then resolve inside it.
 * The choice of data directory is kept for the run, so tests that change what is on disk call
 * resetDataDirectoryForTesting before expecting a new choice.
 */
#include "common/AppPaths.h"
#include "common/CodePage.h"
#include "common/DataFiles.h"
#include "core/config/SettingsStore.h"
#include "tests/common/IsolatedRun.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
using namespace SettingsStore;

// Turns the UTF-8 literals of this source into QStrings, which are then encoded to code page 936
// where bytes on disk are compared.
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Truncate replaces any earlier content wholly. The ASSERTs here only leave this helper, not the
// calling test, which carries on after a failed write.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Masks with 07777 to keep only permission bits, so a directory with owner rwx compares equal to
// 0700. A failed stat gives 0, which matches none of the expected modes.
mode_t modeOf(const QString& path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

TEST(SettingsStore, FirstStartCreatesDataWithVersion)
{
    TempProgramDirectory program;
    ASSERT_FALSE(QFileInfo::exists(program.dataPath()));
    // No Data yet counts as a first start: Data is made with mode 0700, and a conf.ini with mode
    // 0600 holding only the version section.
    ensureDataDirectory();
    EXPECT_EQ(confPath(), program.dataPath(QStringLiteral("conf.ini")));
    EXPECT_EQ(readFileBytes(confPath()), CodePage::fromUnicode(s("[软件设置]\r\nVersion=1.1.0\r\n")));
    EXPECT_EQ(modeOf(program.dataPath()), mode_t(0700));
    EXPECT_EQ(modeOf(confPath()), mode_t(0600));

    // A second start finds Data and writes nothing.
    const QByteArray before = readFileBytes(confPath());
    // Data now exists, so this call must leave the file byte for byte as it was.
    ensureDataDirectory();
    EXPECT_EQ(readFileBytes(confPath()), before);
}

TEST(SettingsStore, ExistingDataWithoutConfWritesNothing)
{
    TempProgramDirectory program;
    ASSERT_TRUE(QDir().mkpath(program.dataPath()));
    // An existing Data is not a first start: no conf.ini is made and no other entry appears,
    // hidden ones included.
    ensureDataDirectory();
    EXPECT_FALSE(QFileInfo::exists(confPath()));
    EXPECT_EQ(QDir(program.dataPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());

    // Every reader gets its default: 切换动画 on, the other flags off, the endpoint empty.
    EXPECT_TRUE(read(Setting::切换动画));
    for (const FlagEntry& off :
         {Setting::后台运行, Setting::置于顶层, Setting::开机启动, Setting::自动更新, Setting::内存优化,
          Setting::新版本通知, Setting::报名通知, Setting::比赛通知})
        EXPECT_FALSE(read(off)) << off.key.toStdString();
    EXPECT_EQ(read(Setting::接口), QString());
    // A work-time record is keyed by its date. A date with no record reads the zero duration text.
    EXPECT_EQ(read(Setting::workTime(s("2024-8-5"))), s("0小时0分0秒"));

    // The first write creates the file, with mode 0600.
    EXPECT_TRUE(write(Setting::置于顶层, true));
    // The first write makes the file with only the section it needs. No version section is added,
    // since first start did not make this file.
    EXPECT_EQ(readFileBytes(confPath()), CodePage::fromUnicode(s("[常规设置]\r\n置于顶层=开\r\n")));
    EXPECT_EQ(modeOf(confPath()), mode_t(0600));
}

TEST(SettingsStore, WritesNeedTheDataDirectory)
{
    TempProgramDirectory program;
    // Without ensureDataDirectory the Data folder does not exist, and the write reports false
    // instead of creating it.
    EXPECT_FALSE(writeText(Section::微信推送, Key::接口, s("https://push.example/")));
    EXPECT_FALSE(QFileInfo::exists(confPath()));
}

TEST(SettingsStore, FlagsReadOnOnlyForTheOnText)
{
    struct FlagCase
    {
        const char* stored; // nullptr: key missing
        bool defaultValue;
        bool expected;
    };
    // Only 开, after trimming, reads on. Any other stored text reads off even when the default is
    // on, so {"", true, false} is an empty value that overrides the default. The default is used
    // only when the key is missing.
    const QList<FlagCase> cases = {
        {"开", false, true},   {"开", true, true},      {"关", true, false},
        {"1", false, false},   {"1", true, false},      {"on", true, false},
        {"", true, false},     {"true", true, false},   {" 开 ", false, true}, // values are trimmed
        {nullptr, true, true}, {nullptr, false, false},
    };
    TempProgramDirectory program;
    ensureDataDirectory();
    for (const QString& key : {Key::切换动画, Key::后台运行}) {
        for (const FlagCase& c : cases) {
            SCOPED_TRACE(key.toStdString() + " stored=" + (c.stored ? c.stored : "(missing)") +
                         " default=" + (c.defaultValue ? "on" : "off"));
            // Each case starts from a bare section header, so a missing-key case does not see the
            // value left by the case before it.
            writeAll(confPath(), CodePage::fromUnicode(s("[常规设置]\r\n")));
            if (c.stored) {
                ASSERT_TRUE(writeText(Section::常规设置, key, s(c.stored)));
            }
            EXPECT_EQ(readFlag(Section::常规设置, key, c.defaultValue), c.expected);
        }
    }
}

TEST(SettingsStore, FlagsAndTextsRoundTrip)
{
    TempProgramDirectory program;
    ensureDataDirectory();
    EXPECT_TRUE(writeFlag(Section::微信推送, Key::报名通知, true));
    EXPECT_TRUE(writeFlag(Section::微信推送, Key::比赛通知, false));
    EXPECT_TRUE(writeText(Section::微信推送, Key::接口, s("https://push.example/send?key=密钥")));
    EXPECT_TRUE(writeText(Section::时长记录, s("2024-8-5"), s("1小时5分30秒")));
    EXPECT_TRUE(readFlag(Section::微信推送, Key::报名通知, false));
    EXPECT_FALSE(readFlag(Section::微信推送, Key::比赛通知, true));
    EXPECT_EQ(readText(Section::微信推送, Key::接口, {}), s("https://push.example/send?key=密钥"));
    EXPECT_EQ(readText(Section::时长记录, s("2024-8-5"), s("0小时0分0秒")), s("1小时5分30秒"));
    EXPECT_EQ(readText(Section::时长记录, s("2024-8-6"), s("0小时0分0秒")), s("0小时0分0秒"));
    // Sections follow the version section in the order they were first written, and keys follow
    // write order within each. Texts are stored as given.
    EXPECT_EQ(readFileBytes(confPath()),
              CodePage::fromUnicode(
                  s("[软件设置]\r\nVersion=1.1.0\r\n[微信推送]\r\n报名通知=开\r\n比赛通知=关\r\n"
                    "接口=https://push.example/send?key=密钥\r\n[时长记录]\r\n2024-8-5=1小时5分30秒\r\n")));
}

// Each setting of the table is stored under its section and key byte for byte as Windows writes them
// (code page 936), and reads back what was written; a flag written off reads off even where the
// default is on.
TEST(SettingsStore, TableEntriesAreStoredUnderTheirNames)
{
    struct FlagCase
    {
        FlagEntry setting;
        const char* section;
        const char* key;
    };
    const QList<FlagCase> flags = {
        {Setting::后台运行, "常规设置", "后台运行"},     {Setting::置于顶层, "常规设置", "置于顶层"},
        {Setting::开机启动, "常规设置", "开机启动"},     {Setting::自动更新, "常规设置", "自动更新"},
        {Setting::内存优化, "常规设置", "内存优化"},     {Setting::切换动画, "常规设置", "切换动画"},
        {Setting::新版本通知, "微信推送", "新版本通知"}, {Setting::报名通知, "微信推送", "报名通知"},
        {Setting::比赛通知, "微信推送", "比赛通知"},     {Setting::桌面提醒, "常规设置", "桌面提醒"},
        {Setting::只提醒一次, "微信推送", "只提醒一次"},
    };
    TempProgramDirectory program;
    ensureDataDirectory();
    for (const FlagCase& c : flags) {
        SCOPED_TRACE(c.key);
        for (const bool on : {true, false}) {
            // An empty file each round, so the expected bytes hold exactly one section and one
            // key.
            writeAll(confPath(), QByteArray());
            ASSERT_TRUE(write(c.setting, on));
            EXPECT_EQ(readFileBytes(confPath()),
                      CodePage::fromUnicode(s("[") + s(c.section) + s("]\r\n") + s(c.key) +
                                            (on ? s("=开\r\n") : s("=关\r\n"))));
            // Reading back the off value also checks 切换动画, whose default is on: a stored 关 wins
            // over that default.
            EXPECT_EQ(read(c.setting), on);
        }
    }

    struct TextCase
    {
        TextEntry setting;
        const char* expectedFile;
    };
    const QList<TextCase> texts = {
        {Setting::接口, "[微信推送]\r\n接口=https://push.example/send?key=密钥\r\n"},
        {Setting::workTime(s("2024-8-5")), "[时长记录]\r\n2024-8-5=https://push.example/send?key=密钥\r\n"},
        {Setting::FeedBaseUrl, "[软件设置]\r\nFeedBaseUrl=https://push.example/send?key=密钥\r\n"},
        {Setting::UpdateUrl, "[软件设置]\r\nUpdateUrl=https://push.example/send?key=密钥\r\n"},
        {Setting::提前提醒_报名开始,
         "[微信推送]\r\n提前提醒_报名开始=https://push.example/send?key=密钥\r\n"},
        {Setting::提前提醒_报名截止,
         "[微信推送]\r\n提前提醒_报名截止=https://push.example/send?key=密钥\r\n"},
        {Setting::提前提醒_比赛开始,
         "[微信推送]\r\n提前提醒_比赛开始=https://push.example/send?key=密钥\r\n"},
        {Setting::提前提醒_比赛结束,
         "[微信推送]\r\n提前提醒_比赛结束=https://push.example/send?key=密钥\r\n"},
    };
    for (const TextCase& c : texts) {
        SCOPED_TRACE(c.expectedFile);
        writeAll(confPath(), QByteArray());
        ASSERT_TRUE(write(c.setting, s("https://push.example/send?key=密钥")));
        EXPECT_EQ(readFileBytes(confPath()), CodePage::fromUnicode(s(c.expectedFile)));
        EXPECT_EQ(read(c.setting), s("https://push.example/send?key=密钥"));
    }
}

TEST(SettingsStore, ConfigurationGettersFallBackToBuiltIns)
{
    struct UrlCase
    {
        QString key;
        QString (*getter)();
        QString builtIn;
        const char* stored;
        QString expected;
    };
    const QString feeds = s("https://raw.githubusercontent.com/vantrel-ctf/calendar/main/");
    const QString update = s("https://raw.githubusercontent.com/vantrel-ctf/calendar/main/update.json");
    const QString project = s("https://github.com/vantrel-ctf/vantrel");
    const QString video = s("https://space.bilibili.com/");
    const QString music = s("https://music.163.com/");
    const QList<UrlCase> cases = {
        {Key::FeedBaseUrl, feedBaseUrl, feeds, "http://127.0.0.1:8080/feeds/",
         s("http://127.0.0.1:8080/feeds/")},
        {Key::FeedBaseUrl, feedBaseUrl, feeds, "http://127.0.0.1:8080/feeds",
         s("http://127.0.0.1:8080/feeds/")},
        {Key::FeedBaseUrl, feedBaseUrl, feeds, "", feeds},
        {Key::UpdateUrl, updateUrl, update, "http://127.0.0.1:1/u.json", s("http://127.0.0.1:1/u.json")},
        {Key::ProjectPageUrl, projectPageUrl, project, "https://example.org/p", s("https://example.org/p")},
        {Key::VideoPageUrl, videoPageUrl, video, "https://example.org/v", s("https://example.org/v")},
        {Key::MusicPageUrl, musicPageUrl, music, "https://example.org/m", s("https://example.org/m")},
    };
    TempProgramDirectory program;
    for (const UrlCase& c : cases) {
        SCOPED_TRACE(c.key.toStdString() + " = " + c.stored);
        // No file at all, then a file without the key: the built-in address.
        QFile::remove(confPath());
        QDir(program.dataPath()).removeRecursively();
        EXPECT_EQ(c.getter(), c.builtIn);
        ensureDataDirectory();
        EXPECT_EQ(c.getter(), c.builtIn);
        // Every address is stored under 软件设置, and the getter must now prefer it over the built-in.
        ASSERT_TRUE(writeText(Section::软件设置, c.key, s(c.stored)));
        EXPECT_EQ(c.getter(), c.expected);
    }
}
} // namespace

namespace {
// The per-user data folder of the test program (QStandardPaths' test mode keeps it away from the real
// one); removed again by each test that uses it.
class PerUserFolder
{
public:
    // Test mode is turned on before writableLocation is read, so m_path is the test location.
    // Clearing its Data first removes anything left by an earlier test.
    PerUserFolder()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir(dataPath()).removeRecursively();
    }
    ~PerUserFolder()
    {
        QDir(dataPath()).removeRecursively();
        QStandardPaths::setTestModeEnabled(false);
    }
    QString dataPath() const { return m_path + QStringLiteral("/Data"); }

private:
    QString m_path;
};

// A Data beside the program that cannot be written is not used: the per-user folder takes its place
// and the settings are kept there, with the first-start check.
TEST(SettingsStore, DataThatIsNotAWritableFolderGivesWayToThePerUserFolder)
{
    PerUserFolder perUser;
    TempProgramDirectory program;
    // A regular file takes the place of the Data folder, so nothing can be written beside the
    // program.
    writeAll(program.dataPath(), "a file where the folder should be");

    // The per-user Data is chosen instead. The writes below land there and pass the same
    // first-start check.
    EXPECT_EQ(AppPaths::dataDirectory(), perUser.dataPath());
    ensureDataDirectory();
    EXPECT_EQ(readFileBytes(confPath()), CodePage::fromUnicode(s("[软件设置]\r\nVersion=1.1.0\r\n")));
    EXPECT_TRUE(writeText(Section::微信推送, Key::接口, s("https://push.example/x")));
    EXPECT_EQ(readText(Section::微信推送, Key::接口, QString()), s("https://push.example/x"));
    // The blocking file is left exactly as it was.
    EXPECT_EQ(readFileBytes(program.dataPath()), QByteArray("a file where the folder should be"));
}

// The place is decided once per run: a Data that stops being writable later is not swapped for
// another folder behind the user's back, and every write into it is reported as failed.
TEST(SettingsStore, DataIsChosenOnceAndAFailedWriteIsReported)
{
    PerUserFolder perUser;
    TempProgramDirectory program;
    ASSERT_TRUE(QDir().mkpath(program.dataPath()));
    // This choice is kept for the rest of the run.
    ASSERT_EQ(AppPaths::dataDirectory(), program.dataPath());
    ASSERT_TRUE(writeText(Section::常规设置, Key::后台运行, flagOn));

    ASSERT_TRUE(QDir(program.dataPath()).removeRecursively());
    writeAll(program.dataPath(), "now a file");
    // After Data becomes a file, the kept choice still names it. Writes then fail instead of
    // moving to the per-user folder, which is never created.
    EXPECT_EQ(AppPaths::dataDirectory(), program.dataPath());
    EXPECT_FALSE(writeText(Section::常规设置, Key::后台运行, flagOff));
    EXPECT_FALSE(writeFlag(Section::常规设置, Key::置于顶层, true));
    EXPECT_FALSE(QFileInfo::exists(perUser.dataPath()));

    // The next run decides afresh.
    AppPaths::resetDataDirectoryForTesting();
    // After the reset, the program's Data is a file, so the per-user folder is chosen.
    EXPECT_EQ(AppPaths::dataDirectory(), perUser.dataPath());
}

// A Data folder that exists but is mounted read-only (as one left by another user behaves): the
// per-user folder is used; a run that had already chosen it reports each write as failed and leaves
// conf.ini as it was.
TEST(SettingsStore, ReadOnlyDataIsNotUsed)
{
    PerUserFolder perUser;
    TempProgramDirectory program;
    ASSERT_TRUE(QDir().mkpath(program.dataPath()));
    ASSERT_TRUE(writeText(Section::常规设置, Key::后台运行, flagOn));
    const QByteArray before = readFileBytes(confPath());
    const QString data = program.dataPath();

    // The lambda returns its failures as text, and an empty string means every check held.
    ISOLATED_RUN(0, [&]() -> std::string {
        // A failure to make Data read-only is returned as the lambda's failure text.
        if (std::string error = isolated::makeReadOnly(data.toStdString()); !error.empty())
            return error;
        std::string failures;
        if (writeText(Section::常规设置, Key::后台运行, flagOff))
            failures += "a write into the read-only Data chosen before was reported done; ";
        if (readFileBytes(data + QStringLiteral("/conf.ini")) != before)
            failures += "conf.ini changed; ";
        // Forces a fresh choice, which must now skip the read-only Data for the per-user folder.
        AppPaths::resetDataDirectoryForTesting();
        if (AppPaths::dataDirectory() != perUser.dataPath())
            failures += "Data chosen: " + AppPaths::dataDirectory().toStdString() + "; ";
        // First-start setup in the per-user folder, after which a write and its read back must
        // both succeed there.
        ensureDataDirectory();
        if (!writeText(Section::常规设置, Key::后台运行, flagOff) ||
            readText(Section::常规设置, Key::后台运行, QString()) != flagOff)
            failures += "the per-user folder did not take the settings; ";
        return failures;
    });
}
} // namespace
