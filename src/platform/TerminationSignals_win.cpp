#include "TerminationSignals.h"
#include "TerminationWatch.h"
#include "UiThread.h"

#include <QObject>

namespace {
// How long the end of a session or the closing of the console waits for the program's own exit path
// (work time saved, workers stopped) before the system ends the process. Windows itself gives up on a
// program after about five seconds at the end of a session.
constexpr unsigned long exitGraceMs = 5000;
} // namespace

void TerminationSignals::install(QObject* context, std::function<void()> handler)
{
    // The request arrives on a thread of the watcher's and is handed to the event loop of the
    // user-interface thread, where `context` (the application) lives.
    win::startTerminationWatch([context, handler = std::move(handler)] { postToUi(context, handler); },
                               exitGraceMs);
}
