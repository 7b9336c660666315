#pragma once

#include <functional>

namespace win {

// Watches for the system's requests to end the process:
// - console control events: Ctrl+C, Ctrl+Break, the console window being closed, and (for a process
//   without windows) logoff and shutdown;
// - the end of the user's session: WM_QUERYENDSESSION and WM_ENDSESSION, which Windows sends to
//   top-level windows only, so the watcher owns a hidden top-level window on a thread of its own (a
//   message-only window would never hear of it).
//
// `onRequest` runs on one of the watcher's threads (the system's console-control thread or the window's
// thread), never on the thread that called start; it should only hand the request over, for example by
// posting it to the program's event loop. The session-end and console-close notifications end the
// process as soon as they return, so there the watcher waits up to `exitGraceMs` after calling
// `onRequest`, giving the program's ordinary exit path that long to save its state and end the process
// itself. At the end of a session the watcher answers WM_QUERYENDSESSION with consent.
//
// Starts once per process; later calls change nothing and return the first call's result. Returns false
// when the hidden window could not be created (the console events are watched all the same).
bool startTerminationWatch(std::function<void()> onRequest, unsigned long exitGraceMs);

} // namespace win
