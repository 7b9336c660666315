/*
 * Checks TextBetween, TextLeftOf and TextRightOf in two ways: a table of hand-picked cases with
 * fixed answers, and 20000 random inputs compared against Model, a slow reference implementation.
 * Model splits a text once into characters, where a high surrogate followed by a low one counts as
 * one and every other unit counts as one. It only tries matches that begin and end on those
 * character boundaries. modelLeftOf, modelRightOf and modelBetween turn the 1-based or negative
 * start argument into a forward or backward search on Model, then cut the answer out of the text.
 */
#include "common/TextExtract.h"

#include <QList>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {
// Selects which of the three functions a table row exercises.
enum class Op
{
    Between,
    LeftOf,
    RightOf
};

// One table row. The start and ignoreCase values are passed through unchanged, and right is read
// only when op is Between.
struct Case
{
    const char* name;
    Op op;
    QString text;
    QString marker; // left marker for Between
    QString right;  // Between only
    int start;
    bool ignoreCase;
    QString expected;
};

// Dispatches a row to its function. The trailing empty return is reached only for a value outside
// the three enumerators.
QString run(Op op, const QString& text, const QString& marker, const QString& right, int start,
            bool ignoreCase)
{
    switch (op) {
    case Op::Between:
        return TextBetween(text, marker, right, start, ignoreCase);
    case Op::LeftOf:
        return TextLeftOf(text, marker, start, ignoreCase);
    case Op::RightOf:
        return TextRightOf(text, marker, start, ignoreCase);
    }
    return {};
}

// Builds a QString from a UTF-8 literal, so the Chinese markers and the emoji become the intended
// UTF-16 units.
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

const QString highHalf(QChar(0xD83D)); // first half of U+1F600
const QString lowHalf(QChar(0xDE00));  // second half of U+1F600
const QString grin = s("😀");           // one character, two UTF-16 units

