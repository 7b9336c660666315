#pragma once

#include <string>

namespace win {

// A lock that one process at a time holds: a named event object of the user's session. Creating the
// event and learning that it existed already is one system call, so two processes starting at the same
// moment cannot both take it; the system deletes the event when the last handle to it closes, so a
// crashed holder never blocks the next start.
class NamedEventLock
{
public:
    NamedEventLock() = default;
    ~NamedEventLock();
    NamedEventLock(const NamedEventLock&) = delete;
    NamedEventLock& operator=(const NamedEventLock&) = delete;

    // True when this process now holds the lock named `name` (the event was created here). False when
    // another process holds it, when another kind of object has the name, or when the event cannot be
    // created. A lock held already is released first.
    bool tryAcquire(const std::wstring& name);
    void release();
    bool held() const { return m_event != nullptr; }

private:
    void* m_event = nullptr;
};

} // namespace win
