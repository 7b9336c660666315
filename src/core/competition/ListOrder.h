#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

// How the competition lists order their rows when a column header is clicked: date columns as the
// moments they name (eventTimeSeconds, and the start of an international period), the status column in
// the order of a competition's life, other columns as text. A value that is missing (an empty row,
// "未填写", a time no rule reads) goes last whichever way the column is sorted.
namespace ListOrder {

// The place of a phase in a competition's life: the five phases of the domestic calendar and the
// personal events ("报名未开始" … "比赛已结束"), then the international calendar's "oncoming",
// "nowrunning" and "finished"; std::nullopt for any other text (sorted after these, by text) and "".
std::optional<int> phaseRank(const QString& phase);

// The phases given, in the order above; other texts after them in text order, "" left out. The choice
// of phases beside a list's search box.
QList<QString> orderedPhases(const QSet<QString>& phases);

// Whether a goes before b when sorted in `ascending` order by keys that may be missing: a missing key
// goes last in both orders; std::nullopt when the keys tie (both missing, or equal).
template <class Key>
std::optional<bool> goesBefore(const std::optional<Key>& a, const std::optional<Key>& b, bool ascending)
{
    if (!a || !b) {
        if (!a && !b)
            return std::nullopt;
        return bool(a);
    }
    if (*a == *b)
        return std::nullopt;
    return ascending ? *a < *b : *b < *a;
}

} // namespace ListOrder
