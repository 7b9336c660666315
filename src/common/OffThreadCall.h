#pragma once

#include <QEventLoop>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace OffThreadCallDetail {
// Runs job on a new thread while the calling thread processes its events in a local event loop.
// Returns true when the job ran to its end; false when the local loop was ended from outside first
// (the application is quitting): then the job's thread is asked to stop (QThread::requestInterruption),
// given a short while, and left to finish on its own if it still runs. The job never touches the
// event loop, so it may outlive it safely.
bool runOffThread(std::function<void()> job, QEventLoop::ProcessEventsFlags flags);
} // namespace OffThreadCallDetail

// Calls f() on a worker thread and returns its result, while the calling thread keeps processing its
// events, so a window stays painted and its timers keep running during a blocking call such as
// HttpRequest. Reads as one blocking call to the caller. An exception thrown by f is rethrown here.
//
// The worker thread is a QThread: f can watch QThread::currentThread()->isInterruptionRequested(),
// which is set when the calling thread itself is asked to stop or the application quits meanwhile.
// If the application quits before f has finished, the result is a default-constructed value.
//
// User input is processed during the wait by default, so the caller must keep its own action from
// starting twice (disable the button, or check a busy flag); pass QEventLoop::ExcludeUserInputEvents
// to hold input back until the call returns.
template <class F>
auto callOffThread(F&& f, QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents)
    -> std::invoke_result_t<std::decay_t<F>&>
{
    using Result = std::invoke_result_t<std::decay_t<F>&>;
    struct Outcome
    {
        std::conditional_t<std::is_void_v<Result>, bool, std::optional<Result>> value{};
        std::exception_ptr error;
    };
    // Shared with the job, which may outlive this call when the application quits meanwhile.
    auto outcome = std::make_shared<Outcome>();
    auto job = [callable = std::forward<F>(f), outcome]() mutable {
        try {
            if constexpr (std::is_void_v<Result>) {
                callable();
                outcome->value = true;
            } else {
                outcome->value.emplace(callable());
            }
        } catch (...) {
            outcome->error = std::current_exception();
        }
    };

    // std::function needs a copyable target; the job itself may hold a move-only callable.
    auto shared = std::make_shared<decltype(job)>(std::move(job));
    const bool finished = OffThreadCallDetail::runOffThread([shared] { (*shared)(); }, flags);
    if (finished && outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<Result>) {
        static_assert(std::is_default_constructible_v<Result>,
                      "callOffThread returns a default value when the application quits meanwhile");
        if (finished && outcome->value)
            return std::move(*outcome->value);
        return Result{};
    }
}
