#include "common/FileSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <string>
#include <windows.h>

namespace {
// A path as the wide-character API takes it. Long paths (a folder's limit is 248 characters, a file's
// 260) get the extended-length prefix, which lifts that limit but also the API's own clean-up of the
// path, so they are made absolute and clean first; Qt's file engine does the same, so a long path
// names the same file for both.
std::wstring native(const QString& path)
{
    constexpr qsizetype shortestLongPath = MAX_PATH - 12;
    const QString plain = QDir::toNativeSeparators(path);
    if (plain.size() < shortestLongPath || plain.startsWith(QLatin1String("\\\\?\\")) ||
        plain.startsWith(QLatin1String("\\\\.\\")))
        return plain.toStdWString();
    QString absolute = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (absolute.startsWith(QLatin1String("\\\\")))
        absolute = QStringLiteral("\\\\?\\UNC\\") + absolute.mid(2);
    else
        absolute.prepend(QStringLiteral("\\\\?\\"));
    return absolute.toStdWString();
}

HANDLE handleOf(void* handle)
{
    return static_cast<HANDLE>(handle);
}

// Sharing that lets other readers, writers and a rename or delete (an atomic replacement of the file
// by another writer) go on while this handle is open.
constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Symbolic links and junctions are name surrogates: reparse points that stand for another path. Other
// reparse points (cloud placeholders, deduplicated files ...) are the files themselves.
bool isLinkTag(DWORD tag)
{
    return IsReparseTagNameSurrogate(tag);
}

// The reparse tag of what is at the path itself (0 when it is no reparse point); false when nothing
// can be found there.
bool attributesOf(const std::wstring& name, DWORD* attributes, DWORD* tag)
{
    WIN32_FIND_DATAW data{};
    HANDLE search = FindFirstFileExW(name.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    *attributes = data.dwFileAttributes;
    *tag = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? data.dwReserved0 : 0;
    return true;
}

// A handle on a regular file on a disk, never on what a link or junction leads to; null for anything
// else.
HANDLE openRegularFile(const QString& path, DWORD access, DWORD disposition)
{
    const std::wstring name = native(path);
    DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
    for (int pass = 0; pass < 2; ++pass) {
        HANDLE handle = CreateFileW(name.c_str(), access, shareAll, nullptr, disposition, flags, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return nullptr;
        FILE_ATTRIBUTE_TAG_INFO tagInfo{};
        if (GetFileType(handle) != FILE_TYPE_DISK ||
            !GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tagInfo, sizeof tagInfo) ||
            (tagInfo.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            CloseHandle(handle);
            return nullptr;
        }
        if ((tagInfo.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
            return handle;
        CloseHandle(handle);
        // A link is never followed; another kind of reparse point is opened as the file it is.
        if (isLinkTag(tagInfo.ReparseTag))
            return nullptr;
        flags = FILE_ATTRIBUTE_NORMAL;
    }
    return nullptr;
}

bool writeAll(HANDLE handle, const char* data, qint64 size)
{
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<qint64>(size, 1 << 30));
        DWORD written = 0;
        if (!WriteFile(handle, data, chunk, &written, nullptr) || written == 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}
} // namespace

FileSystem::Kind FileSystem::kindOf(const QString& path)
{
    const std::wstring name = native(path);
    DWORD attributes = 0;
    DWORD tag = 0;
    if (!attributesOf(name, &attributes, &tag)) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Kind::Missing : Kind::Unknown;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && isLinkTag(tag))
        return Kind::Link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return Kind::Folder;
    if (attributes & FILE_ATTRIBUTE_DEVICE)
        return Kind::Other;
    return Kind::File;
}

std::optional<int> FileSystem::permissionsOf(const QString& path)
{
    if (kindOf(path) != Kind::File)
        return std::nullopt;
    return 0600;
}

std::optional<QByteArray> FileSystem::readRegularFile(const QString& path, qint64 maxBytes)
{
    HANDLE handle = openRegularFile(path, GENERIC_READ, OPEN_EXISTING);
    if (!handle)
        return std::nullopt;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle, &size) || (maxBytes >= 0 && size.QuadPart > maxBytes)) {
        CloseHandle(handle);
        return std::nullopt;
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(size.QuadPart));
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(handle, buffer, sizeof buffer, &got, nullptr)) {
            CloseHandle(handle);
            return std::nullopt;
        }
        if (got == 0)
            break;
        bytes.append(buffer, qsizetype(got));
        if (maxBytes >= 0 && bytes.size() > maxBytes) {
            CloseHandle(handle);
            return std::nullopt;
        }
    }
    CloseHandle(handle);
    return bytes;
}

