// The Windows side of the platform layer, built with MinGW-w64 and run under Wine (or on Windows) by
// run_wine_tests.sh. Plain C++ without a test framework: each failed check prints where and why, and
// the exit code is the number of failed checks (capped), 0 when all passed.
//
//   test_win_platform checks                       code page, single-instance lock, working set,
//                                                  console control, autostart shortcut, elevated start
//   test_win_platform two-byte PAIRS UTF8          writes every two-byte code (one per line) and its
//                                                  decoding as UTF-8, for comparison with iconv
//   test_win_platform samples UTF8 GB18030         encodes and decodes a table of texts against the
//                                                  bytes iconv made of them (one text per line)
//   test_win_platform session-end READY SAVED      waits for the end of the session, then writes SAVED
//                                                  on its own exit path
//   test_win_platform hold-lock NAME               exit code 0 when it could take the lock NAME, 3 when
//                                                  not; with "keep", holds it until killed
//   test_win_platform raise-signal NAME            exit code 0 when it raised the signal NAME, 3 when
//                                                  there was none
#include "common/cp936/CodePage936.h"
#include "platform/win/NamedEventLock.h"
#include "platform/win/NamedSignal.h"
#include "platform/win/ShellLaunch.h"
#include "platform/win/StartupShortcut.h"
#include "platform/win/TerminationWatch.h"
#include "platform/win/WorkingSet.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <windows.h>

namespace {
int failures = 0;

#define CHECK(condition, ...)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            ++failures;                                                                                      \
            std::fprintf(stderr, "%s:%d: check failed: %s: ", __FILE__, __LINE__, #condition);               \
            std::fprintf(stderr, __VA_ARGS__);                                                               \
            std::fprintf(stderr, "\n");                                                                      \
        }                                                                                                    \
    } while (false)

std::string hex(const std::string& bytes)
{
    std::string text;
    char digits[4];
    for (const char c : bytes) {
        std::snprintf(digits, sizeof(digits), "%02X", static_cast<unsigned char>(c));
        text += digits;
    }
    return text;
}

std::u16string fromUtf8(const std::string& bytes)
{
    if (bytes.empty())
        return {};
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), length);
    return std::u16string(text.begin(), text.end());
}

std::string toUtf8(const std::u16string& text)
{
    if (text.empty())
        return {};
    const std::wstring wide(text.begin(), text.end());
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), length, nullptr,
                        nullptr);
    return bytes;
}

std::vector<std::string> readLines(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line))
        lines.push_back(line);
    return lines;
}

std::wstring ownExecutable()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::wstring(path, length);
}

std::wstring folderOf(const std::wstring& path)
{
    return path.substr(0, path.find_last_of(L"\\/"));
}

bool fileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool waitForFile(const std::wstring& path, DWORD timeoutMs)
{
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (!fileExists(path)) {
        if (GetTickCount64() > end)
            return false;
        Sleep(20);
    }
    return true;
}

// Runs this program again with `arguments`; returns its exit code, or -1 when it could not be started
// or did not end within the time-out (it is then killed).
DWORD runSelf(const std::wstring& arguments, PROCESS_INFORMATION* keepRunning = nullptr)
{
    std::wstring commandLine = L"\"" + ownExecutable() + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return static_cast<DWORD>(-1);
    if (keepRunning) {
        *keepRunning = process;
        return 0;
    }
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

void checkCodePage()
{
    const win::Gb18030& codec = win::systemGb18030();
    CHECK(codec.complete(), "code page 936 of this system leaves two-byte codes unassigned");

    // Every character with a code comes back from it; the 24 private-use characters whose codes GB18030
    // gave to real characters have none.
    int withoutCode = 0;
    for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
            continue;
        const std::string code = codec.encodeCodePoint(codePoint);
        if (code.empty()) {
            ++withoutCode;
            CHECK(codePoint >= 0xE000 && codePoint <= 0xF8FF, "U+%04X has no code",
                  static_cast<unsigned>(codePoint));
            continue;
        }
        const win::Gb18030::Decoded decoded = codec.decodeFirst(code);
        CHECK(decoded.codePoint == codePoint && decoded.length == code.size(), "U+%04X -> %s -> U+%04X",
              static_cast<unsigned>(codePoint), hex(code).c_str(), static_cast<unsigned>(decoded.codePoint));
    }
    CHECK(withoutCode == 24, "%d characters without a code", withoutCode);

    // Code page 54936 is what Wine lacks; say so when it is missing, so the log shows why this exists.
    wchar_t probe[2];
    if (MultiByteToWideChar(54936, 0, "\x81\x30\x81\x30", 4, probe, 2) == 0)
        std::printf("note: this system has no code page 54936 (GB18030); the computed ranges stand in\n");
}

