// Text extraction: every result is a piece of the text it was cut from, for any markers, start and
// case rule.
#include "common/TextExtract.h"
#include "tests/fuzz/FuzzCheck.h"

#include <cstdint>

// Input: two markers, each ended by a zero byte, then a start byte, a flag byte and the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> pieces = fuzzPieces(data, size, 3);
    const QString left = QString::fromUtf8(pieces[0]);
    const QString right = QString::fromUtf8(pieces[1]);
    QByteArray rest = pieces[2];
    const int start = rest.isEmpty() ? 0 : int(static_cast<signed char>(rest[0]));
    const bool ignoreCase = rest.size() > 1 && (rest[1] & 1);
    const QString text = QString::fromUtf8(rest.mid(2));

    const QString between = TextBetween(text, left, right, start, ignoreCase);
    FUZZ_CHECK(text.contains(between));
    // Outside the quote placeholder, the value lies between the two markers.
    if (!between.isEmpty() && !left.contains(u"#引号") && !right.contains(u"#引号") && !ignoreCase)
        FUZZ_CHECK(text.contains(left + between + right));

    const QString leftOf = TextLeftOf(text, left, start, ignoreCase);
    FUZZ_CHECK(text.startsWith(leftOf));
    const QString rightOf = TextRightOf(text, left, start, ignoreCase);
    FUZZ_CHECK(text.endsWith(rightOf));
    return 0;
}
