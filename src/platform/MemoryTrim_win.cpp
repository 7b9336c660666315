#include "MemoryTrim.h"

#include <windows.h>

void MemoryTrim::releaseFreedMemory()
{
    // Both limits at the all-ones size ask the system to remove as many pages as it can.
    SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}
