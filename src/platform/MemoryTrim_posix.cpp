#include "platform/MemoryTrim.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void MemoryTrim::releaseFreedMemory()
{
    // Returns the free parts of every heap arena to the system, not only the top of the main heap.
    // ThreadSanitizer's allocator replaces glibc's, whose heap malloc_trim would walk uninitialised.
#if defined(__GLIBC__) && !defined(__SANITIZE_THREAD__)
    malloc_trim(0);
#endif
}