FileSystem::NewFile::~NewFile()
{
    close();
}

void FileSystem::NewFile::close()
{
    if (m_handle)
        CloseHandle(handleOf(m_handle));
    m_handle = nullptr;
}

FileSystem::NewFile::Created FileSystem::NewFile::create(const QString& path, int permissions)
{
    close();
    m_path = path;
    m_permissions = permissions;
    m_failed = false;
    // CREATE_NEW fails on any name that is taken, a link included: nothing is written through a link.
    HANDLE handle = CreateFileW(native(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        m_handle = handle;
        return Created::Ok;
    }
    const DWORD error = GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? Created::NameTaken : Created::Failed;
}

bool FileSystem::NewFile::write(const char* data, qint64 size)
{
    if (!m_handle || m_failed)
        return false;
    if (!writeAll(handleOf(m_handle), data, size))
        m_failed = true;
    return !m_failed;
}

bool FileSystem::NewFile::finish()
{
    if (!m_handle)
        return false;
    // Data that is not on the disk before the rename could leave an empty file after a power cut.
    bool ok = !m_failed && FlushFileBuffers(handleOf(m_handle));
    ok = CloseHandle(handleOf(m_handle)) && ok;
    m_handle = nullptr;
    return ok;
}

bool FileSystem::replaceFile(const QString& from, const QString& to)
{
    const std::wstring source = native(from);
    const std::wstring target = native(to);
    // A reader that opened the old file without FILE_SHARE_DELETE (a virus scanner, the search
    // indexer, another program) blocks the replacement for a moment: try again for up to a second.
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD error = GetLastError();
        if (attempt >= 50 || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION &&
                              error != ERROR_LOCK_VIOLATION))
            return false;
        QThread::msleep(20);
    }
}

bool FileSystem::replaceProgramFile(const QString& from, const QString& to, const QString& aside)
{
    const std::wstring source = native(from);
    const std::wstring target = native(to);
    constexpr DWORD replacing = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (MoveFileExW(source.c_str(), target.c_str(), replacing))
        return true;
    const std::wstring retired = native(aside);
    if (GetLastError() != ERROR_ACCESS_DENIED ||
        !MoveFileExW(target.c_str(), retired.c_str(), MOVEFILE_WRITE_THROUGH))
        return replaceFile(from, to); // not a running program: the plain replacement and its retries
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
        return true;
    MoveFileExW(retired.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    return false;
}

bool FileSystem::removeFile(const QString& path)
{
    const std::wstring name = native(path);
    if (DeleteFileW(name.c_str()))
        return true;
    // A link to a folder is removed as a folder; what it points to stays.
    DWORD attributes = 0;
    DWORD tag = 0;
    return attributesOf(name, &attributes, &tag) && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           isLinkTag(tag) && RemoveDirectoryW(name.c_str());
}

bool FileSystem::makeFolder(const QString& path, int)
{
    if (!CreateDirectoryW(native(path).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    return kindOf(path) == Kind::Folder;
}

bool FileSystem::makeNewFolder(const QString& path, int)
{
    return CreateDirectoryW(native(path).c_str(), nullptr);
}

bool FileSystem::syncFolder(const QString&)
{
    return true;
}

bool FileSystem::keepCopy(const QString& from, const QString& to)
{
    const std::wstring source = native(from);
    const std::wstring target = native(to);
    if (CreateHardLinkW(target.c_str(), source.c_str(), nullptr))
        return true;
    if (!CopyFileExW(source.c_str(), target.c_str(), nullptr, nullptr, nullptr,
                     COPY_FILE_FAIL_IF_EXISTS | COPY_FILE_COPY_SYMLINK))
        return false;
    if (kindOf(to) != Kind::File)
        return true; // a copied link: nothing to flush
    HANDLE handle = openRegularFile(to, GENERIC_WRITE, OPEN_EXISTING);
    const bool ok = handle && FlushFileBuffers(handle);
    if (handle)
        CloseHandle(handle);
    return ok;
}

bool FileSystem::makeLink(const QString&, const QString&)
{
    return false;
}

bool FileSystem::appendToFile(const QString& path, const QByteArray& bytes)
{
    HANDLE handle = openRegularFile(path, FILE_APPEND_DATA, OPEN_ALWAYS);
    if (!handle)
        return false;
    const bool ok = writeAll(handle, bytes.constData(), bytes.size());
    CloseHandle(handle);
    return ok;
}

bool FileSystem::nameFits(const QString& name)
{
    return name.size() <= 255;
}
