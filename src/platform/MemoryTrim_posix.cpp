#include "MemoryTrim.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void MemoryTrim::releaseFreedMemory()
{
#if defined(__GLIBC__)
    // Returns the free parts of every heap arena to the system, not only the top of the main heap.
    malloc_trim(0);
#endif
}
