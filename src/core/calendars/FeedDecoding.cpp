#include "core/calendars/FeedDecoding.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr signed char notInAlphabet = -1;

constexpr std::array<signed char, 256> makeBase64Values()
{
    std::array<signed char, 256> values{};
    for (auto& v : values)
        v = notInAlphabet;
    constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    return values;
}
constexpr std::array<signed char, 256> base64Values = makeBase64Values();

// Skips blanks and U+3000 (E3 80 80 in UTF-8) from position i; returns the first position after them.
qsizetype skipSpaces(const unsigned char* in, qsizetype size, qsizetype i)
{
    while (i < size) {
        if (in[i] == ' ')
            ++i;
        else if (in[i] == 0xE3 && i + 2 < size && in[i + 1] == 0x80 && in[i + 2] == 0x80)
            i += 3;
        else
            break;
    }
    return i;
}

// A group stopped by a character outside the alphabet after `read` values (0 to 3) yields the bytes
// that those values fully determine.
unsigned char* emitStoppedGroup(const int* v, int read, unsigned char* out)
{
    if (read >= 2)
        *out++ = static_cast<unsigned char>((v[0] << 2) | (v[1] >> 4));
    if (read >= 3)
        *out++ = static_cast<unsigned char>((v[1] << 4) | (v[2] >> 2));
    return out;
}

} // namespace

// One pass over the input. The text that the groups are counted over is the input without blanks,
// U+3000 and CR LF pairs; a CR pairs with the next character that is not a space when that is an LF,
// which is exactly what removing the spaces first and then every CR LF pair left to right gives
// ("\r\r\n\n" keeps "\r\n"). Whole groups of four alphabet characters take the fast path; lines
// wrapped at a multiple of four characters never leave it for more than their line break.
QByteArray decodeFeedBase64(const QByteArray& text)
{
    const auto* in = reinterpret_cast<const unsigned char*>(text.constData());
    const qsizetype size = qstrnlen(text.constData(), text.size());
    if (size == 0)
        return {};

    QByteArray result((size + 3) / 4 * 3, Qt::Uninitialized);
    auto* const outBegin = reinterpret_cast<unsigned char*>(result.data());
    unsigned char* out = outBegin;

    int v[4] = {0, 0, 0, 0};
    int position = 0;     // characters of the current group seen so far
    bool stopped = false; // the current group met a character outside the alphabet
    qsizetype i = 0;
    while (i < size) {
        if (position == 0 && i + 4 <= size) {
            const int a = base64Values[in[i]];
            const int b = base64Values[in[i + 1]];
            const int c = base64Values[in[i + 2]];
            const int d = base64Values[in[i + 3]];
            if ((a | b | c | d) >= 0) {
                out[0] = static_cast<unsigned char>((a << 2) | (b >> 4));
                out[1] = static_cast<unsigned char>((b << 4) | (c >> 2));
                out[2] = static_cast<unsigned char>((c << 6) | d);
                out += 3;
                i += 4;
                continue;
            }
        }

        const unsigned char ch = in[i];
        if (ch == ' ' || ch == 0xE3) {
            const qsizetype next = skipSpaces(in, size, i);
            if (next != i) {
                i = next;
                continue;
            }
        } else if (ch == '\r') {
            const qsizetype next = skipSpaces(in, size, i + 1);
            if (next < size && in[next] == '\n') {
                i = next + 1;
                continue;
            }
        }
        ++i;

        if (!stopped) {
            v[position] = base64Values[ch];
            if (v[position] < 0) {
                out = emitStoppedGroup(v, position, out);
                stopped = true;
            }
        }
        if (++position == 4) {
            if (!stopped) {
                out[0] = static_cast<unsigned char>((v[0] << 2) | (v[1] >> 4));
                out[1] = static_cast<unsigned char>((v[1] << 4) | (v[2] >> 2));
                out[2] = static_cast<unsigned char>((v[2] << 6) | v[3]);
                out += 3;
            }
            position = 0;
            stopped = false;
        }
    }

    // A last, short group: positions past the end of the text read as 0.
    if (position > 0 && !stopped) {
        for (int k = position; k < 4; ++k)
            v[k] = 0;
        out[0] = static_cast<unsigned char>((v[0] << 2) | (v[1] >> 4));
        out[1] = static_cast<unsigned char>((v[1] << 4) | (v[2] >> 2));
        out[2] = static_cast<unsigned char>((v[2] << 6) | v[3]);
        out += 3;
    }

    while (out > outBegin && out[-1] == 0)
        --out;
    result.truncate(out - outBegin);
    return result;
}

QByteArray decodeFeedBase64(const QString& text)
{
    return decodeFeedBase64(text.toUtf8());
}
