#pragma once

#include <QString>

class SingleInstanceLock;

// One running copy per program directory: copies started from different folders run side by side.
namespace SingleInstance {
// 32 lower-case hex digits: the MD5 of the UTF-8 bytes of "Vantrel" followed by the program directory.
QString instanceKey(const QString& programDirectory);
// Takes the process-wide instance lock for this program directory. False when another copy holds it.
bool acquire(const QString& programDirectory);
// The notice for a second copy from the same directory; returns when the user has closed it. UI thread.
void showSecondCopyNotice();
} // namespace SingleInstance
