#include "Autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <string>
#include <windows.h>

namespace {
// The user's Startup folder, or an empty text when the shell does not know it.
std::wstring startupFolder()
{
    PWSTR folder = nullptr;
    std::wstring result;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Startup, 0, nullptr, &folder)))
        result = folder;
    CoTaskMemFree(folder);
    return result;
}

std::wstring shortcutPath(const std::wstring& executableFileName)
{
    const std::wstring folder = startupFolder();
    return folder.empty() ? std::wstring() : folder + L"\\" + executableFileName + L".lnk";
}

// COM for the calling thread while the object lives (the shell link is a COM object).
class ComScope
{
public:
    ComScope() : m_ok(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComScope()
    {
        if (m_ok)
            CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool m_ok;
};

bool saveShortcut(const std::wstring& target, const std::wstring& linkPath)
{
    ComScope com;
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return false;
    bool saved = false;
    if (SUCCEEDED(link->SetPath(target.c_str()))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            saved = SUCCEEDED(file->Save(linkPath.c_str(), TRUE));
            file->Release();
        }
    }
    link->Release();
    return saved;
}
} // namespace

QString Autostart::entryPath(const QString& executableFileName)
{
    return QString::fromStdWString(shortcutPath(executableFileName.toStdWString()));
}

QString Autostart::desktopEntryText(const QString&)
{
    return {}; // desktop entries are an XDG matter
}

bool Autostart::enable()
{
    const QString executable = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
    if (executable.isEmpty() || !QFileInfo(executable).isFile())
        return false;
    const std::wstring link = shortcutPath(QFileInfo(executable).fileName().toStdWString());
    if (link.empty() || !saveShortcut(executable.toStdWString(), link))
        return false;
    SHChangeNotify(SHCNE_CREATE, SHCNF_PATHW, link.c_str(), nullptr);
    SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_PATHW, startupFolder().c_str(), nullptr);
    return true;
}

bool Autostart::disable()
{
    const std::wstring fileName =
        QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdWString();
    // A value of ours under the machine's Run key goes too; absent values and refused access are
    // not errors.
    HKEY run = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0,
                      KEY_SET_VALUE, &run) == ERROR_SUCCESS) {
        RegDeleteValueW(run, fileName.c_str());
        RegCloseKey(run);
    }
    const std::wstring link = shortcutPath(fileName);
    bool gone = true;
    if (!link.empty() && !DeleteFileW(link.c_str()))
        gone = GetLastError() == ERROR_FILE_NOT_FOUND;
    SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_PATHW, startupFolder().c_str(), nullptr);
    return gone;
}
