/*
 * Builds the shared GB18030 codec from the system's code page 936. Each lead and trail pair goes
 * through MultiByteToWideChar, and a code that fails or yields anything but one character becomes
 * 0, which the codec treats as unassigned.
 */
#include "common/cp936/CodePage936.h"

#include <windows.h>

namespace {
char32_t systemTwoByteCharacter(unsigned char lead, unsigned char trail)
{
    const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    wchar_t text[2] = {};
    // MB_ERR_INVALID_CHARS: an unassigned code fails instead of turning into the default character.
    const int length = MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, bytes, 2, text, 2);
    if (length == 1)
        return static_cast<char32_t>(text[0]);
    // Two UTF-16 units make one character only as a high surrogate followed by a low one; D840
    // DC87, for example, gives 0x10000 + (0x40 << 10) + 0x87 = U+20087.
    if (length == 2 && text[0] >= 0xD800 && text[0] <= 0xDBFF && text[1] >= 0xDC00 && text[1] <= 0xDFFF)
        return 0x10000 + ((static_cast<char32_t>(text[0]) - 0xD800) << 10) +
               (static_cast<char32_t>(text[1]) - 0xDC00);
    return 0;
}
} // namespace

const win::Gb18030& win::systemGb18030()
{
    static const Gb18030 codec(systemTwoByteCharacter);
    return codec;
}
