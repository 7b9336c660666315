/*
 * On Windows the lock is a win::NamedEventLock, owned through the untyped m_handle pointer.
 */
#include "platform/SingleInstanceLock.h"
#include "platform/win/NamedEventLock.h"

#include <memory>

SingleInstanceLock::~SingleInstanceLock()
{
    release();
}

bool SingleInstanceLock::tryAcquire(const QString& key)
{
    release();
    auto lock = std::make_unique<win::NamedEventLock>();
    if (!lock->tryAcquire(key.toStdWString()))
        return false;
    // From here m_handle owns the lock, and release() deletes it.
    m_handle = lock.release();
    return true;
}

void SingleInstanceLock::release()
{
    delete static_cast<win::NamedEventLock*>(m_handle);
    m_handle = nullptr;
}
