#pragma once

#include "common/DialogAnswers.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <optional>

// Answers the program's dialogs in a test's place, kind by kind, and records what each kind was asked.
// A kind without a preset answer is shown as usual (and still recorded). Everything is reset when the
// test program starts and by reset().
namespace PresetDialogs {

namespace Detail {
struct State
{
    QMutex mutex;
    QHash<DialogKind, QVariant> answers;
    QHash<DialogKind, QList<DialogRequest>> asked;
};
inline State& state()
{
    static State current;
    return current;
}
inline void install()
{
    DialogAnswers::setAnswererForTesting([](const DialogRequest& request) -> std::optional<QVariant> {
        QMutexLocker lock(&state().mutex);
        state().asked[request.kind].append(request);
        const auto answer = state().answers.constFind(request.kind);
        if (answer == state().answers.constEnd())
            return std::nullopt;
        return *answer;
    });
}
} // namespace Detail

// From now on, dialogs of `kind` are answered with `answer` and not shown.
inline void answer(DialogKind kind, const QVariant& answer)
{
    Detail::install();
    QMutexLocker lock(&Detail::state().mutex);
    Detail::state().answers.insert(kind, answer);
}

// From now on, dialogs of `kind` are shown again.
inline void show(DialogKind kind)
{
    Detail::install();
    QMutexLocker lock(&Detail::state().mutex);
    Detail::state().answers.remove(kind);
}

// Forgets what dialogs of `kind` were asked.
inline void forget(DialogKind kind)
{
    Detail::install();
    QMutexLocker lock(&Detail::state().mutex);
    Detail::state().asked.remove(kind);
}

// No preset answers, nothing recorded.
inline void reset()
{
    Detail::install();
    QMutexLocker lock(&Detail::state().mutex);
    Detail::state().answers.clear();
    Detail::state().asked.clear();
}

// How many dialogs of `kind` were asked since the last forget or reset.
inline qsizetype count(DialogKind kind)
{
    QMutexLocker lock(&Detail::state().mutex);
    return Detail::state().asked.value(kind).size();
}

// The last dialog of `kind` asked, if any.
inline std::optional<DialogRequest> lastRequest(DialogKind kind)
{
    QMutexLocker lock(&Detail::state().mutex);
    const QList<DialogRequest> asked = Detail::state().asked.value(kind);
    if (asked.isEmpty())
        return std::nullopt;
    return asked.last();
}

// The details of the last dialog of `kind` asked (its parameters, in the dialog's own type).
template <class Details> std::optional<Details> last(DialogKind kind)
{
    const std::optional<DialogRequest> request = lastRequest(kind);
    if (!request)
        return std::nullopt;
    return request->details.value<Details>();
}

} // namespace PresetDialogs
