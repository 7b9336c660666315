#include "common/TextExtract.h"

#include <QStringView>
#include <algorithm>

namespace {
constexpr qsizetype notFound = -1;

// "#引号" in a marker of TextBetween stands for one double quote.
constexpr char16_t quoteAliasText[] = u"#引号";
constexpr QStringView quoteAlias(quoteAliasText);

// A marker as it is searched for. With quote aliases on, every "#引号" in the raw text counts as one
// '"', so the substitution costs no copy of the marker.
struct Marker
{
    QStringView raw;
    bool aliases = false;
    qsizetype length = 0; // in UTF-16 units, after substitution

    Marker(QStringView text, bool quoteAliases) : raw(text)
    {
        aliases = quoteAliases && text.contains(quoteAlias);
        length = raw.size();
        if (aliases)
            length -= (quoteAlias.size() - 1) * raw.count(quoteAlias);
    }
    bool isEmpty() const { return length == 0; }
    char16_t firstUnit() const { return aliases && raw.startsWith(quoteAlias) ? u'"' : raw[0].unicode(); }
};

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The unit itself, or with ignoreCase its other letter case (ASCII letters only).
char16_t otherCase(char16_t c, bool ignoreCase)
{
    return ignoreCase && isAsciiLetter(c) ? char16_t(c ^ 0x20) : c;
}

bool sameUnit(char16_t a, char16_t b, bool ignoreCase)
{
    if (a == b)
        return true;
    return ignoreCase && isAsciiLetter(a) && isAsciiLetter(b) && (a | 0x20) == (b | 0x20);
}

// A unit index is a character boundary unless it holds the low half of a surrogate pair. Stepping
// over the text from the front one character at a time reaches exactly these indexes.
bool isBoundary(QStringView text, qsizetype i)
{
    if (i <= 0 || i >= text.size())
        return true;
    return !(QChar::isLowSurrogate(text[i].unicode()) && QChar::isHighSurrogate(text[i - 1].unicode()));
}

// Whether the marker occurs at unit index `at`; the caller makes sure it fits in the text.
bool matchesAt(QStringView text, qsizetype at, const Marker& marker, bool ignoreCase)
{
    qsizetype t = at;
    for (qsizetype m = 0; m < marker.raw.size(); ++t) {
        char16_t wanted;
        if (marker.aliases && marker.raw.sliced(m).startsWith(quoteAlias)) {
            wanted = u'"';
            m += quoteAlias.size();
        } else {
            wanted = marker.raw[m].unicode();
            ++m;
        }
        if (!sameUnit(text[t].unicode(), wanted, ignoreCase))
            return false;
    }
    return true;
}

// Only whole characters match: the occurrence starts and ends on character boundaries.
bool isWholeOccurrence(QStringView text, qsizetype at, qsizetype length)
{
    return isBoundary(text, at) && isBoundary(text, at + length);
}

// Unit index of the 1-based character position `position` (position 1 is index 0). Positions past the
// end give text.size() plus the excess, so ranges starting there come out empty.
qsizetype unitIndexOfPosition(QStringView text, qsizetype position)
{
    qsizetype unit = 0;
    for (qsizetype p = 1; p < position; ++p) {
        if (unit >= text.size())
            return text.size() + (position - p);
        const bool pair = unit + 1 < text.size() && QChar::isHighSurrogate(text[unit].unicode()) &&
                          QChar::isLowSurrogate(text[unit + 1].unicode());
        unit += pair ? 2 : 1;
    }
    return unit;
}

qsizetype characterCount(QStringView text)
{
    qsizetype count = text.size();
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (QChar::isLowSurrogate(text[i].unicode()) && QChar::isHighSurrogate(text[i - 1].unicode()))
            --count;
    }
    return count;
}

// Looks for whole occurrences of a marker one position at a time: only positions whose first unit fits
// are compared in full.
class PositionMatcher
{
public:
    PositionMatcher(QStringView text, const Marker& marker, bool ignoreCase)
        : m_text(text), m_marker(marker), m_ignoreCase(ignoreCase), m_first(marker.firstUnit()),
          m_firstOther(otherCase(m_first, ignoreCase))
    {}
    bool isWholeAt(qsizetype at) const
    {
        const char16_t unit = m_text.utf16()[at];
        if (unit != m_first && unit != m_firstOther)
            return false;
        return isBoundary(m_text, at) && matchesAt(m_text, at, m_marker, m_ignoreCase) &&
               isBoundary(m_text, at + m_marker.length);
    }

private:
    QStringView m_text;
    const Marker& m_marker;
    bool m_ignoreCase;
    char16_t m_first;
    char16_t m_firstOther;
};