void checkSingleInstanceLock()
{
    const std::wstring name = L"vantrel-test-lock-" + std::to_wstring(GetCurrentProcessId());
    {
        win::NamedEventLock first;
        win::NamedEventLock second;
        CHECK(first.tryAcquire(name), "the first lock was refused");
        CHECK(!second.tryAcquire(name), "a second lock of the same name was granted");
        CHECK(runSelf(L"hold-lock " + name) == 3, "another process took a held lock");
        CHECK(runSelf(L"hold-lock " + name + L"-other") == 0, "a lock of another name was refused");
        first.release();
        CHECK(runSelf(L"hold-lock " + name) == 0, "a released lock stayed taken");
        CHECK(second.tryAcquire(name), "a released lock could not be taken again");
    }
    // A holder that is killed leaves the lock free.
    PROCESS_INFORMATION holder{};
    const std::wstring killedName = name + L"-killed";
    const std::wstring ready = L"lock-held-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    DeleteFileW(ready.c_str());
    CHECK(runSelf(L"hold-lock " + killedName + L" keep " + ready, &holder) == 0, "the holder did not start");
    if (holder.hProcess != nullptr) {
        CHECK(waitForFile(ready, 20000), "the holder did not report the lock");
        win::NamedEventLock lock;
        CHECK(!lock.tryAcquire(killedName), "a lock held by a running process was granted");
        TerminateProcess(holder.hProcess, 9);
        WaitForSingleObject(holder.hProcess, 10000);
        CloseHandle(holder.hThread);
        CloseHandle(holder.hProcess);
        CHECK(lock.tryAcquire(killedName), "a killed holder's lock stayed taken");
        DeleteFileW(ready.c_str());
    }
    // A name that belongs to an object of another kind is not a lock this process holds.
    const std::wstring mutexName = name + L"-mutex";
    HANDLE mutex = CreateMutexW(nullptr, FALSE, mutexName.c_str());
    win::NamedEventLock clash;
    CHECK(!clash.tryAcquire(mutexName), "a name held by a mutex was granted as a lock");
    CloseHandle(mutex);
    CHECK(!clash.tryAcquire(L""), "an empty name was granted");
}

// A thread that waits once for a named signal and tells when its wait has returned.
struct SignalWaiter
{
    win::NamedSignal* signal = nullptr;
    HANDLE returned = nullptr; // set when the wait has returned
    bool raised = false;       // what the wait returned
    HANDLE thread = nullptr;

    static DWORD WINAPI run(void* context)
    {
        auto* waiter = static_cast<SignalWaiter*>(context);
        waiter->raised = waiter->signal->wait();
        SetEvent(waiter->returned);
        return 0;
    }
    void start(win::NamedSignal& waitedFor)
    {
        signal = &waitedFor;
        raised = false;
        returned = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        thread = CreateThread(nullptr, 0, &SignalWaiter::run, this, 0, nullptr);
    }
    bool hasReturnedWithin(DWORD ms) const { return WaitForSingleObject(returned, ms) == WAIT_OBJECT_0; }
    void join()
    {
        WaitForSingleObject(thread, 10000);
        CloseHandle(thread);
        CloseHandle(returned);
    }
};

// Another process raises the signal by name; the waiting thread wakes for each raise, and for the stop.
void checkNamedSignal()
{
    const std::wstring name = L"vantrel-test-signal-" + std::to_wstring(GetCurrentProcessId());
    CHECK(runSelf(L"raise-signal " + name) == 3, "a signal nobody created was raised");
    win::NamedSignal signal;
    CHECK(signal.create(name), "the signal could not be created");
    // A raise that comes before the wait is kept for it.
    CHECK(runSelf(L"raise-signal " + name) == 0, "another process could not raise the signal");
    CHECK(signal.wait(), "the wait did not return for the raise made before it");
    CHECK(runSelf(L"raise-signal " + name + L"-other") == 3, "a signal of another name was raised");

    SignalWaiter waiter;
    waiter.start(signal);
    // Nothing was raised: the wait must still be under way a while later (300 ms is far more than a
    // wrongly returning wait takes, and short for the test).
    CHECK(!waiter.hasReturnedWithin(300), "the wait returned with nothing raised");
    CHECK(runSelf(L"raise-signal " + name) == 0, "another process could not raise the signal");
    CHECK(waiter.hasReturnedWithin(10000), "the raise did not wake the waiting thread");
    waiter.join();
    CHECK(waiter.raised, "the wait did not report the raise");

    // A stop ends the wait under way and every later one.
    waiter.start(signal);
    signal.stop();
    CHECK(waiter.hasReturnedWithin(10000), "the stop did not wake the waiting thread");
    waiter.join();
    CHECK(!waiter.raised, "a stopped wait reported a raise");
    CHECK(win::NamedSignal::raise(name), "the signal could not be raised while it exists");
    CHECK(!signal.wait(), "a wait after the stop reported a raise");
}

