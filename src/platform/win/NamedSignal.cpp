#include "platform/win/NamedSignal.h"

#include <windows.h>

win::NamedSignal::NamedSignal() : m_stop(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

win::NamedSignal::~NamedSignal()
{
    if (m_event != nullptr)
        CloseHandle(static_cast<HANDLE>(m_event));
    if (m_stop != nullptr)
        CloseHandle(static_cast<HANDLE>(m_stop));
}

bool win::NamedSignal::create(const std::wstring& name)
{
    if (m_event != nullptr || name.empty())
        return false;
    // Automatic reset, initially not signalled; a plain name lives in the session's own namespace. An
    // event of this name that exists already is opened, which is what the waiting side wants too.
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, name.c_str());
    if (event == nullptr)
        return false; // ERROR_INVALID_HANDLE: an object of another kind has the name
    m_event = event;
    return true;
}

bool win::NamedSignal::wait()
{
    if (m_event == nullptr || m_stop == nullptr)
        return false;
    // The stop event first: a stop that comes together with a raise wins.
    const HANDLE handles[] = {static_cast<HANDLE>(m_stop), static_cast<HANDLE>(m_event)};
    return WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1;
}

void win::NamedSignal::stop()
{
    if (m_stop != nullptr)
        SetEvent(static_cast<HANDLE>(m_stop));
}

bool win::NamedSignal::raise(const std::wstring& name)
{
    if (name.empty())
        return false;
    HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, name.c_str());
    if (event == nullptr)
        return false;
    const bool raised = SetEvent(event) != 0;
    CloseHandle(event);
    return raised;
}
