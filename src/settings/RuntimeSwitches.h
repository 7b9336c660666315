#pragma once

#include <atomic>

// Switches of the settings page that other parts of the program read while it runs.
namespace RuntimeSwitches {

// Updates found at start or in the background are installed without asking. Written on the
// user-interface thread by the settings page, read by the update workers.
extern std::atomic<bool> autoUpdateOn;

} // namespace RuntimeSwitches
