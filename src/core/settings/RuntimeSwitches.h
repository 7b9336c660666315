#pragma once

#include <atomic>

// Switches of the settings page that other parts of the program read while it runs. They live only
// while the program runs: every run starts with the pushes off, whatever conf.ini holds.
namespace RuntimeSwitches {

// Updates found at start or in the background are installed without asking. Written on the
// user-interface thread by the settings page, read by the update workers.
extern std::atomic<bool> autoUpdateOn;

// A newer version found by the update checks is pushed to the user's phone.
extern std::atomic<bool> newVersionPushOn;
// The reminder timers push the registration times and the competition times of the reminder list.
extern std::atomic<bool> registrationReminderOn;
extern std::atomic<bool> competitionReminderOn;

} // namespace RuntimeSwitches