// Each row names the behaviour it pins down. An empty expected value means the marker was not
// found, or nothing lies on the wanted side of it.
TEST(TextExtract, TableOfCases)
{
    const QList<Case> cases = {
        // The operations as every caller uses them.
        {"sheet line", Op::Between, s("比赛名称：ABC\r\n比赛链接：x"), s("比赛名称："), s("\r\n"), 0, false,
         s("ABC")},
        {"left of first", Op::LeftOf, s("a:b:c"), s(":"), {}, 0, false, s("a")},
        {"right of last", Op::RightOf, s("a:b:c"), s(":"), {}, 0, false, s("c")},
        {"nearest right marker", Op::Between, s("<a><b>"), s("<"), s(">"), 0, false, s("a")},
        {"markers adjacent", Op::Between, s("k=;"), s("k="), s(";"), 0, false, {}},
        {"right marker absent", Op::Between, s("k=value"), s("k="), s(";"), 0, false, {}},
        {"right marker only before left", Op::Between, s(";k=value"), s("k="), s(";"), 0, false, {}},
        {"left marker absent", Op::Between, s("value;"), s("k="), s(";"), 0, false, {}},
        {"left of absent", Op::LeftOf, s("abc"), s(":"), {}, 0, false, {}},
        {"right of absent", Op::RightOf, s("abc"), s(":"), {}, 0, false, {}},
        {"marker at the very end", Op::RightOf, s("abc:"), s(":"), {}, 0, false, {}},
        {"marker at the very start", Op::LeftOf, s(":abc"), s(":"), {}, 0, false, {}},
        {"marker longer than text", Op::LeftOf, s("ab"), s("abc"), {}, 0, false, {}},
        {"quote alias", Op::Between, s("k=\"v\""), s("k=#引号"), s("#引号"), 0, false, s("v")},
        {"quote alias twice in a marker", Op::Between, s("x\"\"y\"z"), s("#引号#引号"), s("#引号"), 0, false,
         s("y")},
        {"quote alias not in TextLeftOf", Op::LeftOf, s("a\"b"), s("#引号"), {}, 0, false, {}},
        {"literal alias text without quote",
         Op::Between,
         s("k=#引号v#引号"),
         s("k=#引号"),
         s("#引号"),
         0,
         false,
         {}},
        // Empty texts and markers.
        {"empty text between", Op::Between, {}, s("a"), s("b"), 0, false, {}},
        {"empty text left", Op::LeftOf, {}, s("a"), {}, 0, false, {}},
        {"empty text right", Op::RightOf, {}, s("a"), {}, 0, false, {}},
        {"empty text empty markers", Op::Between, {}, {}, {}, 0, false, {}},
        {"empty text right empty marker", Op::RightOf, {}, {}, {}, 0, false, {}},
        {"right of empty marker", Op::RightOf, s("abc"), {}, {}, 0, false, s("abc")},
        {"left of empty marker", Op::LeftOf, s("abc"), {}, {}, 0, false, {}},
        {"between empty left", Op::Between, s("abc;d"), {}, s(";"), 0, false, s("abc")},
        {"between empty right", Op::Between, s("k=abc"), s("k="), {}, 0, false, {}},
        {"right of empty marker from position 2", Op::RightOf, s("abc"), {}, {}, -2, false, s("bc")},
        {"left of empty marker last", Op::LeftOf, s("abc"), {}, {}, -1, false, {}},
        {"empty marker beyond the end", Op::RightOf, s("abc"), {}, {}, -4, false, {}},
        // Start positions, 1-based.
        {"between from 2", Op::Between, s("[a][b]"), s("["), s("]"), 2, false, s("b")},
        {"between from 1", Op::Between, s("[a][b]"), s("["), s("]"), 1, false, s("a")},
        {"between negative start", Op::Between, s("[a][b]"), s("["), s("]"), -3, false, s("a")},
        {"between start past end", Op::Between, s("[a][b]"), s("["), s("]"), 7, false, {}},
        {"left of from 3", Op::LeftOf, s("a:b:c"), s(":"), {}, 3, false, s("a:b")},
        {"left of from 2", Op::LeftOf, s("a:b:c"), s(":"), {}, 2, false, s("a")},
        {"left of last (-1)", Op::LeftOf, s("a:b:c"), s(":"), {}, -1, false, s("a:b")},
        {"left of within first 3 (-2)", Op::LeftOf, s("a:b:c"), s(":"), {}, -2, false, s("a")},
        {"left of within first 2 (-3)", Op::LeftOf, s("a:b:c"), s(":"), {}, -3, false, s("a")},
        {"left of within first 1 (-4)", Op::LeftOf, s("a:b:c"), s(":"), {}, -4, false, {}},
        {"left of within nothing (-9)", Op::LeftOf, s("a:b:c"), s(":"), {}, -9, false, {}},
        {"right of within first 4 (1)", Op::RightOf, s("a:b:c"), s(":"), {}, 1, false, s("c")},
        {"right of within first 3 (2)", Op::RightOf, s("a:b:c"), s(":"), {}, 2, false, s("b:c")},
        {"right of within nothing (5)", Op::RightOf, s("a:b:c"), s(":"), {}, 5, false, {}},
        {"right of first (-1)", Op::RightOf, s("a:b:c"), s(":"), {}, -1, false, s("b:c")},
        {"right of from 3 (-3)", Op::RightOf, s("a:b:c"), s(":"), {}, -3, false, s("c")},
        {"right of from 5 (-5)", Op::RightOf, s("a:b:c"), s(":"), {}, -5, false, {}},
        {"marker straddling the limit", Op::RightOf, s("ab::c"), s("::"), {}, 2, false, {}},
        // Positions count characters: a surrogate pair is one.
        {"start counts a pair once", Op::Between, grin + s("[a][b]"), s("["), s("]"), 3, false, s("b")},
        {"start 2 after a pair", Op::Between, grin + s("[a][b]"), s("["), s("]"), 2, false, s("a")},
        {"negative limit counts pairs",
         Op::LeftOf,
         grin + s(":") + grin + s(":") + grin,
         s(":"),
         {},
         -2,
         false,
         grin},
        {"positive limit counts pairs",
         Op::RightOf,
         grin + s(":") + grin + s(":") + grin,
         s(":"),
         {},
         2,
         false,
         grin + s(":") + grin},
        // Whole characters only.
        {"pair as marker", Op::LeftOf, s("a") + grin + s("b"), grin, {}, 0, false, s("a")},
        {"pair as marker, right", Op::RightOf, s("a") + grin + s("b"), grin, {}, 0, false, s("b")},
        {"second half never starts a match", Op::RightOf, s("a") + grin + s("b"), lowHalf, {}, 0, false, {}},
        {"second half never starts a match, forward",
         Op::LeftOf,
         s("a") + grin + s("b"),
         lowHalf,
         {},
         0,
         false,
         {}},
        {"first half never ends a match",
         Op::LeftOf,
         s("a") + grin + s("b"),
         s("a") + highHalf,
         {},
         0,
         false,
         {}},
        {"lone second half is a character",
         Op::LeftOf,
         s("a") + lowHalf + s("b"),
         lowHalf,
         {},
         0,
         false,
         s("a")},
        {"lone first half is a character",
         Op::RightOf,
         s("a") + highHalf + s("b"),
         highHalf,
         {},
         0,
         false,
         s("b")},
        {"pair after a lone first half",
         Op::LeftOf,
         highHalf + grin + s("x"),
         lowHalf + s("x"),
         {},
         0,
         false,
         {}},
        {"chinese markers", Op::Between, s("报名时间：2024年8月5日 9:00"), s("年"), s("月"), 0, false,
         s("8")},
        {"chinese left of", Op::LeftOf, s("2024年8月5日"), s("日"), {}, 0, false, s("2024年8月5")},
        {"chinese right of last", Op::RightOf, s("1小时5分30秒"), s("分"), {}, 0, false, s("30秒")},
        // Ignore case: ASCII letters only.
        {"ignore case finds", Op::LeftOf, s("xxaBCyy"), s("Abc"), {}, 0, true, s("xx")},
        {"case matters by default", Op::LeftOf, s("xxaBCyy"), s("Abc"), {}, 0, false, {}},
        {"ignore case between", Op::Between, s("T 09:30"), s(" "), s(":"), 0, true, s("09")},
        {"ignore case right of last", Op::RightOf, s("aXbxc"), s("x"), {}, 0, true, s("c")},
        {"ignore case backward limit", Op::LeftOf, s("aXbxc"), s("X"), {}, -3, true, s("a")},
        {"ignore case leaves non-ASCII", Op::LeftOf, s("aÄb"), s("ä"), {}, 0, true, {}},
        {"ignore case no Kelvin sign", Op::LeftOf, s("a\u212Ab"), s("k"), {}, 0, true, {}},
        {"ignore case not on punctuation", Op::LeftOf, s("a[b"), s("{"), {}, 0, true, {}},
        {"ignore case with quote alias", Op::Between, s("K=\"v\""), s("k=#引号"), s("#引号"), 0, true,
         s("v")},
        {"ignore case skips second half", Op::RightOf, s("a") + grin + s("b"), lowHalf, {}, 0, true, {}},
    };
    for (const Case& c : cases) {
        // Puts the row's name into any failure message, so a failing expectation in this shared
        // loop can be traced to its row.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.op, c.text, c.marker, c.right, c.start, c.ignoreCase), c.expected);
    }
}

