/*
 * Tests the decoding of response bytes, with `percentDecode` as the first step. A parameterized
 * table runs `percentDecode` on a const input, on an owned buffer and on a buffer shared with
 * another array, and expects the same bytes each time. It also checks that `decodeResponseUtf8`
 * equals the UTF-8 form of `decodeResponseText`. A plain test then checks UTF-8 reading after
 * decoding, including replacement of bad bytes.
 */
#include "common/ResponseText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One table row: a label that names the case, the raw input bytes and the decoded bytes expected.
struct PercentCase
{
    const char* label;
    QByteArray input;
    QByteArray expected;
};

// Lets gtest name a failing parameter by its label instead of printing the byte arrays.
void PrintTo(const PercentCase& c, std::ostream* os)
{
    *os << c.label;
}

class PercentDecoding : public ::testing::TestWithParam<PercentCase>
{
};

TEST_P(PercentDecoding, ReadsPercentSignsLikeScanfHex)
{
    const PercentCase& c = GetParam();
    // Hex dumps compare the same bytes but make zero and high bytes readable in failure output.
    EXPECT_EQ(percentDecode(c.input).toHex(' '), c.expected.toHex(' '));

    // Decoding in the input's own buffer gives the same bytes; a shared input is left as it was.
    QByteArray own(c.input.constData(), c.input.size());
    // `own` is built from `constData` and a size, so it holds a fresh buffer that no other array
    // shares.
    EXPECT_EQ(percentDecode(std::move(own)).toHex(' '), c.expected.toHex(' '));
    const QByteArray kept = c.input;
    QByteArray shared = kept;
    EXPECT_EQ(percentDecode(std::move(shared)).toHex(' '), c.expected.toHex(' '));
    EXPECT_EQ(kept, c.input);

    // The UTF-8 form of the response text is the response text.
    EXPECT_EQ(decodeResponseUtf8(QByteArray(c.input)), decodeResponseText(c.input).toUtf8());
}

// Plus-to-space applies to bytes that are not consumed by an escape. For "%+z", the sign finds no
// digit, so "%" stays and "+" becomes a blank, giving "% z".
INSTANTIATE_TEST_SUITE_P(
    Table, PercentDecoding,
    ::testing::Values(
        PercentCase{"plus and encoded plus", "a%2Bb+c", "a+b c"},
        PercentCase{"percent at the end", "100%", "100%"}, PercentCase{"not hex", "%zz", "%zz"},
        PercentCase{"lower-case UTF-8", "%e4%b8%ad", "\xE4\xB8\xAD"},
        PercentCase{"upper-case UTF-8", "%E4%B8%AD", "\xE4\xB8\xAD"}, PercentCase{"lone percent", "%", "%"},
        PercentCase{"one digit at the end", "a%4", "a\x04"}, PercentCase{"blank then digit", "% 1", "\x01"},
        PercentCase{"tab then digit", "%\t5x", "\x05x"}, PercentCase{"plus sign", "%+1", "\x01"},
        PercentCase{"minus sign takes low 8 bits", "%-1", "\xFF"},
        PercentCase{"stops at the first non-hex digit and skips both", "%1g|", "\x01|"},
        PercentCase{"sign without digit", "%+z", "% z"}, PercentCase{"two blanks", "%  x", "%  x"},
        PercentCase{"percent then an escape", "%%41", "%A"},
        PercentCase{"decoded zero ends the text", "ab%00cd", "ab"},
        PercentCase{"minus zero is a zero", "ab%-0cd", "ab"}, PercentCase{"zero with x", "a%0xb", "a"},
        PercentCase{"raw zero ends the input", QByteArray("ab\0%41", 6), "ab"},
        PercentCase{"plain bytes unchanged", "{\"k\":[1,2]}~", "{\"k\":[1,2]}~"},
        PercentCase{"empty", "", ""}));

// The plain tests check UTF-8 reading on top of the percent decoding.
TEST(ResponseText, PercentDecodesThenReadsUtf8)
{
    EXPECT_EQ(decodeResponseText("a%2Bb+c"), u"a+b c"_s);
    EXPECT_EQ(decodeResponseText("%e4%b8%ad"), u"中"_s);
    EXPECT_EQ(decodeResponseText("推送成功"), u"推送成功"_s);
    EXPECT_EQ(decodeResponseText("%E6%8E%A8%E9%80%81%E6%88%90%E5%8A%9F"), u"推送成功"_s);
    EXPECT_EQ(decodeResponseText("x%FFy"), u"x\uFFFDy"_s); // invalid UTF-8 is replaced, not dropped
    EXPECT_EQ(decodeResponseText(QByteArray()), QString());
    // The trailing "%C3" decodes to a lone lead byte, and that byte is also replaced by EF BF BD.
    EXPECT_EQ(decodeResponseUtf8(QByteArray("x%FFy%C3")), QByteArray("x\xEF\xBF\xBDy\xEF\xBF\xBD"));
    EXPECT_EQ(decodeResponseUtf8(QByteArray("%E4%B8%AD+%41")), QByteArray("\xE4\xB8\xAD A"));
}

} // namespace
