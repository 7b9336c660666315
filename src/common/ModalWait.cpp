#include "ModalWait.h"

#include <QList>

namespace {
// User-interface thread only, like the waits themselves.
QList<QEventLoop*>& loops()
{
    static QList<QEventLoop*> waiting;
    return waiting;
}
bool endedAll = false;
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

ModalWait::Detail::Scope::~Scope()
{
    loops().removeOne(m_loop);
}
