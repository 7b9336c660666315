#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

// The one way work crosses to the user-interface thread (the thread of the QCoreApplication).
//
//   isUiThread()            true on the user-interface thread.
//   runOnUi(guard, fn)      runs fn now when called on the user-interface thread, otherwise queues it
//                           there; dropped when guard is destroyed before it runs.
//   postToUi(guard, fn)     always queues fn (also from the user-interface thread itself); dropped when
//                           guard is destroyed first.
//   runOnUiAndWait(fn)      for a worker that needs an answer from the user-interface thread (a question
//                           to the user, a value a widget holds): runs fn there and blocks until it has
//                           run. Returns false, without waiting any longer, when the call is dropped (the
//                           application went first) or the calling Worker is asked to stop (its stop
//                           request wakes the wait), so shutdown never waits for a worker that waits for
//                           the user-interface thread.
//
// guard lives on the user-interface thread (a widget, a page); nullptr means "the application".
bool isUiThread();
void runOnUi(const QObject* guard, std::function<void()> fn);
void postToUi(const QObject* guard, std::function<void()> fn);
// The same with a guard taken earlier on the user-interface thread: a worker must not take a pointer to
// an object of another thread that may be going away meanwhile.
void postToUi(const QPointer<const QObject>& guard, std::function<void()> fn);
bool runOnUiAndWait(std::function<void()> fn);
