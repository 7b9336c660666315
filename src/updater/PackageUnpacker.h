#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Unpacks a package archive (any format libarchive reads: tar with gzip, xz or zstd, zip) into a fresh
// staging folder, refusing everything that could write outside that folder or fill the disk:
// absolute paths, "..", names with backslashes, colons or control characters, hard links, symbolic
// links whose target leaves the folder, entries under a symbolic link, device files, FIFOs and
// sockets, duplicate entries, and entries or totals beyond the limits. Names that the program
// directory reserves (Data, the updater's work folder, the local key file) are refused too, so that a
// package can never reach the user's data or the trust of the next update.
//
// Files are created with O_EXCL and O_NOFOLLOW, so nothing is written through a link, and flushed to
// disk before unpackPackage returns.

struct UnpackLimits
{
    qint64 maxEntryBytes = qint64(512) << 20;
    qint64 maxTotalBytes = qint64(1) << 30;
    int maxEntries = 10'000;
    int maxPathBytes = 1024;
    int maxDepth = 32;
};

struct UnpackResult
{
    bool ok = false;
    QString error;     // for the log and the user, in Chinese, naming the offending entry
    QStringList files; // relative paths of the files and links unpacked, in archive order
};

// First path components that no package may hold (compared without regard to case).
QStringList reservedPackageNames();

// The relative path an entry name stands for ("./a//b" -> "a/b"), an empty text for the root folder
// itself ("." or "./"), or nothing when the name is not acceptable.
std::optional<QString> normalisedEntryPath(const QString& name, const UnpackLimits& limits = {});

// stagingDir must not exist yet; it is created (mode 0700). On failure it is left for the caller to
// remove. `cancelled`, when set, is asked between pieces and stops the unpacking.
UnpackResult unpackPackage(const QString& archivePath, const QString& stagingDir,
                           const UnpackLimits& limits = {}, const std::function<bool()>& cancelled = {});
