#pragma once

#include <functional>

class QObject;

// The system's request to end the process (on POSIX: SIGTERM, SIGINT, SIGHUP, as sent at logout or by
// a service manager; on Windows: the end of the session, Ctrl+C, Ctrl+Break and the closing of the
// console). Installs a watcher that calls `handler` on the thread of `context`, from its
// event loop, so the program can take its ordinary exit path instead of being cut off.
namespace TerminationSignals {
void install(QObject* context, std::function<void()> handler);
} // namespace TerminationSignals