void checkWorkingSet()
{
    // Touch some memory so that there is something to trim, then trim and use it again.
    std::vector<char> block(32 * 1024 * 1024, 1);
    CHECK(win::trimWorkingSet(), "SetProcessWorkingSetSize failed: %lu", GetLastError());
    long sum = 0;
    for (std::size_t i = 0; i < block.size(); i += 4096)
        sum += block[i];
    CHECK(sum == static_cast<long>(block.size() / 4096), "memory changed across the trim");
}

HANDLE consoleRequest = nullptr;

void checkConsoleControl()
{
    consoleRequest = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const bool window = win::startTerminationWatch([] { SetEvent(consoleRequest); }, 5000);
    CHECK(window, "the hidden session window could not be created");
    // A console of this process's own, so that the event reaches no other process (and a process
    // started without one, as under CTest, has one).
    FreeConsole();
    AllocConsole();
    if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
        std::printf("skipped: console control events (this process has no console: error %lu)\n",
                    GetLastError());
        return;
    }
    CHECK(WaitForSingleObject(consoleRequest, 10000) == WAIT_OBJECT_0, "Ctrl+C did not reach the handler");
    // The process is still here: Ctrl+C is a request, not the end.
}

void checkStartupShortcut()
{
    const std::wstring executable = ownExecutable();
    const std::wstring fileName = executable.substr(executable.find_last_of(L"\\/") + 1);
    const std::wstring link = win::startupShortcutPath(fileName);
    CHECK(!link.empty(), "no Startup folder");
    CHECK(link.size() > fileName.size() + 4 &&
              link.substr(link.size() - fileName.size() - 4) == fileName + L".lnk",
          "the shortcut is not named after the executable");
    DeleteFileW(link.c_str());

    CHECK(win::createStartupShortcut(executable), "the shortcut could not be created");
    CHECK(fileExists(link), "no shortcut file after enabling");
    // Enabling again replaces the shortcut.
    CHECK(win::createStartupShortcut(executable), "the shortcut could not be replaced");
    CHECK(!win::createStartupShortcut(folderOf(executable) + L"\\no-such-program.exe"),
          "a shortcut to a missing executable was created");
    CHECK(!fileExists(win::startupShortcutPath(L"no-such-program.exe")),
          "a shortcut to a missing executable exists");

    // A value of the executable's name under the machine's Run key goes with the shortcut.
    HKEY run = nullptr;
    const wchar_t* runKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    bool valueWritten = false;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, runKey, 0, nullptr, 0, KEY_SET_VALUE | KEY_QUERY_VALUE, nullptr,
                        &run, nullptr) == ERROR_SUCCESS) {
        valueWritten =
            RegSetValueExW(run, fileName.c_str(), 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(executable.c_str()),
                           static_cast<DWORD>((executable.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }
    CHECK(win::removeStartupShortcut(fileName), "disabling reported a shortcut left behind");
    CHECK(!fileExists(link), "the shortcut is still there after disabling");
    if (valueWritten) {
        CHECK(RegQueryValueExW(run, fileName.c_str(), nullptr, nullptr, nullptr, nullptr) ==
                  ERROR_FILE_NOT_FOUND,
              "the Run value is still there after disabling");
    } else {
        std::printf("skipped: the machine's Run key is not writable here\n");
    }
    if (run != nullptr)
        RegCloseKey(run);
    // Disabling with nothing there is no failure.
    CHECK(win::removeStartupShortcut(fileName), "disabling twice failed");
}

void checkElevatedStart()
{
    const std::wstring folder = folderOf(ownExecutable());
    const std::wstring standIn = folder + L"\\launch_standin.exe";
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring workingFolder =
        std::wstring(temp) + L"vantrel-runas-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(workingFolder.c_str(), nullptr);
    const std::wstring marker = workingFolder + L"\\standin-started.txt";
    DeleteFileW(marker.c_str());
    CHECK(win::startElevated(standIn, workingFolder), "the shell refused to start the stand-in: %lu",
          GetLastError());
    CHECK(waitForFile(marker, 20000), "the stand-in did not run in the given working folder");
    DeleteFileW(marker.c_str());
    RemoveDirectoryW(workingFolder.c_str());
}

int runChecks()
{
    checkCodePage();
    checkSingleInstanceLock();
    checkNamedSignal();
    checkWorkingSet();
    checkConsoleControl();
    checkStartupShortcut();
    checkElevatedStart();
    std::printf("%s (%d failed checks)\n", failures == 0 ? "passed" : "FAILED", failures);
    return failures;
}

int writeTwoByteTable(const char* pairsPath, const char* textPath)
{
    const win::Gb18030& codec = win::systemGb18030();
    std::ofstream pairs(pairsPath, std::ios::binary);
    std::ofstream text(textPath, std::ios::binary);
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
            pairs << code << '\n';
            text << toUtf8(codec.decode(code)) << '\n';
        }
    }
    return pairs && text ? 0 : 1;
}

