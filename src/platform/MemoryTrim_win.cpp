/*
 * On Windows, releasing freed memory is handed to win::trimWorkingSet.
 */
#include "platform/MemoryTrim.h"
#include "platform/win/WorkingSet.h"

void MemoryTrim::releaseFreedMemory()
{
    win::trimWorkingSet();
}
