/*
 * Tests unpackPackage, which unpacks a gzip tar package into a staging folder and returns an
 * UnpackResult holding ok, an error text and the list of unpacked files. Archives are built in
 * memory by makeTarGz from TestEntry values. The helper unpack() writes each archive to
 * <tmp>/work/package and unpacks it into <tmp>/work/staging. The hostile table checks three things
 * for every refused archive: the refusal, a fragment of its error text, and, by listing the whole
 * temporary directory afterwards, that nothing was written outside work.
 */
#include "tests/update/UpdateTestSupport.h"
#include "updater/PackageUnpacker.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Writes the archive, unpacks it into <dir>/work/staging and returns the result.
UnpackResult unpack(const QTemporaryDir& dir, const QByteArray& archive, const UnpackLimits& limits = {})
{
    // The work folder has to exist before the package file can be written into it. The staging
    // folder is not created here.
    QDir(dir.path()).mkpath(QStringLiteral("work"));
    const QString path = dir.filePath(QStringLiteral("work/package"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(archive);
    file.close();
    // The limits default to UnpackLimits' own values unless a test passes tighter ones, as the
    // hostile test does.
    return unpackPackage(path, dir.filePath(QStringLiteral("work/staging")), limits);
}

// Every path below root, relative, links not followed.
QStringList everything(const QString& root)
{
    QStringList paths;
    // Hidden and System are included so dot files and dangling symlinks are listed too. Without
    // FollowSymlinks the iterator does not descend through a link, so a link pointing outside root
    // is listed but its target's content is not.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(QDir(root).relativeFilePath(it.next()));
    // Sorting only keeps the failure output stable from run to run.
    paths.sort();
    return paths;
}

// One refused archive. mentions is a UTF-8 fragment that the error text must contain; for the
// write-through-a-symlink row it is the entry name alias/file itself.
struct HostileCase
{
    const char* name;
    QList<TestEntry> entries;
    const char* mentions;
};
} // namespace

// The result lists files and links in archive order. It leaves out the "./" root entry and the lib
// directory, and strips the leading "./", so "./vantrel" becomes "vantrel". lib/up points to
// ../vantrel, which stays inside staging, so a relative link that climbs one level is still
// accepted.
TEST(PackageUnpacker, UnpacksFilesFoldersAndInnerLinks)
{
    QTemporaryDir dir;
    const QByteArray archive = makeTarGz({
        TestEntry::other(TestEntry::Directory, QStringLiteral("./")),
        TestEntry::file(QStringLiteral("./vantrel"), "program", 0755),
        TestEntry::other(TestEntry::Directory, QStringLiteral("lib")),
        TestEntry::file(QStringLiteral("lib/libx.so.1.0"), "library"),
        TestEntry::other(TestEntry::Symlink, QStringLiteral("lib/libx.so.1"), QStringLiteral("libx.so.1.0")),
        TestEntry::other(TestEntry::Symlink, QStringLiteral("lib/up"), QStringLiteral("../vantrel")),
        TestEntry::file(QStringLiteral("文档/说明.txt"), "说明"),
    });
    const UnpackResult result = unpack(dir, archive);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // Both symlinks appear in files alongside regular files, so whatever installs from this list
    // has to handle links as entries.
    EXPECT_EQ(result.files, (QStringList{QStringLiteral("vantrel"), QStringLiteral("lib/libx.so.1.0"),
                                         QStringLiteral("lib/libx.so.1"), QStringLiteral("lib/up"),
                                         QStringLiteral("文档/说明.txt")}));
    const QString staging = dir.filePath(QStringLiteral("work/staging"));
    QFile program(staging + QStringLiteral("/vantrel"));
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    EXPECT_EQ(program.readAll(), QByteArray("program"));
    // The 0755 mode from the archive header is carried onto the unpacked file.
    EXPECT_TRUE(QFileInfo(program).isExecutable());
    // symLinkTarget gives the resolved absolute path. Matching it against the library's absolute
    // path shows the link was kept relative and resolves beside itself in staging.
    EXPECT_EQ(QFileInfo(staging + QStringLiteral("/lib/libx.so.1")).symLinkTarget(),
              QFileInfo(staging + QStringLiteral("/lib/libx.so.1.0")).absoluteFilePath());
}

// Each archive tries to place something outside the staging folder, reach a reserved name, or fill
// the disk; each is refused, and nothing appears outside the staging folder.
TEST(PackageUnpacker, RefusesHostileArchives)
{
    // The limits are 1 MiB per entry, 3 MiB in total and 50 entries. mib is exactly one entry's
    // limit, so the four-entry row passes every per-entry check but adds up to 4 MiB, over the
    // total. The bigFile row declares 3 MiB in its header and is refused on that alone. The 60
    // small files exceed maxEntries.
    UnpackLimits limits;
    limits.maxEntryBytes = 1 << 20;
    limits.maxTotalBytes = 3 << 20;
    limits.maxEntries = 50;
    const QByteArray mib(1 << 20, 'x');
    QList<TestEntry> many;
    for (int i = 0; i < 60; ++i)
        many.append(TestEntry::file(QStringLiteral("f%1").arg(i), "x"));

    // Besides escapes, several rows target reserved names: the user's Data folder in either letter
    // case, the key file update-key.pem and the updater's work folder. The duplicate row shows
    // that "a" and "./a" count as the same name.
    const QList<HostileCase> cases = {
        {"path traversal", {TestEntry::file(QStringLiteral("../outside.txt"), "evil")}, "路径"},
        {"traversal inside a path",
         {TestEntry::file(QStringLiteral("lib/../../outside.txt"), "evil")},
         "路径"},
        {"absolute path",
         {TestEntry::file(QStringLiteral("/tmp/vantrel-absolute-test.txt"), "evil")},
         "路径"},
        {"backslash path", {TestEntry::file(QStringLiteral("..\\outside.txt"), "evil")}, "路径"},
        {"drive letter", {TestEntry::file(QStringLiteral("C:/outside.txt"), "evil")}, "路径"},
        {"symlink out",
         {TestEntry::other(TestEntry::Symlink, QStringLiteral("escape"), QStringLiteral("../../outside"))},
         "链接"},
        {"absolute symlink",
         {TestEntry::other(TestEntry::Symlink, QStringLiteral("escape"), QStringLiteral("/etc"))},
         "链接"},
        {"write through a symlink",
         {TestEntry::other(TestEntry::Directory, QStringLiteral("real")),
          TestEntry::other(TestEntry::Symlink, QStringLiteral("alias"), QStringLiteral("real")),
          TestEntry::file(QStringLiteral("alias/file"), "x")},
         "alias/file"},
        {"hard link",
         {TestEntry::file(QStringLiteral("a"), "x"),
          TestEntry::other(TestEntry::Hardlink, QStringLiteral("b"), QStringLiteral("/etc/passwd"))},
         "链接"},
        {"device file", {TestEntry::other(TestEntry::CharDevice, QStringLiteral("null"))}, "设备"},
        {"fifo", {TestEntry::other(TestEntry::Fifo, QStringLiteral("pipe"))}, "设备"},
        {"the user's data", {TestEntry::file(QStringLiteral("Data/conf.ini"), "evil")}, "路径"},
        {"the user's data in other letters",
         {TestEntry::file(QStringLiteral("./data/conf.ini"), "evil")},
         "路径"},
        {"a trusted key", {TestEntry::file(QStringLiteral("update-key.pem"), "evil")}, "路径"},
        {"the work folder", {TestEntry::file(QStringLiteral(".vantrel-update/journal"), "evil")}, "路径"},
        {"duplicate entry",
         {TestEntry::file(QStringLiteral("a"), "1"), TestEntry::file(QStringLiteral("./a"), "2")},
         "重复"},
        {"huge entry (header)", {TestEntry::bigFile(QStringLiteral("big"), qint64(3) << 20)}, "过大"},
        {"many entries together too large",
         {TestEntry::file(QStringLiteral("a"), mib), TestEntry::file(QStringLiteral("b"), mib),
          TestEntry::file(QStringLiteral("c"), mib), TestEntry::file(QStringLiteral("d"), mib)},
         "过大"},
        {"too many entries", many, "过多"},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        // Each row gets a fresh temporary directory, so a leftover from one row cannot be blamed
        // on the next.
        const UnpackResult result = unpack(dir, makeTarGz(c.entries), limits);
        EXPECT_FALSE(result.ok);
        // The fragment is matched as a substring, so the wording around it can change freely.
        EXPECT_TRUE(result.error.contains(QString::fromUtf8(c.mentions))) << result.error.toStdString();
        // Only the package and the staging folder's own content exist.
        for (const QString& path : everything(dir.path()))
            EXPECT_TRUE(path == QStringLiteral("work") || path.startsWith(QStringLiteral("work/")))
                << path.toStdString();
        // The absolute-path row would write to this fixed place outside any temporary directory,
        // so it is checked directly after every row.
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/vantrel-absolute-test.txt")));
    }
}

// The text, 41 bytes repeated 20 times for 820 bytes, is neither gzip nor tar. Only a non-empty
// error is required, not any particular wording.
TEST(PackageUnpacker, RefusesWhatIsNotAnArchive)
{
    QTemporaryDir dir;
    const UnpackResult result =
        unpack(dir, QByteArray("this is not an archive at all, just text\n").repeated(20));
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
}
