#include "platform/win/ShellLaunch.h"

// clang-format off
#include <windows.h>
#include <shellapi.h> // needs windows.h first
// clang-format on

bool win::startElevated(const std::wstring& file, const std::wstring& directory)
{
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // The caller may end the process right after the start: the shell finishes its work before the
    // call returns. A failure is shown by the shell's own error box.
    info.fMask = SEE_MASK_NOASYNC;
    info.lpVerb = L"runas";
    info.lpFile = file.c_str();
    info.lpParameters = nullptr;
    info.lpDirectory = directory.empty() ? nullptr : directory.c_str();
    info.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&info) != FALSE;
}
