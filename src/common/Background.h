#pragma once

#include "common/UiThread.h"
#include "common/Worker.h"

#include <QPointer>
#include <memory>
#include <type_traits>
#include <utility>

// The one way work leaves the user-interface thread: runInBackground(context, name, task, then) runs
// task() on a worker of its own and then, on the user-interface thread, then(result) (then() for a task
// without a result). The continuation is dropped when `context` is destroyed first, so it never needs to
// ask whether its window still exists. The worker is returned (it deletes itself once it has ended);
// asking it to stop aborts the task's HTTP transfer, and the continuation still runs with what the task
// returned.
//
// Call it on the user-interface thread; `context` lives there.
template <class Task, class Then>
Worker* runInBackground(const QObject* context, const QString& name, Task task, Then then)
{
    using Result = std::invoke_result_t<Task&>;
    const QPointer<const QObject> guard(context);
    return Worker::start(name, [guard, task = std::move(task), then = std::move(then)]() mutable {
        if constexpr (std::is_void_v<Result>) {
            task();
            postToUi(guard, [then = std::move(then)]() mutable { then(); });
        } else {
            // Shared: std::function needs a copyable target, and a result may be large or move-only.
            auto result = std::make_shared<Result>(task());
            postToUi(guard, [then = std::move(then), result]() mutable { then(std::move(*result)); });
        }
    });
}
