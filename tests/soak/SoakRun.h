#pragma once

#include "tests/soak/SoakCheck.h"

#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <random>

// Settings of a soak run from the environment, so that scripts/soak can run the suite's soak for
// many kills: VANTREL_SOAK_KILLS (the number of kills), VANTREL_SOAK_SEED (the random seed; printed
// by every run so that a failure can be run again).
namespace Soak {
inline int kills(int suiteDefault)
{
    const QByteArray text = qgetenv("VANTREL_SOAK_KILLS");
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value > 0 ? value : suiteDefault;
}

inline quint32 seed()
{
    const QByteArray text = qgetenv("VANTREL_SOAK_SEED");
    bool ok = false;
    const quint32 value = text.toUInt(&ok);
    return ok ? value : quint32(std::random_device{}());
}

inline void printFigures(const char* what, int killCount, quint32 seed, const Log& log,
                         const Figures& figures, qint64 killsDuringWrites, qint64 writesCut)
{
    std::printf("%s: seed %u, %d kills (%lld of them cut a write short, %lld writes cut short in all), "
                "%lld writes reported done, %lld checks of Data, %lld files read whole, %lld units compared "
                "(%lld holding a write reported done), %lld temporary files of cut writes found\n",
                what, seed, killCount, static_cast<long long>(killsDuringWrites),
                static_cast<long long>(writesCut), static_cast<long long>(log.writesDone.load()),
                static_cast<long long>(figures.checks), static_cast<long long>(figures.filesChecked),
                static_cast<long long>(figures.unitsChecked), static_cast<long long>(figures.reportedChecked),
                static_cast<long long>(figures.leftovers));
    std::fflush(stdout);
}

// Where every writer thread stood: taken before a writer process starts and after it was killed.
struct Snapshot
{
    std::int64_t started[threadCount] = {};
    std::int64_t done[threadCount] = {};
};

inline Snapshot snapshot(const Log& log)
{
    Snapshot taken;
    for (int thread = 0; thread < threadCount; ++thread) {
        taken.started[thread] = log.threads[thread].started.load();
        taken.done[thread] = log.threads[thread].done.load();
    }
    return taken;
}

// True once a writer process started after `before` has begun a write.
inline bool hasBegun(const Snapshot& before, const Snapshot& now)
{
    for (int thread = 0; thread < threadCount; ++thread) {
        if (now.started[thread] != before.started[thread] || now.done[thread] != before.done[thread])
            return true;
    }
    return false;
}

// The writes that the killed process had begun and not finished.
inline qint64 writesCutShort(const Snapshot& before, const Snapshot& after)
{
    qint64 count = 0;
    for (int thread = 0; thread < threadCount; ++thread) {
        const bool begunHere =
            after.started[thread] != before.started[thread] || after.done[thread] != before.done[thread];
        if (begunHere && after.started[thread] > after.done[thread])
            ++count;
    }
    return count;
}

} // namespace Soak
