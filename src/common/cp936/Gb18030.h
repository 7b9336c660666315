#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

// GB18030 between UTF-16 text and bytes, built on a code-page-936 table for the one- and two-byte codes.
// Windows converts code page 936 everywhere, Wine included, while code page 54936 (GB18030) is missing
// under Wine; so the system supplies the two-byte codes and the four-byte codes are computed here.
//
// The conversion gives the same bytes and text as glibc's iconv "GB18030" driven the way the Linux
// build drives it: a byte sequence that is not a character decodes to one U+FFFD for its first byte and
// decoding goes on with the next byte; a character without a code encodes as one "?" per byte of its
// UTF-8 form, and a lone surrogate as one "?".
class Gb18030
{
public:
    // The character of a two-byte code of code page 936 (lead 0x81-0xFE, trail 0x40-0xFE without
    // 0x7F), or 0 when the code page leaves the code unassigned.
    using CodePage936 = std::function<char32_t(unsigned char lead, unsigned char trail)>;

    explicit Gb18030(const CodePage936& codePage936);

    // True when every two-byte code has a character, as GB18030 requires; a code page table with gaps
    // would decode those codes as U+FFFD and encode their characters with four bytes.
    bool complete() const { return m_complete; }

    std::string encode(std::u16string_view text) const;
    std::u16string decode(std::string_view bytes) const;

    // One character's code, empty when it has none. `codePoint` must be a Unicode scalar value.
    std::string encodeCodePoint(char32_t codePoint) const;
    // The character of the code at the start of `bytes` and the number of bytes it takes; {0, 0} when
    // no character starts there.
    struct Decoded
    {
        char32_t codePoint;
        std::size_t length;
    };
    Decoded decodeFirst(std::string_view bytes) const;

private:
    char32_t fourByteCharacter(std::uint32_t linear) const;

    std::vector<char32_t> m_twoByteCharacters;    // by (lead - 0x81) * 190 + trail index
    std::vector<std::uint16_t> m_bmpTwoByteCodes; // by code point: lead << 8 | trail, 0 for none
    std::vector<std::pair<char32_t, std::uint16_t>> m_supplementaryTwoByteCodes;
    bool m_complete = false;
};

} // namespace win