// A plain model of the operations: split the text into characters (a valid surrogate pair is one,
// everything else one unit), and compare the marker against the text joined from whole characters.
class Model
{
public:
    // Records the UTF-16 offset at which each character starts, plus a final entry equal to the
    // text's size. The width of character c is then m_starts[c+1] - m_starts[c]. Example: grin +
    // ":" gives {0, 2, 3}, that is two characters. A high half that is not followed by a low half
    // is its own one-unit character.
    Model(const QString& text, bool ignoreCase) : m_text(text), m_ignoreCase(ignoreCase)
    {
        for (qsizetype i = 0; i < text.size();) {
            const bool pair =
                i + 1 < text.size() && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate();
            m_starts.append(i);
            i += pair ? 2 : 1;
        }
        m_starts.append(text.size());
    }

    // The trailing sentinel entry is not a character, hence the minus one.
    qsizetype characters() const { return m_starts.size() - 1; }

    // Whether the marker occurs at the 0-based character index c, made of whole characters.
    bool occursAt(qsizetype c, const QString& marker) const
    {
        // Widens the span one character at a time from c and compares it only when its unit length
        // equals the marker's. If a span jumps past that length, the marker would have to end
        // inside a pair, so there is no match. Example: in "a😀b", the marker "a" + highHalf (2
        // units) sees spans of 1 and then 3 units and fails. An empty marker matches at once with
        // length 0.
        for (qsizetype end = c; end <= characters(); ++end) {
            const qsizetype length = m_starts[end] - m_starts[c];
            if (length == marker.size())
                return equalUnits(m_text.mid(m_starts[c], length), marker);
            if (length > marker.size())
                return false;
        }
        return false;
    }

