#include "platform/win/NamedEventLock.h"

#include <windows.h>

win::NamedEventLock::~NamedEventLock()
{
    release();
}

bool win::NamedEventLock::tryAcquire(const std::wstring& name)
{
    release();
    if (name.empty())
        return false;
    // Automatic reset, initially not signalled. A plain name lives in the session's own namespace.
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, name.c_str());
    if (event == nullptr)
        return false; // e.g. ERROR_INVALID_HANDLE: a mutex or a section already has this name
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(event);
        return false;
    }
    m_event = event;
    return true;
}

void win::NamedEventLock::release()
{
    if (m_event != nullptr) {
        CloseHandle(static_cast<HANDLE>(m_event));
        m_event = nullptr;
    }
}
