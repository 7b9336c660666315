#pragma once

#include <QString>

class SingleInstanceLock;

// One running copy per program directory: copies started from different folders run side by side.
namespace SingleInstance {
// 32 lower-case hex digits: the MD5 of the UTF-8 bytes of "Vantrel" followed by the program directory.
QString instanceKey(const QString& programDirectory);
// Takes the process-wide instance lock for this program directory. False when another copy holds it.
bool acquire(const QString& programDirectory);
// Runs on the start-up worker: returns when this is the only copy; otherwise shows the notice on the
// UI thread and, once it is closed, ends the program with exit code 0.
bool checkSingleInstance();
} // namespace SingleInstance
