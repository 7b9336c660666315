#pragma once

#include "common/ThreadSanitizer.h"
#include "common/Worker.h"

#include <QThread>
#include <functional>

// A test's own worker thread (a Worker, so a stop request wakes what it waits for). joinTestThread waits for
// it like QThread::wait and, once it has ended, orders everything the body did before what the test reads
// next, also for a ThreadSanitizer build, which cannot see the join inside QThread::wait.
inline Worker* startTestThread(std::function<void()> body)
{
    return Worker::start(
        QStringLiteral("testThread"),
        [body = std::move(body)] {
            body();
            ThreadSanitizer::release(QThread::currentThread());
        },
        Worker::Ownership::Caller);
}

// True when the thread ended within timeoutMs.
[[nodiscard]] inline bool joinTestThread(QThread* thread, int timeoutMs)
{
    if (!thread->wait(timeoutMs))
        return false;
    ThreadSanitizer::acquire(thread);
    return true;
}
