#include "platform/DesktopCapabilities.h"

bool DesktopCapabilities::translucentWindows()
{
    // The desktop window manager composites every window since Windows 8 and cannot be switched off.
    return true;
}
