/*
 * Keeps the waits that are under way in a list, so that endAll can quit every loop. Each Scope
 * adds its loop on entry and removes it on exit. Callbacks from whenUnwound are held back until
 * the list is empty and are then posted to the event loop.
 */
#include "common/ModalWait.h"

#include "common/UiThread.h"

#include <QList>
#include <utility>

namespace {
// User-interface thread only, like the waits themselves.
QList<QEventLoop*>& loops()
{
    static QList<QEventLoop*> waiting;
    return waiting;
}
bool endedAll = false;

struct Pending
{
    QPointer<const QObject> context;
    std::function<void()> fn;
};
QList<Pending>& pendingUntilUnwound()
{
    static QList<Pending> pending;
    return pending;
}

void postPending()
{
    // The list is swapped out before any posting, so a callback added meanwhile goes into a fresh
    // list.
    const QList<Pending> pending = std::exchange(pendingUntilUnwound(), {});
    for (const Pending& entry : pending)
        postToUi(entry.context, entry.fn);
}
} // namespace

void ModalWait::endAll()
{
    endedAll = true;
    for (QEventLoop* loop : std::as_const(loops()))
        loop->quit();
}

void ModalWait::reset()
{
    endedAll = false;
}

bool ModalWait::ended()
{
    return endedAll;
}

int ModalWait::depth()
{
    return static_cast<int>(loops().size());
}

ModalWait::Detail::Scope::Scope(QEventLoop* loop) : m_loop(loop)
{
    loops().append(loop);
}

void ModalWait::whenUnwound(const QObject* context, std::function<void()> fn)
{
    pendingUntilUnwound().append({context, std::move(fn)});
    // With no wait under way, this new entry is posted straight away, together with any still
    // pending.
    if (loops().isEmpty())
        postPending();
}

ModalWait::Detail::Scope::~Scope()
{
    loops().removeOne(m_loop);
    // Only the last scope to leave releases the held callbacks, after its loop has been removed.
    if (loops().isEmpty())
        postPending();
}
