#pragma once

#include <QString>

// Starting another program of the program directory and leaving it to run on its own.
namespace ProcessLaunch {

// The updater's file name in the program directory.
#if defined(Q_OS_WIN)
inline const QString updaterFileName = QStringLiteral("update.exe");
#else
inline const QString updaterFileName = QStringLiteral("update");
#endif

// Starts `program` without arguments, with `workingDirectory` as its working folder, detached from this
// process (it outlives it and is never waited for). On Windows the start goes through the shell with
// the verb "runas", which asks the user for elevation. Returns whether the start was accepted; callers
// that end the program right afterwards need not look.
bool startDetached(const QString& program, const QString& workingDirectory);

// Starts the updater of `programDirectory` (its updaterFileName) as startDetached does.
bool launchUpdater(const QString& programDirectory);

} // namespace ProcessLaunch