// The first occurrence starting at or after the 1-based character position `from` (0 or 1 is the
// beginning). An empty marker is found at the start of the range unless the range is empty. Returns
// its unit index or notFound.
qsizetype forwardSearch(QStringView text, const Marker& marker, qsizetype from, bool ignoreCase)
{
    const qsizetype begin = from <= 1 ? 0 : unitIndexOfPosition(text, from);
    if (begin >= text.size())
        return notFound;
    if (marker.isEmpty())
        return begin;
    if (!ignoreCase && !marker.aliases) {
        for (qsizetype at = text.indexOf(marker.raw, begin); at >= 0; at = text.indexOf(marker.raw, at + 1)) {
            if (isWholeOccurrence(text, at, marker.length))
                return at;
        }
        return notFound;
    }
    const PositionMatcher matcher(text, marker, ignoreCase);
    for (qsizetype at = begin; at + marker.length <= text.size(); ++at) {
        if (matcher.isWholeAt(at))
            return at;
    }
    return notFound;
}

// The last occurrence lying wholly within the first `limit` characters. An empty marker is found at
// the beginning unless the range is empty. Returns its unit index or notFound.
qsizetype backwardSearch(QStringView text, const Marker& marker, qsizetype limit, bool ignoreCase)
{
    if (limit <= 0 || text.isEmpty())
        return notFound;
    qsizetype end = text.size();
    if (limit < text.size()) // a text of n units never holds more than n characters
        end = std::min(unitIndexOfPosition(text, limit + 1), text.size());
    if (marker.isEmpty())
        return 0;
    if (!ignoreCase && !marker.aliases) {
        for (qsizetype at = end - marker.length; at >= 0; --at) {
            at = text.lastIndexOf(marker.raw, at);
            if (at < 0)
                break;
            if (isWholeOccurrence(text, at, marker.length))
                return at;
        }
        return notFound;
    }
    const PositionMatcher matcher(text, marker, ignoreCase);
    for (qsizetype at = end - marker.length; at >= 0; --at) {
        if (matcher.isWholeAt(at))
            return at;
    }
    return notFound;
}
} // namespace

QString TextBetween(const QString& text, const QString& left, const QString& right, int start,
                    bool ignoreCase)
{
    const QStringView view(text);
    const Marker leftMarker(left, true);
    const qsizetype leftAt = forwardSearch(view, leftMarker, start, ignoreCase);
    if (leftAt == notFound)
        return {};
    const qsizetype inner = leftAt + leftMarker.length;
    // The right marker is searched from the unit just behind the left one; that index is a
    // character boundary, so it can be searched from directly.
    const Marker rightMarker(right, true);
    const qsizetype rightAt = forwardSearch(view.sliced(inner), rightMarker, 0, ignoreCase);
    if (rightAt == notFound)
        return {};
    return text.mid(inner, rightAt);
}

QString TextLeftOf(const QString& text, const QString& marker, int start, bool ignoreCase)
{
    const QStringView view(text);
    const Marker wanted(marker, false);
    qsizetype at;
    if (start >= 0) {
        at = forwardSearch(view, wanted, start, ignoreCase);
    } else {
        // -1 means the whole text; -n for n > 1 leaves out the last n characters.
        const qsizetype limit = start == -1 ? view.size() : characterCount(view) + start;
        at = backwardSearch(view, wanted, limit, ignoreCase);
    }
    if (at == notFound)
        return {};
    return text.left(at);
}

QString TextRightOf(const QString& text, const QString& marker, int start, bool ignoreCase)
{
    const QStringView view(text);
    const Marker wanted(marker, false);
    qsizetype at;
    if (start >= 0) {
        // Positive n leaves out the last n characters.
        const qsizetype limit = start == 0 ? view.size() : characterCount(view) - start;
        at = backwardSearch(view, wanted, limit, ignoreCase);
    } else {
        // -n searches forward from position n; -1 is the beginning.
        at = forwardSearch(view, wanted, -qsizetype(start), ignoreCase);
    }
    if (at == notFound)
        return {};
    return text.mid(at + wanted.length);
}
