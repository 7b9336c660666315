#pragma once

#include <functional>

class QObject;

// The system's request to end the process (on POSIX: SIGTERM, SIGINT, SIGHUP, as sent at logout or by
// a service manager; on Windows: the end of the session, Ctrl+C, Ctrl+Break and the closing of the
// console).
//
// install() starts a watcher thread that blocks until such a request arrives and then hands `handler` to
// the user-interface thread's event loop (dropped when `context` is gone by then), so the program can take
// its ordinary exit path instead of being cut off. When the process has not ended hardExitAfterMs after
// the first request (the user-interface thread is busy and never runs the handler, or the exit path
// hangs), the watcher ends the process itself with exit code 0: every file the program writes is
// written atomically, so no file is left half-written. Later requests add nothing.
//
// Call once, on the user-interface thread, with the application (or an object that lives as long) as
// `context`; later calls change nothing.
namespace TerminationSignals {
inline constexpr int hardExitAfterMs = 3000;
void install(QObject* context, std::function<void()> handler);
} // namespace TerminationSignals
