/*
 * Checks decodeFeedBase64, the lenient decoder for the feed files, in three ways: against a table
 * of hand-traced inputs, against the library encoder for every length up to 200 bytes, and against
 * referenceDecode, a slow plain statement of the same rules, on random junky text. Blanks, U+3000
 * and CR LF pairs are dropped. Any other character outside the alphabet ends its group of four,
 * and trailing zero bytes are cut. The last test runs the sample feed fixtures through the
 * decoder, decodeResponseText and JsonDocument.
 */
#include "common/ResponseText.h"
#include "core/calendars/FeedDecoding.h"
#include "core/calendars/JsonDocument.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Returns an empty array when the fixture cannot be opened, so callers check isEmpty to tell a
// missing file from a read one.
QByteArray readFixture(const QString& name)
{
    QFile file(fixturePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

struct Base64Case
{
    const char* label;
    QByteArray input;
    QByteArray expected;
};

// Lets gtest name each parameterised case by its label instead of dumping the raw bytes.
void PrintTo(const Base64Case& c, std::ostream* os)
{
    *os << c.label;
}

class Base64Decoding : public ::testing::TestWithParam<Base64Case>
{
};

TEST_P(Base64Decoding, DecodesAsTheFeedRulesSay)
{
    const Base64Case& c = GetParam();
    // Both sides are compared as spaced hex so a failure shows embedded zero and control bytes
    // legibly.
    EXPECT_EQ(decodeFeedBase64(c.input).toHex(' '), c.expected.toHex(' '));
}

// Worked example for the lone CR case: the groups are QUJD, \rREV and G. The second group stops at
// once and yields nothing, and G alone (value 6) gives 6 << 2 = 0x18 plus two zero bytes that are
// cut. The pad = is outside the alphabet too, so QQ==QUI= stops after QQ (one byte) and after QUI
// (two bytes).
INSTANTIATE_TEST_SUITE_P(
    Table, Base64Decoding,
    ::testing::Values(
        Base64Case{"three bytes", "QUJD", "ABC"}, Base64Case{"one pad", "QUI=", "AB"},
        Base64Case{"two pads", "QQ==", "A"}, Base64Case{"unpadded two", "QUI", "AB"},
        Base64Case{"unpadded one", "QQ", "A"}, Base64Case{"empty", "", ""},
        Base64Case{"two groups", "QUJDREVG", "ABCDEF"},
        Base64Case{"whole alphabet", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/",
                   QByteArray::fromHex("00108310518720928b30d38f41149351559761969b71d79f8218a39259a7a29aabb2d"
                                       "bafc31cb3d35db7e39ebbf3dfbf")},
        Base64Case{"CR LF between groups", "QUJD\r\nREVG\r\n", "ABCDEF"},
        Base64Case{"CR LF inside a group", "QU\r\nJD", "ABC"},
        Base64Case{"spaces anywhere", " QU JD  RE VG ", "ABCDEF"},
        Base64Case{"ideographic space", "QU\xE3\x80\x80JD", "ABC"},
        Base64Case{"space between CR and LF", "QUJD\r \nREVG", "ABCDEF"},
        Base64Case{"ideographic space between CR and LF", "QU\r\xE3\x80\x80\nJD", "ABC"},
        Base64Case{"CR then only blanks", "QUJD\r  ", "ABC"},
        // A lone CR is a character outside the alphabet: it ends its group and shifts the grouping.
        Base64Case{"lone CR", "QUJD\rREVG", "ABC\x18"}, Base64Case{"lone LF", "QUJD\nREVG", "ABC\x18"},
        Base64Case{"CR CR LF LF keeps one CR LF", "QUJD\r\r\n\nQUJD", "ABC$0"},
        Base64Case{"tab is not removed", "QUJD\tREVG", "ABC\x18"},
        Base64Case{"half an ideographic space is junk", "QUJD\xE3\x80QUJD", "ABC$0"},
        // A group broken by junk yields only the bytes its characters before the stop determine.
        Base64Case{"junk group in the middle", "QUJD!!!!REVG", "ABCDEF"},
        Base64Case{"junk after two characters", "QU!DREVG", "ADEF"},
        Base64Case{"junk after three characters", "QUJ!REVG", "ABDEF"},
        Base64Case{"junk first in a group", "!UJDREVG", "DEF"},
        Base64Case{"padded blocks back to back", "QQ==QUI=", "AAB"},
        Base64Case{"a stray pad after a full group", "QUJD=", "ABC"},
        Base64Case{"a trailing lone CR", "QUJD\r", "ABC"},
        Base64Case{"trailing zero bytes dropped", "QUJDAAAA", "ABC"},
        Base64Case{"zero bytes inside kept", "AEEA", QByteArray("\x00\x41", 2)},
        Base64Case{"one dangling character", "QUJDQQ", "ABCA"},
        Base64Case{"six dangling bits still emit", "QUJDQ", "ABC@"},
        Base64Case{"input ends at a zero byte", QByteArray("QUJD\0REVG", 9), "ABC"},
        Base64Case{"only junk", "!!!!", ""}));

TEST(Base64DecodingText, TextFormRemovesTheIdeographicSpace)
{
    EXPECT_EQ(decodeFeedBase64(u"QU\u3000JD\u3000RE VG"_s), QByteArray("ABCDEF"));
    // The QString overload takes U+3000 as a single QChar and returns raw bytes; the second case
    // expects the UTF-8 bytes of the expected text.
    EXPECT_EQ(decodeFeedBase64(u"5Lit5paH"_s), QByteArray("中文"));
}

// Every length and every alignment of padding and line wrapping decodes back to the original bytes.
TEST(Base64DecodingRoundTrip, MatchesTheEncoderForPaddedUnpaddedAndWrappedText)
{
    // A fixed seed gives the same random data on every run, so a failure can be repeated.
    QRandomGenerator random(20261213);
    for (int length = 0; length <= 200; ++length) {
        QByteArray data(length, Qt::Uninitialized);
        for (char& ch : data)
            ch = static_cast<char>(random.bounded(256));
        // Only the last byte is forced non-zero; zeros elsewhere survive, as the AEEA table case
        // shows.
        if (!data.isEmpty() && data.back() == 0)
            data.back() = 1; // trailing zero bytes are dropped by design
        const QByteArray padded = data.toBase64();
        const QByteArray unpadded = data.toBase64(QByteArray::OmitTrailingEquals);
        QByteArray wrapped;
        // Each line holds 76 characters, a multiple of four, and is followed by CR LF, the last
        // line included.
        for (qsizetype i = 0; i < padded.size(); i += 76)
            wrapped += padded.mid(i, 76) + "\r\n";
        // Adds the length to every failure message inside this iteration.
        SCOPED_TRACE(length);
        EXPECT_EQ(decodeFeedBase64(padded), data);
        EXPECT_EQ(decodeFeedBase64(unpadded), data);
        EXPECT_EQ(decodeFeedBase64(wrapped), data);
    }
}

// The rules written out plainly: remove blanks and U+3000, then CR LF pairs left to right, then read
// fixed groups of four.
QByteArray referenceDecode(QByteArray text)
{
    // Everything from the first zero byte on is ignored; qstrnlen stops there or at size().
    text.truncate(qstrnlen(text.constData(), text.size()));
    // Blanks go first, so CR, blanks, LF becomes a CR LF pair that is then removed. The CR LF pass
    // does not rescan its result, so CR CR LF LF leaves one CR LF behind.
    text.replace(" ", "").replace("\xE3\x80\x80", "").replace("\r\n", "");
    static const QByteArray alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    QByteArray out;
    for (qsizetype g = 0; g < text.size(); g += 4) {
        int v[4] = {0, 0, 0, 0};
        int read = 0;
        bool stopped = false;
        // Stops at the first non-alphabet character or at the end of the text; a short final group
        // keeps zeros in its unread slots.
        for (; read < 4 && g + read < text.size(); ++read) {
            v[read] = static_cast<int>(alphabet.indexOf(text[g + read]));
            if (v[read] < 0) {
                stopped = true;
                break;
            }
        }
        const char bytes[3] = {static_cast<char>((v[0] << 2) | (v[1] >> 4)),
                               static_cast<char>((v[1] << 4) | (v[2] >> 2)),
                               static_cast<char>((v[2] << 6) | v[3])};
        // A stopped group gives one byte fewer than the characters read before the stop: three
        // characters give two bytes, one or none give nothing. A group that is not stopped gives
        // three bytes even when short, and the zeros this adds are cut below; for example QUI
        // gives 41 42 00, which becomes AB.
        out.append(bytes, stopped ? std::max(0, read - 1) : 3);
    }
    // Trailing zero bytes are always cut, including ones that come from the input itself.
    while (out.endsWith('\0'))
        out.chop(1);
    return out;
}

TEST(Base64DecodingRoundTrip, MatchesThePlainRulesOnJunkyText)
{
    // Pieces chosen to hit every branch: alphabet runs, pads, blanks, U+3000 and its fragments, CR and
    // LF alone and in pairs, junk and zero bytes.
    const QList<QByteArray> pieces = {
        "QUJD",         "REVG",     "Zm9v", "A",  "Q",    "=", "==", " ",
        "\xE3\x80\x80", "\xE3\x80", "\r",   "\n", "\r\n", "!", "\t", QByteArray(1, '\0'),
        "AAAA"};
    QRandomGenerator random(7);
    for (int round = 0; round < 20000; ++round) {
        QByteArray text;
        // Each text joins 1 to 13 pieces, because the upper bound of bounded is exclusive.
        const int count = static_cast<int>(random.bounded(1, 14));
        for (int k = 0; k < count; ++k)
            text += pieces[random.bounded(static_cast<int>(pieces.size()))];
        // ASSERT stops at the first mismatch, and the streamed hex of the input shows which text
        // failed.
        ASSERT_EQ(decodeFeedBase64(text).toHex(' '), referenceDecode(text).toHex(' '))
            << text.toHex(' ').constData();
    }
}

// The sample feeds decode, layer by layer, back to exactly their readable JSON sources.
TEST(SampleFeeds, DecodeToTheirJsonSources)
{
    for (const char* name : {"CN", "Global"}) {
        const QString base = QStringLiteral("feeds/") + QLatin1StringView(name);
        const QByteArray encoded = readFixture(base + QStringLiteral(".b64"));
        const QByteArray json = readFixture(base + QStringLiteral(".json"));
        ASSERT_FALSE(encoded.isEmpty()) << name;
        ASSERT_FALSE(json.isEmpty()) << name;
        // The fixtures must be line-wrapped so that the CR LF removal is actually exercised.
        ASSERT_TRUE(encoded.contains("\r\n")) << name;
        const QString text = decodeResponseText(decodeFeedBase64(encoded));
        EXPECT_EQ(text, QString::fromUtf8(json)) << name;

        // Unwrapped, the same text comes out.
        QByteArray unwrapped = encoded;
        unwrapped.replace("\r\n", "");
        EXPECT_EQ(decodeFeedBase64(unwrapped), decodeFeedBase64(encoded)) << name;
    }
    // Reading fields from the decoded text shows it parses as JSON; the global feed has a root
    // array, so its path starts with an index.
    const JsonDocument domestic(decodeResponseText(decodeFeedBase64(readFixture(u"feeds/CN.b64"_s))));
    EXPECT_EQ(domestic.textAt(u"data.size"_s), u"23"_s);
    EXPECT_EQ(domestic.textAt(u"data.result[0].name"_s), u"第三届星河杯网络安全挑战赛"_s);
    const JsonDocument global(decodeResponseText(decodeFeedBase64(readFixture(u"feeds/Global.b64"_s))));
    EXPECT_EQ(global.textAt(u"[31].比赛名称"_s), u"Basalt 100% Pwn + Crypto"_s);
}

} // namespace
