/*
 * Hands the system's requests to end the process to one callback. startTerminationWatch stores the
 * callback and the grace time once, then startOnce installs the console control handler and starts
 * a thread that owns a hidden top-level window and pumps its messages. Ctrl+C and Ctrl+Break only
 * call the callback. Console close, logoff, shutdown and a confirmed end of session call it and
 * then sleep for the grace time. The file-scope state is written before either handler is
 * installed and is only read afterwards.
 */
#include "platform/win/TerminationWatch.h"

#include <mutex>
#include <windows.h>

namespace {
std::function<void()> requestHandler;
DWORD exitGrace = 0;
bool windowCreated = false;

void notifyAndWait(bool processEndsOnReturn)
{
    if (requestHandler)
        requestHandler();
    // The process normally ends during this wait, on its own exit path.
    if (processEndsOnReturn)
        Sleep(exitGrace);
}

BOOL WINAPI onConsoleControl(DWORD event)
{
    switch (event) {
    // Returning TRUE stops the default handler, which would end the process; the program's own
    // callback decides what happens.
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        notifyAndWait(false);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        notifyAndWait(true);
        return TRUE;
    default:
        return FALSE;
    }
}

LRESULT CALLBACK sessionWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        // wParam is FALSE when another program vetoed the end of the session.
        if (wParam != FALSE)
            notifyAndWait(true);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

struct WindowThreadStart
{
    HANDLE ready;
    bool created;
};

DWORD WINAPI sessionWindowThread(LPVOID parameter)
{
    auto* start = static_cast<WindowThreadStart*>(parameter);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = sessionWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"VantrelSessionWatch";
    HWND window = nullptr;
    if (RegisterClassExW(&windowClass) != 0)
        window = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr,
                                 nullptr, instance, nullptr);
    // Set before SetEvent, because once the event is signalled startOnce returns and `start`,
    // which lives on its stack, is gone; the thread never touches it again.
    start->created = window != nullptr;
    SetEvent(start->ready);
    if (window == nullptr)
        return 1;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

bool startOnce()
{
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
    WindowThreadStart start{CreateEventW(nullptr, TRUE, FALSE, nullptr), false};
    if (start.ready == nullptr)
        return false;
    HANDLE thread = CreateThread(nullptr, 0, sessionWindowThread, &start, 0, nullptr);
    if (thread != nullptr) {
        // Waits until the thread has reported. When CreateThread fails nothing waits and `created`
        // stays false.
        WaitForSingleObject(start.ready, INFINITE);
        CloseHandle(thread); // the thread runs until the process ends
    }
    CloseHandle(start.ready);
    return start.created;
}
} // namespace

bool win::startTerminationWatch(std::function<void()> onRequest, unsigned long exitGraceMs)
{
    static std::once_flag once;
    std::call_once(once, [&] {
        requestHandler = std::move(onRequest);
        exitGrace = exitGraceMs;
        windowCreated = startOnce();
    });
    return windowCreated;
}
