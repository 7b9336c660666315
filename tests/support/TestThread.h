#pragma once

#include "ThreadSanitizer.h"

#include <QThread>
#include <functional>

// A test's own worker thread. joinTestThread waits for it like QThread::wait and, once it has ended,
// orders everything the body did before what the test reads next, also for a ThreadSanitizer build,
// which cannot see the join inside QThread::wait.
inline QThread* startTestThread(std::function<void()> body)
{
    QThread* thread = QThread::create([body = std::move(body)] {
        body();
        ThreadSanitizer::release(QThread::currentThread());
    });
    thread->start();
    return thread;
}

// True when the thread ended within timeoutMs.
[[nodiscard]] inline bool joinTestThread(QThread* thread, int timeoutMs)
{
    if (!thread->wait(timeoutMs))
        return false;
    ThreadSanitizer::acquire(thread);
    return true;
}
