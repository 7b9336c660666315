#include "FeedDecoding.h"

#include <array>
#include <cstring>

namespace {

constexpr signed char kNotInAlphabet = -1;

constexpr std::array<signed char, 256> makeBase64Values()
{
    std::array<signed char, 256> values{};
    for (auto& v : values)
        v = kNotInAlphabet;
    constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    return values;
}
constexpr std::array<signed char, 256> kBase64Values = makeBase64Values();

// Bytes that the cleaning pass must look at; everything else is copied as it is.
constexpr std::array<bool, 256> makeCleaningStops()
{
    std::array<bool, 256> stops{};
    stops[' '] = true;
    stops['\r'] = true;
    stops['\n'] = true;
    stops[0xE3] = true; // first byte of U+3000 in UTF-8 (E3 80 80)
    return stops;
}
constexpr std::array<bool, 256> kCleaningStops = makeCleaningStops();

// Removes spaces and U+3000, then every CR LF pair, in one pass. A CR only pairs with the character
// directly behind it once the spaces are gone, exactly as a left-to-right replacement over the
// space-free text would pair them: "\r\r\n\n" keeps "\r\n".
qsizetype cleanBase64Text(const unsigned char* in, qsizetype size, unsigned char* out)
{
    qsizetype o = 0;
    bool lastWrittenIsPairableCr = false;
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char c = in[i];
        if (!kCleaningStops[c]) {
            out[o++] = c;
            lastWrittenIsPairableCr = false;
            continue;
        }
        if (c == ' ')
            continue;
        if (c == 0xE3) {
            if (i + 2 < size && in[i + 1] == 0x80 && in[i + 2] == 0x80) {
                i += 2;
                continue;
            }
            out[o++] = c;
            lastWrittenIsPairableCr = false;
            continue;
        }
        if (c == '\n' && lastWrittenIsPairableCr) {
            --o;
            lastWrittenIsPairableCr = false;
            continue;
        }
        out[o++] = c;
        lastWrittenIsPairableCr = (c == '\r');
    }
    return o;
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

bool isCSpace(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads the (up to two) characters behind a percent sign as C's "%x" would read them from a string
// holding just those characters. Returns the value's low 8 bits, or -1 when no value results.
int readPercentValue(const unsigned char* p, qsizetype available)
{
    qsizetype j = 0;
    while (j < available && isCSpace(p[j]))
        ++j;
    bool negative = false;
    if (j < available && (p[j] == '+' || p[j] == '-')) {
        negative = (p[j] == '-');
        ++j;
    }
    int value = 0;
    bool anyDigit = false;
    for (; j < available; ++j) {
        const int digit = hexValue(p[j]);
        if (digit < 0)
            break;
        value = value * 16 + digit;
        anyDigit = true;
    }
    if (!anyDigit)
        return -1;
    return (negative ? -value : value) & 0xFF;
}

} // namespace

QByteArray decodeFeedBase64(const QByteArray& text)
{
    const auto* input = reinterpret_cast<const unsigned char*>(text.constData());
    const qsizetype inputSize = qstrnlen(text.constData(), text.size());
    if (inputSize == 0)
        return {};

    QByteArray cleanBuffer(inputSize, Qt::Uninitialized);
    auto* clean = reinterpret_cast<unsigned char*>(cleanBuffer.data());
    const qsizetype length = cleanBase64Text(input, inputSize, clean);

    const qsizetype groups = (length + 3) / 4;
    QByteArray result(groups * 3, Qt::Uninitialized);
    auto* const outBegin = reinterpret_cast<unsigned char*>(result.data());
    unsigned char* out = outBegin;

    qsizetype i = 0;
    for (; i + 4 <= length; i += 4) {
        const int a = kBase64Values[clean[i]];
        const int b = kBase64Values[clean[i + 1]];
        const int c = kBase64Values[clean[i + 2]];
        const int d = kBase64Values[clean[i + 3]];
        if ((a | b | c | d) >= 0) {
            out[0] = static_cast<unsigned char>((a << 2) | (b >> 4));
            out[1] = static_cast<unsigned char>((b << 4) | (c >> 2));
            out[2] = static_cast<unsigned char>((c << 6) | d);
            out += 3;
            continue;
        }
        const int v[4] = {a, b, c, d};
        int read = 0;
        while (v[read] >= 0)
            ++read;
        out = emitStoppedGroup(v, read, out);
    }

    // A last, short group: positions past the end of the text read as 0.
    if (i < length) {
        int v[4] = {0, 0, 0, 0};
        int read = 0;
        bool stopped = false;
        for (; i + read < length; ++read) {
            v[read] = kBase64Values[clean[i + read]];
            if (v[read] < 0) {
                stopped = true;
                break;
            }
        }
        if (stopped) {
            out = emitStoppedGroup(v, read, out);
        } else {
            out[0] = static_cast<unsigned char>((v[0] << 2) | (v[1] >> 4));
            out[1] = static_cast<unsigned char>((v[1] << 4) | (v[2] >> 2));
            out[2] = static_cast<unsigned char>((v[2] << 6) | v[3]);
            out += 3;
        }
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

QByteArray percentDecode(const QByteArray& bytes)
{
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = qstrnlen(bytes.constData(), bytes.size());
    QByteArray result(size, Qt::Uninitialized);
    auto* const outBegin = reinterpret_cast<unsigned char*>(result.data());
    unsigned char* out = outBegin;

    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char c = in[i];
        if (c == '+') {
            *out++ = ' ';
        } else if (c != '%') {
            *out++ = c;
        } else {
            const qsizetype available = std::min<qsizetype>(2, size - i - 1);
            const int value = readPercentValue(in + i + 1, available);
            if (value < 0) {
                *out++ = '%';
                continue;
            }
            if (value == 0)
                break; // the text ends at the first zero byte
            *out++ = static_cast<unsigned char>(value);
            i += available;
        }
    }
    result.truncate(out - outBegin);
    return result;
}

QString decodeResponseText(const QByteArray& bytes)
{
    return QString::fromUtf8(percentDecode(bytes));
}
