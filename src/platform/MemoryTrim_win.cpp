#include "MemoryTrim.h"
#include "WorkingSet.h"

void MemoryTrim::releaseFreedMemory()
{
    win::trimWorkingSet();
}
