/*
 * Converts between UTF-16 and GB18030 bytes. The constructor takes each two-byte character from
 * the given code page 936 function and applies the codes in twoByteChanges over them. It clears
 * any entry that is not a non-ASCII Unicode scalar value and records, for encoding, the first code
 * of each character. Four-byte codes are never stored: a linear index is turned into bytes or
 * back, through fourByteRuns below U+10000 and by an offset from U+10000 above it. encode walks
 * the text one code point at a time through encodeCodePoint, and decode walks the bytes through
 * decodeFirst.
 */
#include "common/cp936/Gb18030.h"

#include <algorithm>
#include <array>

namespace {
constexpr std::size_t trailCount = 190; // 0x40-0x7E and 0x80-0xFE
// There are 126 lead bytes (0x81-0xFE) of 190 trails each, so the two-byte table has 23940
// entries.
constexpr std::size_t twoByteCount = 126 * trailCount;
constexpr std::uint32_t bmpFourByteCount = 39420;          // 81 30 81 30 to 84 31 A4 39
// Lead 0x90 is 15 leads past 0x81, and 15 * 12600 = 189000.
constexpr std::uint32_t supplementaryFirstLinear = 189000; // 90 30 81 30, U+10000
constexpr char16_t replacementCharacter = 0xFFFD;

// A two-byte code with its lead byte in the high half and its trail byte in the low half, together
// with the character that replaces what code page 936 gives for it.
struct TwoByteChange
{
    std::uint16_t code;
    char32_t codePoint;
};

// The two-byte codes whose GB18030 character differs from code page 936's: the euro sign, the
// characters of GB18030-2000 that code page 936 still held in the private use area (A8BF, the
// ideographic description characters of A989-A995 and most of FE50-FEA0), and the later moves from the
// private use area to characters Unicode added since (A6D9-A6F3, A8BC and the rest of FE50-FEA0).
constexpr std::array<TwoByteChange, 106> twoByteChanges{{
    {0xA2E3, 0x20AC},  {0xA6D9, 0xFE10}, {0xA6DA, 0xFE12},  {0xA6DB, 0xFE11},  {0xA6DC, 0xFE13},
    {0xA6DD, 0xFE14},  {0xA6DE, 0xFE15}, {0xA6DF, 0xFE16},  {0xA6EC, 0xFE17},  {0xA6ED, 0xFE18},
    {0xA6F3, 0xFE19},  {0xA8BC, 0x1E3F}, {0xA8BF, 0x01F9},  {0xA989, 0x303E},  {0xA98A, 0x2FF0},
    {0xA98B, 0x2FF1},  {0xA98C, 0x2FF2}, {0xA98D, 0x2FF3},  {0xA98E, 0x2FF4},  {0xA98F, 0x2FF5},
    {0xA990, 0x2FF6},  {0xA991, 0x2FF7}, {0xA992, 0x2FF8},  {0xA993, 0x2FF9},  {0xA994, 0x2FFA},
    {0xA995, 0x2FFB},  {0xFE50, 0x2E81}, {0xFE51, 0x20087}, {0xFE52, 0x20089}, {0xFE53, 0x200CC},
    {0xFE54, 0x2E84},  {0xFE55, 0x3473}, {0xFE56, 0x3447},  {0xFE57, 0x2E88},  {0xFE58, 0x2E8B},
    {0xFE59, 0x9FB4},  {0xFE5A, 0x359E}, {0xFE5B, 0x361A},  {0xFE5C, 0x360E},  {0xFE5D, 0x2E8C},
    {0xFE5E, 0x2E97},  {0xFE5F, 0x396E}, {0xFE60, 0x3918},  {0xFE61, 0x9FB5},  {0xFE62, 0x39CF},
    {0xFE63, 0x39DF},  {0xFE64, 0x3A73}, {0xFE65, 0x39D0},  {0xFE66, 0x9FB6},  {0xFE67, 0x9FB7},
    {0xFE68, 0x3B4E},  {0xFE69, 0x3C6E}, {0xFE6A, 0x3CE0},  {0xFE6B, 0x2EA7},  {0xFE6C, 0x215D7},
    {0xFE6D, 0x9FB8},  {0xFE6E, 0x2EAA}, {0xFE6F, 0x4056},  {0xFE70, 0x415F},  {0xFE71, 0x2EAE},
    {0xFE72, 0x4337},  {0xFE73, 0x2EB3}, {0xFE74, 0x2EB6},  {0xFE75, 0x2EB7},  {0xFE76, 0x2298F},
    {0xFE77, 0x43B1},  {0xFE78, 0x43AC}, {0xFE79, 0x2EBB},  {0xFE7A, 0x43DD},  {0xFE7B, 0x44D6},
    {0xFE7C, 0x4661},  {0xFE7D, 0x464C}, {0xFE7E, 0x9FB9},  {0xFE80, 0x4723},  {0xFE81, 0x4729},
    {0xFE82, 0x477C},  {0xFE83, 0x478D}, {0xFE84, 0x2ECA},  {0xFE85, 0x4947},  {0xFE86, 0x497A},
    {0xFE87, 0x497D},  {0xFE88, 0x4982}, {0xFE89, 0x4983},  {0xFE8A, 0x4985},  {0xFE8B, 0x4986},
    {0xFE8C, 0x499F},  {0xFE8D, 0x499B}, {0xFE8E, 0x49B7},  {0xFE8F, 0x49B6},  {0xFE90, 0x9FBA},
    {0xFE91, 0x241FE}, {0xFE92, 0x4CA3}, {0xFE93, 0x4C9F},  {0xFE94, 0x4CA0},  {0xFE95, 0x4CA1},
    {0xFE96, 0x4C77},  {0xFE97, 0x4CA2}, {0xFE98, 0x4D13},  {0xFE99, 0x4D14},  {0xFE9A, 0x4D15},
    {0xFE9B, 0x4D16},  {0xFE9C, 0x4D17}, {0xFE9D, 0x4D18},  {0xFE9E, 0x4D19},  {0xFE9F, 0x4DAE},
    {0xFEA0, 0x9FBB},
}};

// The four-byte codes 81 30 81 30 to 84 31 A4 39 number, in code point order from U+0080, every
// character of the Basic Multilingual Plane (surrogates aside) that GB18030-2000 gave no one- or
// two-byte code. These are the runs of consecutive code points of that numbering: the first code point
// of each run and its number (the linear index b1 * 12600 + b2 * 1260 + b3 * 10 + b4 of the code, each
// byte counted from its lowest value).
struct FourByteRun
{
    std::uint16_t firstCodePoint;
    // Sixteen bits suffice, since every index here is below bmpFourByteCount.
    std::uint16_t firstLinear;
};
// Both columns rise from entry to entry; the upper_bound searches in bmpLinear and bmpCodePoint
// depend on that. A run ends where the next run's linear index begins.
constexpr std::array<FourByteRun, 206> fourByteRuns{{
    {0x0080, 0},     {0x00A5, 36},    {0x00A9, 38},    {0x00B2, 45},    {0x00B8, 50},    {0x00D8, 81},
    {0x00E2, 89},    {0x00EB, 95},    {0x00EE, 96},    {0x00F4, 100},   {0x00F8, 103},   {0x00FB, 104},
    {0x00FD, 105},   {0x0102, 109},   {0x0114, 126},   {0x011C, 133},   {0x012C, 148},   {0x0145, 172},
    {0x0149, 175},   {0x014E, 179},   {0x016C, 208},   {0x01CF, 306},   {0x01D1, 307},   {0x01D3, 308},
    {0x01D5, 309},   {0x01D7, 310},   {0x01D9, 311},   {0x01DB, 312},   {0x01DD, 313},   {0x01FA, 341},
    {0x0252, 428},   {0x0262, 443},   {0x02C8, 544},   {0x02CC, 545},   {0x02DA, 558},   {0x03A2, 741},
    {0x03AA, 742},   {0x03C2, 749},   {0x03CA, 750},   {0x0402, 805},   {0x0450, 819},   {0x0452, 820},
    {0x2011, 7922},  {0x2017, 7924},  {0x201A, 7925},  {0x201E, 7927},  {0x2027, 7934},  {0x2031, 7943},
    {0x2034, 7944},  {0x2036, 7945},  {0x203C, 7950},  {0x20AD, 8062},  {0x2104, 8148},  {0x2106, 8149},
    {0x210A, 8152},  {0x2117, 8164},  {0x2122, 8174},  {0x216C, 8236},  {0x217A, 8240},  {0x2194, 8262},
    {0x219A, 8264},  {0x2209, 8374},  {0x2210, 8380},  {0x2212, 8381},  {0x2216, 8384},  {0x221B, 8388},
    {0x2221, 8390},  {0x2224, 8392},  {0x2226, 8393},  {0x222C, 8394},  {0x222F, 8396},  {0x2238, 8401},
    {0x223E, 8406},  {0x2249, 8416},  {0x224D, 8419},  {0x2253, 8424},  {0x2262, 8437},  {0x2268, 8439},
    {0x2270, 8445},  {0x2296, 8482},  {0x229A, 8485},  {0x22A6, 8496},  {0x22C0, 8521},  {0x2313, 8603},
    {0x246A, 8936},  {0x249C, 8946},  {0x254C, 9046},  {0x2574, 9050},  {0x2590, 9063},  {0x2596, 9066},
    {0x25A2, 9076},  {0x25B4, 9092},  {0x25BE, 9100},  {0x25C8, 9108},  {0x25CC, 9111},  {0x25D0, 9113},
    {0x25E6, 9131},  {0x2607, 9162},  {0x260A, 9164},  {0x2641, 9218},  {0x2643, 9219},  {0x2E82, 11329},
    {0x2E85, 11331}, {0x2E89, 11334}, {0x2E8D, 11336}, {0x2E98, 11346}, {0x2EA8, 11361}, {0x2EAB, 11363},
    {0x2EAF, 11366}, {0x2EB4, 11370}, {0x2EB8, 11372}, {0x2EBC, 11375}, {0x2ECB, 11389}, {0x2FFC, 11682},
    {0x3004, 11686}, {0x3018, 11687}, {0x301F, 11692}, {0x302A, 11694}, {0x303F, 11714}, {0x3094, 11716},
    {0x309F, 11723}, {0x30F7, 11725}, {0x30FF, 11730}, {0x312A, 11736}, {0x322A, 11982}, {0x3232, 11989},
    {0x32A4, 12102}, {0x3390, 12336}, {0x339F, 12348}, {0x33A2, 12350}, {0x33C5, 12384}, {0x33CF, 12393},
    {0x33D3, 12395}, {0x33D6, 12397}, {0x3448, 12510}, {0x3474, 12553}, {0x359F, 12851}, {0x360F, 12962},
    {0x361B, 12973}, {0x3919, 13738}, {0x396F, 13823}, {0x39D1, 13919}, {0x39E0, 13933}, {0x3A74, 14080},
    {0x3B4F, 14298}, {0x3C6F, 14585}, {0x3CE1, 14698}, {0x4057, 15583}, {0x4160, 15847}, {0x4338, 16318},
    {0x43AD, 16434}, {0x43B2, 16438}, {0x43DE, 16481}, {0x44D7, 16729}, {0x464D, 17102}, {0x4662, 17122},
    {0x4724, 17315}, {0x472A, 17320}, {0x477D, 17402}, {0x478E, 17418}, {0x4948, 17859}, {0x497B, 17909},
    {0x497E, 17911}, {0x4984, 17915}, {0x4987, 17916}, {0x499C, 17936}, {0x49A0, 17939}, {0x49B8, 17961},
    {0x4C78, 18664}, {0x4CA4, 18703}, {0x4D1A, 18814}, {0x4DAF, 18962}, {0x9FA6, 19043}, {0xE76C, 33469},
    {0xE7C8, 33470}, {0xE7E7, 33471}, {0xE815, 33484}, {0xE819, 33485}, {0xE81F, 33490}, {0xE827, 33497},
    {0xE82D, 33501}, {0xE833, 33505}, {0xE83C, 33513}, {0xE844, 33520}, {0xE856, 33536}, {0xE865, 33550},
    {0xF92D, 37845}, {0xF97A, 37921}, {0xF996, 37948}, {0xF9E8, 38029}, {0xF9F2, 38038}, {0xFA10, 38064},
    {0xFA12, 38065}, {0xFA15, 38066}, {0xFA19, 38069}, {0xFA22, 38075}, {0xFA25, 38076}, {0xFA2A, 38078},
    {0xFE32, 39108}, {0xFE45, 39109}, {0xFE53, 39113}, {0xFE58, 39114}, {0xFE67, 39115}, {0xFE6C, 39116},
    {0xFF5F, 39265}, {0xFFE6, 39394},
}};

// U+1E3F got the two-byte code A8BC in 2005, and U+E7C7, which A8BC had held, took U+1E3F's four-byte
// code. Characters that received a two-byte code later still (A6D9-A6F3, FE59 ...) kept their old
// four-byte codes unused: those codes decode to nothing.
constexpr char32_t movedToTwoBytes = 0x1E3F;
constexpr char32_t movedToFourBytes = 0xE7C7;

// Valid only for a lead in 0x81-0xFE and a trail that passes isTrail; anything else falls outside
// the table. Trails above 0x7F move down one place to skip 0x7F. For A2E3: (0xA2 - 0x81) * 190 +
// (0xE3 - 0x41) = 6270 + 162 = 6432.
std::size_t twoByteIndex(unsigned lead, unsigned trail)
{
    return (lead - 0x81) * trailCount + (trail < 0x7F ? trail - 0x40 : trail - 0x41);
}

// A four-byte code has 0x30-0x39 as its second byte, which lies below this range, so decodeFirst
// uses this test to tell the two kinds apart.
bool isTrail(unsigned byte)
{
    return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}

// The linear index of a code point in the four-byte numbering, or -1 when the numbering leaves it out.
std::int32_t bmpLinear(char32_t codePoint)
{
    // Finds the first run that starts after codePoint; the run just before it is the only one that
    // can hold codePoint. Below U+0080 there is none.
    const auto next =
        std::upper_bound(fourByteRuns.begin(), fourByteRuns.end(), codePoint,
                         [](char32_t cp, const FourByteRun& run) { return cp < run.firstCodePoint; });
    if (next == fourByteRuns.begin())
        return -1;
    const FourByteRun& run = *(next - 1);
    const std::uint32_t runEnd = next == fourByteRuns.end() ? bmpFourByteCount : next->firstLinear;
    const std::uint32_t offset = codePoint - run.firstCodePoint;
    // For U+00A4: the run found is {0x0080, 0} and its end is 36, but the offset is 0x24 = 36,
    // which is not below 36, so the result is -1.
    return offset < runEnd - run.firstLinear ? static_cast<std::int32_t>(run.firstLinear + offset) : -1;
}

// Requires linear < bmpFourByteCount, which fourByteCharacter checks. next - 1 always exists
// because the first run starts at index 0. For 37 the run is {0x00A5, 36}, which gives U+00A6.
char32_t bmpCodePoint(std::uint32_t linear)
{
    const auto next =
        std::upper_bound(fourByteRuns.begin(), fourByteRuns.end(), linear,
                         [](std::uint32_t value, const FourByteRun& run) { return value < run.firstLinear; });
    const FourByteRun& run = *(next - 1);
    return run.firstCodePoint + (linear - run.firstLinear);
}

// Mixed radix 10, 126, 10, starting from the last byte. For 189000: 0 gives 0x30, 18900 % 126 = 0
// gives 0x81, 150 % 10 = 0 gives 0x30, and 15 gives 0x81 + 15 = 0x90, so the bytes are 90 30 81
// 30.
std::string fourBytes(std::uint32_t linear)
{
    std::string bytes(4, '\0');
    bytes[3] = static_cast<char>(0x30 + linear % 10);
    linear /= 10;
    bytes[2] = static_cast<char>(0x81 + linear % 126);
    linear /= 126;
    bytes[1] = static_cast<char>(0x30 + linear % 10);
    bytes[0] = static_cast<char>(0x81 + linear / 10);
    return bytes;
}

// Expects a code point no greater than 0x10FFFF; the callers pass only table entries and decoded
// values, which stay in that range.
void appendUtf16(std::u16string& text, char32_t codePoint)
{
    if (codePoint < 0x10000) {
        text += static_cast<char16_t>(codePoint);
    } else {
        codePoint -= 0x10000;
        text += static_cast<char16_t>(0xD800 + (codePoint >> 10));
        text += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
    }
}

// Used only to decide how many '?' stand in for a character that cannot be encoded.
std::size_t utf8Length(char32_t codePoint)
{
    return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
}
} // namespace

