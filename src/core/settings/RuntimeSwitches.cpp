/*
 * Defines the shared switches; each starts false, so every run begins with them off.
 */
#include "RuntimeSwitches.h"

std::atomic<bool> RuntimeSwitches::autoUpdateOn{false};
std::atomic<bool> RuntimeSwitches::newVersionPushOn{false};
std::atomic<bool> RuntimeSwitches::registrationReminderOn{false};
std::atomic<bool> RuntimeSwitches::competitionReminderOn{false};
