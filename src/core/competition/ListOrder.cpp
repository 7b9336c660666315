/*
 * Ranks a phase text by its place in one fixed table, and sorts a set of phases by that rank, with
 * unknown texts after all known ones in text order.
 */
#include "core/competition/ListOrder.h"

#include "core/competition/StatusTexts.h"

#include <algorithm>

std::optional<int> ListOrder::phaseRank(const QString& phase)
{
    // The index in this table is the rank, so reordering entries changes phaseRank and
    // orderedPhases alike.
    static const QString phases[] = {
        StatusTexts::registrationNotOpen, StatusTexts::registrationOpen, StatusTexts::registrationClosed,
        StatusTexts::competitionRunning,  StatusTexts::competitionOver,  QStringLiteral("oncoming"),
        QStringLiteral("nowrunning"),     QStringLiteral("finished"),
    };
    if (phase.isEmpty())
        return std::nullopt;
    const auto found = std::find(std::begin(phases), std::end(phases), phase);
    if (found == std::end(phases))
        return std::nullopt;
    return int(found - std::begin(phases));
}

QList<QString> ListOrder::orderedPhases(const QSet<QString>& phases)
{
    QList<QString> ordered;
    for (const QString& phase : phases) {
        if (!phase.isEmpty())
            ordered.append(phase);
    }
    std::sort(ordered.begin(), ordered.end(), [](const QString& a, const QString& b) {
        const std::optional<int> rankA = phaseRank(a);
        const std::optional<int> rankB = phaseRank(b);
        if (rankA && rankB)
            return *rankA < *rankB;
        // Only one is ranked, and the ranked one goes first: "finished" (rank 7) sorts before
        // "待定".
        if (rankA || rankB)
            return bool(rankA);
        // Neither is ranked, so QString comparison by UTF-16 code units decides.
        return a < b;
    });
    return ordered;
}