    // Counts the characters the marker covers when it starts at c. Call it only where occursAt(c,
    // marker) is true; that guarantees a boundary at exactly marker.size() units, which ends the
    // loop.
    qsizetype charactersOf(const QString& marker, qsizetype c) const
    {
        for (qsizetype end = c;; ++end) {
            if (m_starts[end] - m_starts[c] == marker.size())
                return end - c;
        }
    }

    // Returns a 0-based character index or -1; `from` is 1-based.
    qsizetype forward(const QString& marker, qsizetype from) const
    {
        // A from of 0, 1 or any negative value all start at the first character. Example: "[a][b]"
        // has 6 characters, so from 7 gives begin 6 and no match, while from 2 skips the first "["
        // and finds "[b]".
        const qsizetype begin = from <= 1 ? 0 : from - 1;
        if (begin >= characters())
            return -1;
        for (qsizetype c = begin; c < characters(); ++c) {
            if (occursAt(c, marker))
                return c;
        }
        return -1;
    }

    // Finds the last occurrence that ends at or before character index limit. Example: in "a:b:c"
    // with limit 3, the ":" at index 3 ends at 4 and is rejected, so index 1 is returned.
    qsizetype backward(const QString& marker, qsizetype limit) const
    {
        // A limit of 0 or less leaves no room for any match, and neither does an empty text.
        if (limit <= 0 || characters() == 0)
            return -1;
        // An empty marker is taken to match at the first character rather than the last.
        if (marker.isEmpty())
            return 0;
        qsizetype found = -1;
        for (qsizetype c = 0; c < characters(); ++c) {
            if (occursAt(c, marker) && c + charactersOf(marker, c) <= limit)
                found = c;
        }
        return found;
    }

    // Both helpers slice on character boundaries, so a pair is never cut in half.
    QString fromCharacter(qsizetype c) const { return m_text.mid(m_starts[c]); }
    QString beforeCharacter(qsizetype c) const { return m_text.left(m_starts[c]); }

private:
    // The caller guarantees that a and b have the same length, so indexing b by a's positions
    // stays in range.
    bool equalUnits(const QString& a, const QString& b) const
    {
        for (qsizetype i = 0; i < a.size(); ++i) {
            char16_t x = a[i].unicode();
            char16_t y = b[i].unicode();
            // Case is folded only when both units are ASCII letters. So "Ä" and "ä" stay
            // different, the Kelvin sign does not equal "k", and "[" does not equal "{" even
            // though their codes differ by the same amount as a letter's cases.
            if (m_ignoreCase && x < 128 && y < 128 && QChar(x).isLetter() && QChar(y).isLetter()) {
                x = QChar(x).toLower().unicode();
                y = QChar(y).toLower().unicode();
            }
            if (x != y)
                return false;
        }
        return true;
    }

    QString m_text;
    bool m_ignoreCase;
    QList<qsizetype> m_starts;
};

