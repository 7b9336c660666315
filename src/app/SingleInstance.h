#pragma once

#include <QString>

class SingleInstanceLock;

// One running copy per program directory: copies started from different folders run side by side.
namespace SingleInstance {
// 32 lower-case hex digits: the MD5 of the UTF-8 bytes of "Vantrel" followed by the program directory.
QString instanceKey(const QString& programDirectory);
// Takes the process-wide instance lock for this program directory. False when another copy holds it.
bool acquire(const QString& programDirectory);
// The notice for a second copy from the same directory, titled "友情提醒:" with one "确定" button;
// returns when the user has closed it, with 1 (its only button, however it was closed). UI thread. A
// preset answer (DialogAnswers, for tests) is returned without showing anything.
int showSecondCopyNotice();
} // namespace SingleInstance
