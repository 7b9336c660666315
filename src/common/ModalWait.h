#pragma once

#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <functional>

// The program's one way to wait on the user-interface thread while its events go on being handled (a
// question that must be answered before the caller goes on, the splash's reveal at start-up): a local
// event loop that ends when `sender` emits `signal`, when `sender` is destroyed, or when the program
// ends every wait (ModalWait::endAll, on its way out). Returns true when the signal came.
//
// Handlers run while it waits and may re-enter the caller; callers keep that in mind.
namespace ModalWait {
// Ends every wait under way; until reset(), a new wait returns at once. The program's exit calls it, so
// that no question or dialog holds the exit up and no window is freed under a wait.
void endAll();
void reset();
bool ended();
// How many waits are under way (nested in each other) on this thread.
int depth();
// Runs `fn` from the event loop once no wait is under way any more (at once, queued, when none is);
// dropped when `context` goes first.
void whenUnwound(const QObject* context, std::function<void()> fn);

namespace Detail {
// One wait under way: known to endAll for as long as it runs.
class Scope
{
public:
    explicit Scope(QEventLoop* loop);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    QEventLoop* m_loop;
};
} // namespace Detail
} // namespace ModalWait

template <class Sender, class Signal> bool waitForSignal(const Sender* sender, Signal signal)
{
    if (!sender || ModalWait::ended())
        return false;
    QEventLoop loop;
    bool signalled = false;
    QObject::connect(sender, signal, &loop, [&signalled, &loop] {
        signalled = true;
        loop.quit();
    });
    QObject::connect(sender, &QObject::destroyed, &loop, &QEventLoop::quit);
    const ModalWait::Detail::Scope scope(&loop);
    loop.exec(QEventLoop::DialogExec);
    return signalled;
}
