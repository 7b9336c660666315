/*
 * Keeps a shortcut to an executable in the Startup known folder, named after the executable's file
 * name plus ".lnk". createStartupShortcut checks that the target is an existing file, saves the
 * link through the COM shell-link object, and then tells the shell. removeStartupShortcut drops a
 * value of that name from the machine-wide Run key, then deletes the link. Both depend on
 * startupFolder: when it is empty, creating fails and removing reports success.
 */
#include "platform/win/StartupShortcut.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

namespace {
// COM for the calling thread while the object lives (the shell link is a COM object). A thread whose
// COM is set up otherwise already keeps its set-up.
class ComScope
{
public:
    // S_FALSE (already initialised this way) counts as success and is balanced by CoUninitialize;
    // RPC_E_CHANGED_MODE fails, so nothing is undone.
    ComScope() : m_initialized(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComScope()
    {
        if (m_initialized)
            CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool m_initialized;
};

// The part after the last backslash or slash, so "C:\dir\app.exe" gives "app.exe"; a path with
// neither comes back whole.
std::wstring fileNameOf(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool saveShortcut(const std::wstring& target, const std::wstring& linkPath)
{
    // Declared first, so COM stays initialised until both interfaces below are released.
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

std::wstring win::startupFolder()
{
    PWSTR folder = nullptr;
    std::wstring result;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Startup, 0, nullptr, &folder)))
        result = folder;
    // Freed on both success and failure; CoTaskMemFree accepts null.
    CoTaskMemFree(folder);
    return result;
}

std::wstring win::startupShortcutPath(const std::wstring& executableFileName)
{
    const std::wstring folder = startupFolder();
    // For example "app.exe" gives the Startup folder path plus "\app.exe.lnk"; an empty part gives
    // an empty path.
    return folder.empty() || executableFileName.empty() ? std::wstring()
                                                        : folder + L"\\" + executableFileName + L".lnk";
}

bool win::createStartupShortcut(const std::wstring& executablePath)
{
    const DWORD attributes = GetFileAttributesW(executablePath.c_str());
    // A missing path or a folder gets no shortcut.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return false;
    const std::wstring link = startupShortcutPath(fileNameOf(executablePath));
    if (link.empty() || !saveShortcut(executablePath, link))
        return false;
    // These notifications let open shell views of the folder show the new link.
    SHChangeNotify(SHCNE_CREATE, SHCNF_PATHW, link.c_str(), nullptr);
    SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_PATHW, startupFolder().c_str(), nullptr);
    return true;
}

bool win::removeStartupShortcut(const std::wstring& executableFileName)
{
    if (executableFileName.empty())
        return true; // an empty value name would be the key's default value
    HKEY run = nullptr;
    // Done only when the key opens for writing; its outcome does not change the result.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0,
                      KEY_SET_VALUE, &run) == ERROR_SUCCESS) {
        RegDeleteValueW(run, executableFileName.c_str());
        RegCloseKey(run);
    }
    const std::wstring link = startupShortcutPath(executableFileName);
    bool gone = true;
    // A link that is already absent counts as removed; any other delete error makes the result
    // false.
    if (!link.empty() && !DeleteFileW(link.c_str()))
        gone = GetLastError() == ERROR_FILE_NOT_FOUND;
    SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_PATHW, startupFolder().c_str(), nullptr);
    return gone;
}
