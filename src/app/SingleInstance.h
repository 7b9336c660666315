#pragma once

#include <QString>

class QObject;
class ShowRequestListener;
class SingleInstanceLock;

// One running copy per program directory: copies started from different folders run side by side.
namespace SingleInstance {
// 32 lower-case hex digits: the MD5 of the UTF-8 bytes of "Vantrel" followed by the program directory.
QString instanceKey(const QString& programDirectory);
// Takes the process-wide instance lock for this program directory. False when another copy holds it.
bool acquire(const QString& programDirectory);
// For the copy that holds the lock: the requests of later copies from the same directory to show the
// window, from now on, as the listener's signal showRequested. Owned by `parent`; user-interface thread.
ShowRequestListener* listenForShowRequests(const QString& programDirectory, QObject* parent);
// For a copy that did not get the lock: asks the copy running from `programDirectory` to show its window.
// True when that copy took the request.
bool askRunningCopyToShow(const QString& programDirectory);
// The notice for a second copy from the same directory, titled "友情提醒:" with one "确定" button;
// returns when the user has closed it, with 1 (its only button, however it was closed). UI thread. A
// preset answer (DialogAnswers, for tests) is returned without showing anything.
int showSecondCopyNotice();
} // namespace SingleInstance