QString modelLeftOf(const QString& text, const QString& marker, int start, bool ignoreCase)
{
    const Model model(text, ignoreCase);
    // A start of 0 or more searches forward from that 1-based position. A negative start searches
    // backward within a prefix: -1 means the whole text and -n means the first characters() - n
    // characters. Example: "a:b:c" with -2 gives limit 3, so the match is the first ":" and the
    // result is "a".
    const qsizetype at = start >= 0 ? model.forward(marker, start)
                                    : model.backward(marker, model.characters() - (start == -1 ? 0 : -start));
    return at < 0 ? QString() : model.beforeCharacter(at);
}

QString modelRightOf(const QString& text, const QString& marker, int start, bool ignoreCase)
{
    const Model model(text, ignoreCase);
    // Mirrors modelLeftOf. A start of 0 or more limits a backward search to characters() - start,
    // so 0 finds the last marker and 2 on "a:b:c" gives "b:c". A negative start searches forward
    // from position -start, so -3 gives "c".
    const qsizetype at =
        start >= 0 ? model.backward(marker, model.characters() - start) : model.forward(marker, -start);
    // The match spans exactly marker.size() units, so dropping that many units leaves the text
    // after the marker.
    return at < 0 ? QString() : model.fromCharacter(at).mid(marker.size());
}

QString modelBetween(const QString& text, QString left, QString right, int start, bool ignoreCase)
{
    // Only TextBetween treats "#引号" as a double quote; the LeftOf and RightOf models search for it
    // literally.
    left.replace(s("#引号"), s("\""));
    right.replace(s("#引号"), s("\""));
    const Model model(text, ignoreCase);
    const qsizetype at = model.forward(left, start);
    if (at < 0)
        return {};
    // The right marker is searched in a fresh model of the remainder, from its first character. So
    // the nearest right marker after the left one wins, and a right marker placed only before the
    // left one is never seen.
    const QString rest = model.fromCharacter(at).mid(left.size());
    const Model restModel(rest, ignoreCase);
    const qsizetype end = restModel.forward(right, 1);
    return end < 0 ? QString() : restModel.beforeCharacter(end);
}

// The fast paths (QStringView::indexOf) and the character-by-character paths (ignore case, quote
// aliases) must agree with the model on texts full of pairs, lone halves and letters in both cases.
TEST(TextExtract, AgreesWithModelOnRandomTexts)
{
    // Pieces are chosen so that concatenation produces real pairs (highHalf followed by lowHalf),
    // lone halves, both letter cases, quotes and the alias text.
    const QStringList alphabet = {s("a"), s("A"),   s(":"),  s("\""),   s("中"),
                                  grin,   highHalf, lowHalf, s("#引号")};
    // A fixed seed makes every run draw the same inputs, so a failure can be reproduced.
    QRandomGenerator random(20240805);
    const auto randomText = [&](int maxPieces) {
        QString text;
        const int pieces = random.bounded(maxPieces + 1);
        for (int i = 0; i < pieces; ++i)
            text += alphabet[random.bounded(int(alphabet.size()))];
        return text;
    };
    for (int round = 0; round < 20000; ++round) {
        const QString text = randomText(10);
        const QString marker = randomText(2);
        const QString right = randomText(2);
        // The upper bound is exclusive, so starts range from -12 to 12.
        const int start = random.bounded(-12, 13);
        const bool ignoreCase = random.bounded(2) == 1;
        SCOPED_TRACE(QStringLiteral("text=%1 marker=%2 right=%3 start=%4 ignoreCase=%5")
                         .arg(text.toHtmlEscaped(), marker, right)
                         .arg(start)
                         .arg(ignoreCase)
                         .toStdString());
        // ASSERT stops the test at the first disagreement, leaving one traced input to look at.
        ASSERT_EQ(TextLeftOf(text, marker, start, ignoreCase), modelLeftOf(text, marker, start, ignoreCase));
        ASSERT_EQ(TextRightOf(text, marker, start, ignoreCase),
                  modelRightOf(text, marker, start, ignoreCase));
        ASSERT_EQ(TextBetween(text, marker, right, start, ignoreCase),
                  modelBetween(text, marker, right, start, ignoreCase));
    }
}
} // namespace