namespace win {

Gb18030::Gb18030(const CodePage936& codePage936)
    : m_twoByteCharacters(twoByteCount, 0), m_bmpTwoByteCodes(0x10000, 0)
{
    // First pass: every valid two-byte code receives code page 936's character. Codes with trail
    // 0x7F keep 0.
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail != 0x7F)
                m_twoByteCharacters[twoByteIndex(lead, trail)] =
                    codePage936(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
        }
    }
    // These run after the code page values, so they always win over them.
    for (const TwoByteChange& change : twoByteChanges)
        m_twoByteCharacters[twoByteIndex(change.code >> 8, change.code & 0xFF)] = change.codePoint;

    // Second pass. m_complete stays true only if no entry had to be cleared, that is, only if
    // every two-byte code now decodes to some character.
    m_complete = true;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            const char32_t codePoint = m_twoByteCharacters[twoByteIndex(lead, trail)];
            // The code packed the same way as twoByteChanges, with the lead byte high.
            const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
            // A failed conversion (0), a value beyond Unicode or a surrogate is not a character;
            // the code is left undecodable.
            if (codePoint == 0 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
                m_twoByteCharacters[twoByteIndex(lead, trail)] = 0;
                m_complete = false;
            } else if (codePoint < 0x80) {
                m_twoByteCharacters[twoByteIndex(lead, trail)] = 0; // no second code for ASCII
                m_complete = false;
            } else if (codePoint < 0x10000) {
                // Of two codes for one character the first one encodes it.
                if (m_bmpTwoByteCodes[codePoint] == 0)
                    m_bmpTwoByteCodes[codePoint] = code;
            } else {
                // Kept in a vector that encodeCodePoint searches from the front, so here too the
                // earliest code of a duplicated character is the one used.
                m_supplementaryTwoByteCodes.emplace_back(codePoint, code);
            }
        }
    }
}

