#include "common/CodePage.h"
#include "common/DataFiles.h"
#include "common/ProfileFile.h"
#include "tests/common/IsolatedRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
QByteArray readPlain(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writePlain(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QStringList entriesOf(const QString& directory)
{
    QStringList entries =
        QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    entries.sort();
    return entries;
}

std::string text(const QString& s)
{
    return s.toStdString();
}

// ---- Write failures --------------------------------------------------------------------------------

// The ways a write can fail although we are root: a folder mounted read-only, a full file system.
enum class Failure
{
    ReadOnlyFolder,
    FullDisk
};

struct WriterCase
{
    const char* name;
    Failure failure;
    // Writes `size` bytes worth of new content to `path` through one of the writers; returns its result.
    std::function<bool(const QString& path, int size)> write;
    // Reads the content back in that writer's terms.
    std::function<QByteArray(const QString& path)> read;
};

void PrintTo(const WriterCase& c, std::ostream* os)
{
    *os << c.name;
}

bool atomicWrite(const QString& path, int size)
{
    return writeFileAtomically(path, QByteArray(size, 'n'));
}

bool profileWrite(const QString& path, int size)
{
    return ProfileFile(path).writeValue(QStringLiteral("节"), QStringLiteral("键"),
                                        QString(size, QLatin1Char('n')));
}

QByteArray profileRead(const QString& path)
{
    return ProfileFile(path).readValue(QStringLiteral("节"), QStringLiteral("键")).toUtf8();
}

const WriterCase writerCases[] = {
    {"AtomicFileOnReadOnlyFolder", Failure::ReadOnlyFolder, atomicWrite, readPlain},
    {"AtomicFileOnFullDisk", Failure::FullDisk, atomicWrite, readPlain},
    {"ProfileFileOnReadOnlyFolder", Failure::ReadOnlyFolder, profileWrite, profileRead},
    {"ProfileFileOnFullDisk", Failure::FullDisk, profileWrite, profileRead},
};

class WriteFailureTest : public ::testing::TestWithParam<WriterCase>
{
};

// Each writer reports the failure, leaves the old file whole and leaves no temporary file behind.
TEST_P(WriteFailureTest, ReportsFailureKeepsOldFileAndLeavesNoTemporaryFile)
{
    const WriterCase& c = GetParam();
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString folder = scratch.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/target.ini");

    ISOLATED_RUN(0, [&]() -> std::string {
        // 64 KiB of room: the old file fits, a write of 256 KiB does not.
        if (std::string error = isolated::mountTmpfs(text(folder), "size=64k,mode=0700"); !error.empty())
            return error;
        if (!c.write(path, 100))
            return "the old file could not be written";
        const QByteArray old = readPlain(path);
        const QByteArray oldContent = c.read(path);
        std::string failures;
        if (c.failure == Failure::ReadOnlyFolder) {
            if (std::string error = isolated::makeReadOnly(text(folder)); !error.empty())
                return error;
            if (c.write(path, 200))
                failures += "a write into a read-only folder reported success; ";
        } else {
            if (c.write(path, 256 * 1024))
                failures += "a write onto a full disk reported success; ";
        }
        if (readPlain(path) != old || c.read(path) != oldContent)
            failures += "the old file was changed; ";
        const QStringList left = entriesOf(folder);
        if (left != QStringList({QStringLiteral("target.ini")}))
            failures += "files left in the folder: " + text(left.join(QLatin1Char(' '))) + "; ";
        return failures;
    });
}

INSTANTIATE_TEST_SUITE_P(Writers, WriteFailureTest, ::testing::ValuesIn(writerCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(DataFiles, TargetWhoseParentIsARegularFileIsRefused)
{
    QTemporaryDir scratch;
    const QString blocker = scratch.filePath(QStringLiteral("Data"));
    ASSERT_TRUE(writePlain(blocker, "not a folder"));
    EXPECT_FALSE(writeFileAtomically(blocker + QStringLiteral("/conf.ini"), "x"));
    EXPECT_FALSE(ProfileFile(blocker + QStringLiteral("/conf.ini"))
                     .writeValue(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")));
    EXPECT_EQ(readPlain(blocker), QByteArray("not a folder"));
    EXPECT_EQ(entriesOf(scratch.path()), QStringList({QStringLiteral("Data")}));
}

TEST(DataFiles, ExistingFileKeepsItsModeAndNewFileIsPrivate)
{
    QTemporaryDir scratch;
    const QString existing = scratch.filePath(QStringLiteral("shared.txt"));
    ASSERT_TRUE(writePlain(existing, "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(existing).constData(), 0640), 0);
    ASSERT_TRUE(writeFileAtomically(existing, "new"));
    const QString fresh = scratch.filePath(QStringLiteral("fresh.txt"));
    ASSERT_TRUE(writeFileAtomically(fresh, "new"));
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(existing).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(readPlain(existing), QByteArray("new"));
}

// ---- Symbolic links --------------------------------------------------------------------------------

// A link planted where one of our files belongs is replaced by a regular file; the file it points to
// is neither read nor written.
TEST(DataFiles, LinkInPlaceOfAFileIsReplacedNotWrittenThrough)
{
    QTemporaryDir scratch;
    const QString outside = scratch.filePath(QStringLiteral("outside.txt"));
    ASSERT_TRUE(writePlain(outside, "[节]\r\n键=secret\r\n"));
    ASSERT_TRUE(QDir().mkpath(scratch.filePath(QStringLiteral("Data"))));

    const QString plainLink = scratch.filePath(QStringLiteral("Data/sheet.txt"));
    ASSERT_TRUE(QFile::link(outside, plainLink));
    EXPECT_EQ(readFileBytes(plainLink), QByteArray());
    EXPECT_TRUE(writeFileAtomically(plainLink, "ours"));
    EXPECT_FALSE(QFileInfo(plainLink).isSymLink());
    EXPECT_EQ(readPlain(plainLink), QByteArray("ours"));

    const QString profileLink = scratch.filePath(QStringLiteral("Data/conf.ini"));
    ASSERT_TRUE(QFile::link(outside, profileLink));
    ProfileFile profile(profileLink);
    EXPECT_EQ(profile.readValue(QStringLiteral("节"), QStringLiteral("键"), QStringLiteral("default")),
              QStringLiteral("default"));
    EXPECT_TRUE(profile.sectionNames().isEmpty());
    EXPECT_TRUE(profile.writeValue(QStringLiteral("节"), QStringLiteral("其他"), QStringLiteral("v")));
    EXPECT_FALSE(QFileInfo(profileLink).isSymLink());
    EXPECT_EQ(readPlain(profileLink), CodePage::fromUnicode(QStringLiteral("[节]\r\n其他=v\r\n")));

    EXPECT_EQ(readPlain(outside), QByteArray("[节]\r\n键=secret\r\n"));
}

TEST(DataFiles, ReaderDoesNotBlockOnAFifo)
{
    QTemporaryDir scratch;
    const QString fifo = scratch.filePath(QStringLiteral("grss.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(readFileBytes(fifo), QByteArray());
    EXPECT_EQ(ProfileFile(fifo).readValue(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d")),
              QStringLiteral("d"));
    // Something that is not a regular file is not ours to replace.
    EXPECT_FALSE(ProfileFile(fifo).writeValue(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")));
}

// ---- Temporary files -------------------------------------------------------------------------------

TEST(DataFiles, TemporaryNamesAreOursAlone)
{
    const struct
    {
        const char* name;
        bool ours;
    } cases[] = {
        {".vantrel-write-0123456789abcdef.partial", true},
        {".vantrel-write-0123456789ABCDEF.partial", false},
        {".vantrel-write-0123456789abcde.partial", false},
        {".vantrel-write-0123456789abcdefg.partial", false},
        {"conf.ini.AbC123", false}, // what a QSaveFile would leave, and also a user's backup name
        {"conf.ini.backup", false},
        {"conf.ini", false},
        {"vantrel-write-0123456789abcdef.partial", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isTemporaryFileName(QString::fromLatin1(c.name)), c.ours) << c.name;

    QTemporaryDir scratch;
    ASSERT_TRUE(writeFileAtomically(scratch.filePath(QStringLiteral("a.ini")), "x"));
    EXPECT_EQ(entriesOf(scratch.path()), QStringList({QStringLiteral("a.ini")}));
}

TEST(DataFiles, LeftoverCleanUpRemovesOnlyOurTemporaryFiles)
{
    QTemporaryDir scratch;
    const QString data = scratch.filePath(QStringLiteral("Data"));
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/grss")));
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/grss/deeper")));
    const QString ours = QStringLiteral(".vantrel-write-00000000deadbeef.partial");
    const QStringList keep = {QStringLiteral("conf.ini"), QStringLiteral("conf.ini.AbC123"),
                              QStringLiteral("conf.ini.backup"), QStringLiteral("grss.ini")};
    for (const QString& name : keep)
        ASSERT_TRUE(writePlain(data + QLatin1Char('/') + name, "user"));
    ASSERT_TRUE(writePlain(data + QLatin1Char('/') + ours, "left over"));
    ASSERT_TRUE(writePlain(data + QStringLiteral("/grss/") + ours, "left over"));
    // Not ours to look into: a folder two levels down, a linked folder.
    ASSERT_TRUE(writePlain(data + QStringLiteral("/grss/deeper/") + ours, "kept"));
    const QString elsewhere = scratch.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(writePlain(elsewhere + QLatin1Char('/') + ours, "kept"));
    ASSERT_TRUE(QFile::link(elsewhere, data + QStringLiteral("/linked")));

    EXPECT_EQ(removeLeftoverTemporaryFiles(data), 2);
    QStringList expected = keep;
    expected << QStringLiteral("grss") << QStringLiteral("linked");
    expected.sort();
    EXPECT_EQ(entriesOf(data), expected);
    EXPECT_EQ(entriesOf(data + QStringLiteral("/grss")), QStringList({QStringLiteral("deeper")}));
    EXPECT_TRUE(QFile::exists(data + QStringLiteral("/grss/deeper/") + ours));
    EXPECT_TRUE(QFile::exists(elsewhere + QLatin1Char('/') + ours));
}
// The clean-up runs at start-up while workers of the same process may already be writing: a temporary
// file of a write under way is not a leftover.
TEST(DataFiles, LeftoverCleanUpLeavesWritesUnderWayAlone)
{
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("grss.ini"));
    ASSERT_TRUE(writeFileAtomically(path, "old"));
    int removedDuringWrite = -1;
    QStringList seenDuringWrite;
    setAtomicWriteHookForTesting([&](const QString&) {
        seenDuringWrite = entriesOf(scratch.path());
        removedDuringWrite = removeLeftoverTemporaryFiles(scratch.path());
    });
    const bool written = writeFileAtomically(path, "new");
    setAtomicWriteHookForTesting(nullptr);

    EXPECT_EQ(seenDuringWrite.size(), 2) << seenDuringWrite.join(u' ').toStdString();
    EXPECT_EQ(removedDuringWrite, 0);
    EXPECT_TRUE(written);
    EXPECT_EQ(readPlain(path), QByteArray("new"));
    EXPECT_EQ(entriesOf(scratch.path()), QStringList({QStringLiteral("grss.ini")}));
}
} // namespace
