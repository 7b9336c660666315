/*
 * Unpacks an update package (tar or zip, under any compression filter libarchive supports) into a
 * new staging folder, refusing any entry that could land outside it or collide with another on a
 * case-insensitive file system. normalisedEntryPath turns each entry name into a plain relative
 * path and rejects parent references, odd characters, reserved top-level names and paths over the
 * limits; the Installer uses it again to check journal lines. unpackPackage reads the entries in
 * archive order, checks each one's type and size and the running total against UnpackLimits,
 * writes files through FileSystem::NewFile, and lists every file and link in the result. Folders
 * that received new names are flushed once at the end.
 */
#include "updater/PackageUnpacker.h"

#include "common/FileSystem.h"
#include "updater/UpdaterPaths.h"

#include <QFile>
#include <QSet>
#include <archive.h>
#include <archive_entry.h>
#include <memory>

namespace {
// Lets the unique_ptr free the libarchive reader with archive_read_free on every return, including
// each early fail.
struct ArchiveDeleter
{
    void operator()(archive* a) const { archive_read_free(a); }
};

// Refuses control characters, DEL, backslash and colon inside one component, since Windows would
// read backslash and colon as separators or drive markers and reach a file other than the one
// checked.
bool acceptableComponent(const QString& component)
{
    for (const QChar c : component) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            return false;
    }
    // Windows drops trailing dots and blanks, which would let two names land on one file.
    return !component.endsWith(QLatin1Char('.')) && !component.endsWith(QLatin1Char(' '));
}

// A relative link target, resolved from the link's folder, must stay inside the staging folder.
bool linkStaysInside(const QString& entryPath, const QString& target)
{
    if (target.isEmpty() || target.startsWith(QLatin1Char('/')))
        return false;
    // Resolves the target as a stack of folders: ".." pops one and fails when none is left.
    // Example: link "bin/tool" to "../lib/x" starts from ["bin"], pops to [], pushes "lib" and
    // "x", so it stays inside; "../../x" pops past the root and is refused.
    QStringList resolved = entryPath.split(QLatin1Char('/'));
    resolved.removeLast(); // the link's own name
    for (const QString& component : target.split(QLatin1Char('/'))) {
        if (component.isEmpty() || component == QLatin1String("."))
            continue;
        if (component == QLatin1String("..")) {
            if (resolved.isEmpty())
                return false;
            resolved.removeLast();
            continue;
        }
        if (!acceptableComponent(component))
            return false;
        resolved.append(component);
    }
    return true;
}

} // namespace

QStringList reservedPackageNames()
{
    // Top-level names no package may carry, compared case-insensitively by normalisedEntryPath.
    return {UpdaterPaths::dataFolder, UpdaterPaths::workFolder, UpdaterPaths::localKeyFile};
}

std::optional<QString> normalisedEntryPath(const QString& name, const UnpackLimits& limits)
{
    // An empty name, an absolute one, or one longer than maxPathBytes in UTF-8 is refused before
    // it is split.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.toUtf8().size() > limits.maxPathBytes)
        return std::nullopt;
    QStringList components;
    // Empty and "." components drop out, so "a//./b/" becomes "a/b". A name made only of them
    // gives an empty string: unpackPackage skips it as a folder entry and refuses it as a file.
    for (const QString& component : name.split(QLatin1Char('/'))) {
        if (component.isEmpty() || component == QLatin1String("."))
            continue;
        if (component == QLatin1String("..") || !acceptableComponent(component))
            return std::nullopt;
        components.append(component);
    }
    // Depth counts the components that remain after normalising, so "./a/b" has depth 2.
    if (components.size() > limits.maxDepth)
        return std::nullopt;
    if (!components.isEmpty()) {
        for (const QString& reserved : reservedPackageNames()) {
            if (components.first().compare(reserved, Qt::CaseInsensitive) == 0)
                return std::nullopt;
        }
    }
    return components.join(QLatin1Char('/'));
}

