/*
 * Auto-update starts off until something stores true at run time.
 */
#include "RuntimeSwitches.h"

std::atomic<bool> RuntimeSwitches::autoUpdateOn{false};