// Returns an empty string when a character below U+10000 has neither a two-byte nor a four-byte
// code. Order of tries: one byte for ASCII, then the two-byte table, then the four-byte numbering.
std::string Gb18030::encodeCodePoint(char32_t codePoint) const
{
    if (codePoint < 0x80)
        return std::string(1, static_cast<char>(codePoint));
    if (codePoint < 0x10000) {
        if (const std::uint16_t code = m_bmpTwoByteCodes[codePoint])
            return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        // U+E7C7 is encoded with the four-byte code that the numbering gives U+1E3F, the reverse
        // of the swap in fourByteCharacter.
        const std::int32_t linear = bmpLinear(codePoint == movedToFourBytes ? movedToTwoBytes : codePoint);
        return linear < 0 ? std::string() : fourBytes(static_cast<std::uint32_t>(linear));
    }
    for (const auto& [character, code] : m_supplementaryTwoByteCodes) {
        if (character == codePoint)
            return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    }
    // Above U+FFFF the index is a plain offset: U+10000 gives 189000, which is 90 30 81 30.
    return fourBytes(supplementaryFirstLinear + (codePoint - 0x10000));
}

// Returns 0 for an index that decodes to nothing. Indexes between bmpFourByteCount and 189000, and
// those past U+10FFFF, are such.
char32_t Gb18030::fourByteCharacter(std::uint32_t linear) const
{
    if (linear < bmpFourByteCount) {
        const char32_t codePoint = bmpCodePoint(linear);
        if (codePoint == movedToTwoBytes)
            return movedToFourBytes;
        // A character that now has a two-byte code no longer decodes from its old four-byte code,
        // so each character has only one way back from bytes.
        return m_bmpTwoByteCodes[codePoint] != 0 ? 0 : codePoint;
    }
    if (linear >= supplementaryFirstLinear && linear - supplementaryFirstLinear < 0x100000)
        return 0x10000 + (linear - supplementaryFirstLinear);
    return 0;
}

