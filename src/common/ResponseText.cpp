#include "common/ResponseText.h"

#include <algorithm>

namespace {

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

// Percent-decodes `size` bytes from `in` to `out` and returns the output length. Each input byte gives
// at most one output byte, so `out` may be `in` itself.
qsizetype percentDecodeInto(const unsigned char* in, qsizetype size, unsigned char* out)
{
    unsigned char* const outBegin = out;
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
    return out - outBegin;
}
} // namespace

QByteArray percentDecode(const QByteArray& bytes)
{
    const qsizetype size = qstrnlen(bytes.constData(), bytes.size());
    QByteArray result(size, Qt::Uninitialized);
    result.truncate(percentDecodeInto(reinterpret_cast<const unsigned char*>(bytes.constData()), size,
                                      reinterpret_cast<unsigned char*>(result.data())));
    return result;
}

QByteArray percentDecode(QByteArray&& bytes)
{
    if (!bytes.isDetached())
        return percentDecode(static_cast<const QByteArray&>(bytes));
    QByteArray result = std::move(bytes);
    const qsizetype size = qstrnlen(result.constData(), result.size());
    auto* data = reinterpret_cast<unsigned char*>(result.data());
    result.truncate(percentDecodeInto(data, size, data));
    return result;
}

QString decodeResponseText(const QByteArray& bytes)
{
    return QString::fromUtf8(percentDecode(bytes));
}

QByteArray decodeResponseUtf8(QByteArray&& bytes)
{
    QByteArray utf8 = percentDecode(std::move(bytes));
    if (!utf8.isValidUtf8())
        utf8 = QString::fromUtf8(utf8).toUtf8(); // U+FFFD in place of every invalid sequence
    utf8.squeeze();
    return utf8;
}
