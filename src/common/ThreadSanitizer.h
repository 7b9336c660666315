#pragma once

// Tells a ThreadSanitizer build about an order between threads that it cannot see by itself: one made
// inside a library that is not built with it (Qt's event queue, QThread::wait). Elsewhere these do
// nothing. What one thread does before release(token) happens before what another does after a later
// acquire(token).
namespace ThreadSanitizer {
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
inline void release(void* token)
{
    __tsan_release(token);
}
inline void acquire(void* token)
{
    __tsan_acquire(token);
}
#else
inline void release(void*) {}
inline void acquire(void*) {}
#endif
} // namespace ThreadSanitizer
