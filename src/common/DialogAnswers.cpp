/*
 * Holds one process-wide answerer behind a mutex; presetAnswer copies it out under the lock and
 * calls it unlocked, so an answerer may itself set a new answerer or ask for another answer.
 */
#include "common/DialogAnswers.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
struct State
{
    QMutex mutex;
    DialogAnswers::Answerer answerer;
};

State& state()
{
    static State current;
    return current;
}
} // namespace

std::optional<QVariant> DialogAnswers::presetAnswer(const DialogRequest& request)
{
    DialogAnswers::Answerer answerer;
    {
        QMutexLocker lock(&state().mutex);
        answerer = state().answerer;
    }
    return answerer ? answerer(request) : std::nullopt;
}

void DialogAnswers::setAnswererForTesting(Answerer answerer)
{
    QMutexLocker lock(&state().mutex);
    state().answerer = std::move(answerer);
}