int checkSamples(const char* utf8Path, const char* gbPath)
{
    const win::Gb18030& codec = win::systemGb18030();
    const std::vector<std::string> texts = readLines(utf8Path);
    const std::vector<std::string> codes = readLines(gbPath);
    CHECK(!texts.empty() && texts.size() == codes.size(), "%zu texts but %zu encoded lines", texts.size(),
          codes.size());
    for (std::size_t i = 0; i < texts.size() && i < codes.size(); ++i) {
        const std::u16string text = fromUtf8(texts[i]);
        const std::string encoded = codec.encode(text);
        CHECK(encoded == codes[i], "line %zu \"%s\": %s, iconv %s", i + 1, texts[i].c_str(),
              hex(encoded).c_str(), hex(codes[i]).c_str());
        CHECK(codec.decode(codes[i]) == text, "line %zu \"%s\": decoded as \"%s\"", i + 1, texts[i].c_str(),
              toUtf8(codec.decode(codes[i])).c_str());
    }
    std::printf("%zu sample lines: %s\n", texts.size(), failures == 0 ? "passed" : "FAILED");
    return failures;
}

HANDLE sessionEndRequest = nullptr;

int awaitSessionEnd(const char* readyPath, const char* savedPath)
{
    sessionEndRequest = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!win::startTerminationWatch([] { SetEvent(sessionEndRequest); }, 10000)) {
        std::fprintf(stderr, "the hidden session window could not be created\n");
        return 2;
    }
    std::ofstream(readyPath) << "ready\n";
    if (WaitForSingleObject(sessionEndRequest, 60000) != WAIT_OBJECT_0) {
        std::fprintf(stderr, "no end-of-session request within 60 s\n");
        return 3;
    }
    // The program's exit path takes a moment (saving the work time, stopping workers); the watcher's
    // window thread holds the system back meanwhile.
    Sleep(500);
    std::ofstream(savedPath) << "saved\n";
    ExitProcess(0);
}

int raiseSignal(const std::wstring& name)
{
    return win::NamedSignal::raise(name) ? 0 : 3;
}

int holdLock(const std::wstring& name, bool keep, const std::wstring& readyPath)
{
    win::NamedEventLock lock;
    if (!lock.tryAcquire(name))
        return 3;
    if (keep) {
        HANDLE ready = CreateFileW(readyPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        CloseHandle(ready);
        Sleep(INFINITE);
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "checks" && argc == 2)
        return std::min(runChecks(), 100);
    if (mode == "two-byte" && argc == 4)
        return writeTwoByteTable(argv[2], argv[3]);
    if (mode == "samples" && argc == 4)
        return std::min(checkSamples(argv[2], argv[3]), 100);
    if (mode == "session-end" && argc == 4)
        return awaitSessionEnd(argv[2], argv[3]);
    if (mode == "raise-signal" && argc == 3) {
        const std::string name = argv[2];
        return raiseSignal(std::wstring(name.begin(), name.end()));
    }
    if (mode == "hold-lock" && (argc == 3 || argc == 5)) {
        const std::string name = argv[2];
        const std::string ready = argc == 5 ? argv[4] : "";
        return holdLock(std::wstring(name.begin(), name.end()), argc == 5 && std::string(argv[3]) == "keep",
                        std::wstring(ready.begin(), ready.end()));
    }
    std::fprintf(stderr, "usage: test_win_platform checks | two-byte PAIRS UTF8 | samples UTF8 GB18030 | "
                         "session-end READY SAVED | hold-lock NAME [keep READY] | raise-signal NAME\n");
    return 2;
}
