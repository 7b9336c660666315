#include "updater/ProgramLauncher.h"

#include <QDir>
#include <string>
#include <windows.h>

namespace {
// The started program's process handle (close it with CloseHandle); null when it could not start.
HANDLE spawn(const QString& program, const QString& programDirectory)
{
    const std::wstring application = QDir::toNativeSeparators(program).toStdWString();
    const std::wstring directory = QDir::toNativeSeparators(programDirectory).toStdWString();
    // The command line is the program's quoted name alone; CreateProcessW may write into it.
    std::wstring commandLine = L"\"" + application + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // A process group of its own and no console: the program does not end with the updater's console.
    if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_NEW_PROCESS_GROUP | DETACHED_PROCESS, nullptr, directory.c_str(), &startup,
                        &process))
        return nullptr;
    CloseHandle(process.hThread);
    return process.hProcess;
}
} // namespace

bool ProgramLauncher::start(const QString& program, const QString& programDirectory)
{
    HANDLE process = spawn(program, programDirectory);
    if (!process)
        return false;
    CloseHandle(process);
    return true;
}

ProgramLauncher::Start ProgramLauncher::startAndWatch(const QString& program, const QString& programDirectory,
                                                      int boundMs)
{
    HANDLE process = spawn(program, programDirectory);
    if (!process)
        return Start::Failed;
    // Watched through its process handle, not through its instance lock: probing the lock could make
    // the starting program believe another copy runs.
    Start result = Start::Running;
    if (WaitForSingleObject(process, DWORD(boundMs)) == WAIT_OBJECT_0) {
        DWORD exitCode = 1;
        result = GetExitCodeProcess(process, &exitCode) && exitCode == 0 ? Start::Running : Start::Failed;
    }
    CloseHandle(process);
    return result;
}
