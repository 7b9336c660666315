#pragma once

#include <QString>

// A lock named by a key that at most one process holds at a time. The system releases it when the
// holding process ends, however it ends, so a crashed copy never blocks the next start.
class SingleInstanceLock
{
public:
    SingleInstanceLock() = default;
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // True when this process now holds the lock named by `key` (it keeps it until release() or exit).
    bool tryAcquire(const QString& key);
    void release();

private:
#if defined(_WIN32)
    void* m_handle = nullptr; // the lock object of the named event
#else
    int m_handle = -1; // the locked file
#endif
};