UnpackResult unpackPackage(const QString& archivePath, const QString& stagingDir, const UnpackLimits& limits,
                           const std::function<bool()>& cancelled)
{
    UnpackResult result;
    auto fail = [&result](const QString& why) {
        result.ok = false;
        result.error = why;
        return result;
    };

    if (!FileSystem::makeNewFolder(stagingDir, 0700))
        return fail(QStringLiteral("无法创建临时安装目录"));

    std::unique_ptr<archive, ArchiveDeleter> reader(archive_read_new());
    if (!reader)
        return fail(QStringLiteral("无法读取更新包"));
    // All compression filters but only the tar and zip formats are enabled, so any other archive
    // format fails to open.
    archive_read_support_filter_all(reader.get());
    archive_read_support_format_tar(reader.get());
    archive_read_support_format_zip(reader.get());
#ifdef Q_OS_WIN
    const int opened =
        archive_read_open_filename_w(reader.get(), archivePath.toStdWString().c_str(), 1 << 16);
#else
    const int opened =
        archive_read_open_filename(reader.get(), QFile::encodeName(archivePath).constData(), 1 << 16);
#endif
    if (opened != ARCHIVE_OK)
        return fail(QStringLiteral("更新包不是可识别的压缩包"));

    // Holds lowercased paths, so "App.exe" and "app.exe" count as one file and the second is
    // refused as a duplicate.
    QSet<QString> seen;
    QSet<QString> folders{stagingDir}; // flushed at the end, so the new names survive a power cut
    qint64 total = 0;
    int entries = 0;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        if (cancelled && cancelled())
            return fail(QStringLiteral("已取消"));
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (status != ARCHIVE_OK)
            return fail(QStringLiteral("更新包已损坏，无法解压"));
        // Every header counts against maxEntries, folders included.
        if (++entries > limits.maxEntries)
            return fail(QStringLiteral("更新包中的条目过多"));

        const char* utf8Name = archive_entry_pathname_utf8(entry);
        const QString name =
            utf8Name ? QString::fromUtf8(utf8Name) : QString::fromLocal8Bit(archive_entry_pathname(entry));
        const std::optional<QString> relative = normalisedEntryPath(name, limits);
        if (!relative)
            return fail(QStringLiteral("更新包中含有不允许的路径：%1").arg(name.left(200)));
        // A hard-link entry is refused outright rather than resolved.
        if (archive_entry_hardlink(entry))
            return fail(QStringLiteral("更新包中含有不允许的硬链接：%1").arg(*relative));

        const auto type = archive_entry_filetype(entry);
        if (type == AE_IFDIR) {
            if (relative->isEmpty())
                continue;
            // makeParentFolders creates the parents of a path, so the extra component "x" makes it
            // create the folder itself.
            if (!FileSystem::makeParentFolders(stagingDir, *relative + QStringLiteral("/x")))
                return fail(QStringLiteral("无法解压目录：%1").arg(*relative));
            continue;
        }
        if (relative->isEmpty())
            return fail(QStringLiteral("更新包中含有不允许的路径：%1").arg(name.left(200)));
        if (seen.contains(relative->toLower()))
            return fail(QStringLiteral("更新包中的文件重复出现：%1").arg(*relative));
        seen.insert(relative->toLower());
        if (!FileSystem::makeParentFolders(stagingDir, *relative))
            return fail(QStringLiteral("无法解压文件：%1").arg(*relative));
        const QString target = stagingDir + QLatin1Char('/') + *relative;
        // section(…, 0, -2) drops the last component: "lib/sub/a.dll" records "lib/sub" for the
        // final flush.
        if (relative->contains(QLatin1Char('/')))
            folders.insert(stagingDir + QLatin1Char('/') + relative->section(QLatin1Char('/'), 0, -2));

        if (type == AE_IFLNK) {
            const char* utf8Link = archive_entry_symlink_utf8(entry);
            const QString link =
                utf8Link ? QString::fromUtf8(utf8Link) : QString::fromLocal8Bit(archive_entry_symlink(entry));
            if (!linkStaysInside(*relative, link))
                return fail(QStringLiteral("更新包中含有指向外部的链接：%1").arg(*relative));
            if (!FileSystem::makeLink(link, target))
                return fail(QStringLiteral("无法解压链接：%1").arg(*relative));
            result.files.append(*relative);
            continue;
        }
        if (type != AE_IFREG)
            return fail(QStringLiteral("更新包中含有设备文件或其他特殊文件：%1").arg(*relative));

        // The declared size is only a first check; the bytes actually read are counted again
        // below, since a header may leave the size unset.
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > limits.maxEntryBytes)
            return fail(QStringLiteral("更新包中的文件过大：%1").arg(*relative));
        // The owner always gets read and write and nobody else gets write: 0777 becomes 0755, 0444
        // becomes 0644.
        const int mode = int(archive_entry_perm(entry) & 0755) | 0600;
        FileSystem::NewFile file;
        if (file.create(target, mode) != FileSystem::NewFile::Created::Ok)
            return fail(QStringLiteral("无法解压文件：%1").arg(*relative));
        qint64 written = 0;
        // Cancellation is checked before each 64 KiB read, so a large file stops within one
        // buffer.
        for (;;) {
            if (cancelled && cancelled())
                return fail(QStringLiteral("已取消"));
            const la_ssize_t read =
                archive_read_data(reader.get(), buffer.data(), std::size_t(buffer.size()));
            if (read < 0)
                return fail(QStringLiteral("更新包已损坏，无法解压：%1").arg(*relative));
            if (read == 0)
                break;
            // Both counters grow before the write, so a file over maxEntryBytes or a package over
            // maxTotalBytes fails without writing the chunk that crossed the limit.
            written += read;
            total += read;
            if (written > limits.maxEntryBytes)
                return fail(QStringLiteral("更新包中的文件过大：%1").arg(*relative));
            if (total > limits.maxTotalBytes)
                return fail(QStringLiteral("更新包解压后过大"));
            if (!file.write(buffer.constData(), read))
                return fail(QStringLiteral("写入文件失败（磁盘空间不足？）：%1").arg(*relative));
        }
        // The package's mode bits, whatever the umask, and the data on the disk.
        if (!file.finish())
            return fail(QStringLiteral("写入文件失败：%1").arg(*relative));
        result.files.append(*relative);
    }
    // After every file is written, each folder that gained a name (the staging root and the parent
    // of every nested file) is flushed; one failure fails the whole unpack.
    for (const QString& folder : std::as_const(folders)) {
        if (!FileSystem::syncFolder(folder))
            return fail(QStringLiteral("写入文件失败"));
    }
    result.ok = true;
    return result;
}
