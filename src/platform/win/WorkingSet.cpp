/*
 * Both limits at (SIZE_T)-1 ask Windows to trim this process's working set.
 */
#include "platform/win/WorkingSet.h"

#include <windows.h>

bool win::trimWorkingSet()
{
    return SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1)) !=
           FALSE;
}