// Returns length 0 when the bytes do not start with a complete, assigned code; a truncated code
// counts as invalid. Otherwise the length is 1, 2 or 4.
Gb18030::Decoded Gb18030::decodeFirst(std::string_view bytes) const
{
    if (bytes.empty())
        return {0, 0};
    const auto byteAt = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned first = byteAt(0);
    if (first < 0x80)
        return {first, 1};
    // 0x80 and 0xFF never start a multi-byte code.
    if (first == 0x80 || first == 0xFF || bytes.size() < 2)
        return {0, 0};
    const unsigned second = byteAt(1);
    if (isTrail(second)) {
        const char32_t codePoint = m_twoByteCharacters[twoByteIndex(first, second)];
        return codePoint == 0 ? Decoded{0, 0} : Decoded{codePoint, 2};
    }
    if (second < 0x30 || second > 0x39 || bytes.size() < 4)
        return {0, 0};
    const unsigned third = byteAt(2);
    const unsigned fourth = byteAt(3);
    if (third < 0x81 || third > 0xFE || fourth < 0x30 || fourth > 0x39)
        return {0, 0};
    // For 84 31 A4 39: ((3 * 10 + 1) * 126 + 35) * 10 + 9 = 39419, the last index below
    // bmpFourByteCount.
    const std::uint32_t linear =
        (((first - 0x81) * 10 + (second - 0x30)) * 126 + (third - 0x81)) * 10 + (fourth - 0x30);
    const char32_t codePoint = fourByteCharacter(linear);
    return codePoint == 0 ? Decoded{0, 0} : Decoded{codePoint, 4};
}

std::string Gb18030::encode(std::u16string_view text) const
{
    std::string bytes;
    // Only a first guess at the size; four-byte codes and '?' runs may make the result longer.
    bytes.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t codePoint = text[i];
        // A high surrogate followed by a low one is joined into a single code point, and the low
        // one is skipped.
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (codePoint >= 0xD800 && codePoint <= 0xDFFF) {
            bytes += '?'; // a lone surrogate is no character
            continue;
        }
        const std::string code = encodeCodePoint(codePoint);
        bytes += code.empty() ? std::string(utf8Length(codePoint), '?') : code;
    }
    return bytes;
}

std::u16string Gb18030::decode(std::string_view bytes) const
{
    std::u16string text;
    text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const Decoded decoded = decodeFirst(bytes.substr(i));
        // Each undecodable byte becomes one U+FFFD and decoding resumes at the next byte. So a
        // truncated 81 30 at the end gives U+FFFD followed by "0", because 0x30 alone is ASCII.
        if (decoded.length == 0) {
            text += replacementCharacter;
            ++i;
        } else {
            appendUtf16(text, decoded.codePoint);
            i += decoded.length;
        }
    }
    return text;
}

} // namespace win
