#include "ProcessLaunch.h"

#include <QDir>
#include <shellapi.h>
#include <windows.h>

bool ProcessLaunch::startDetached(const QString& program, const QString& workingDirectory)
{
    const std::wstring file = QDir::toNativeSeparators(program).toStdWString();
    const std::wstring directory = QDir::toNativeSeparators(workingDirectory).toStdWString();
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // The process ends right after the start: let the shell finish its work before the call returns.
    info.fMask = SEE_MASK_NOASYNC;
    info.lpVerb = L"runas";
    info.lpFile = file.c_str();
    info.lpParameters = nullptr;
    info.lpDirectory = directory.c_str();
    info.nShow = SW_SHOWNORMAL;
    // A refused elevation or a missing file makes this fail; nothing waits for the started program.
    return ShellExecuteExW(&info) != FALSE;
}

bool ProcessLaunch::launchUpdater(const QString& programDirectory)
{
    return startDetached(QDir(programDirectory).filePath(updaterFileName), programDirectory);
}
