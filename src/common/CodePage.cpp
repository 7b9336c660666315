#include "common/CodePage.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {
// Runs iconv over the whole input. Invalid or incomplete input sequences are replaced by
// `replacement` (already in the target encoding) and conversion goes on behind them.
QByteArray convert(const char* to, const char* from, const QByteArray& input, const QByteArray& replacement,
                   int invalidInputStep)
{
    if (input.isEmpty())
        return {};
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    QByteArray output;
    output.resize(input.size() * 2 + 16);
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    char* out = output.data();
    size_t outLeft = static_cast<size_t>(output.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            const qsizetype used = out - output.data();
            output.resize(output.size() * 2);
            out = output.data() + used;
            outLeft = static_cast<size_t>(output.size() - used);
            continue;
        }
        // EILSEQ or EINVAL: skip the offending input and emit the replacement.
        const size_t skip = std::min<size_t>(static_cast<size_t>(invalidInputStep), inLeft);
        in += skip;
        inLeft -= skip;
        if (outLeft < static_cast<size_t>(replacement.size()) + 8) {
            const qsizetype used = out - output.data();
            output.resize(output.size() * 2 + replacement.size());
            out = output.data() + used;
            outLeft = static_cast<size_t>(output.size() - used);
        }
        memcpy(out, replacement.constData(), static_cast<size_t>(replacement.size()));
        out += replacement.size();
        outLeft -= static_cast<size_t>(replacement.size());
    }
    iconv(cd, nullptr, nullptr, &out, &outLeft);
    iconv_close(cd);
    output.resize(out - output.data());
    return output;
}
} // namespace

QByteArray CodePage::fromUnicode(const QString& text)
{
    // UTF-8 from QString is always valid (lone surrogates become U+FFFD), and GB18030 holds every
    // Unicode code point, so this conversion never drops a character.
    return convert("GB18030", "UTF-8", text.toUtf8(), QByteArray("?"), 1);
}

QString CodePage::toUnicode(const QByteArray& bytes)
{
    // "\xEF\xBF\xBD" is U+FFFD in UTF-8: an unreadable byte shows as one replacement character.
    return QString::fromUtf8(convert("UTF-8", "GB18030", bytes, QByteArray("\xEF\xBF\xBD"), 1));
}
