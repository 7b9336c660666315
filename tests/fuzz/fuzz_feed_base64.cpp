// Feed Base64: agreement with a plain, several-pass decoder written from the rules, and the round trip
// of any bytes through Qt's encoder.
#include "core/calendars/FeedDecoding.h"
#include "tests/fuzz/FuzzCheck.h"

#include <cstdint>

namespace {

int alphabetValue(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// One step per rule, each over the whole text.
QByteArray referenceDecode(QByteArray text)
{
    text.truncate(qstrnlen(text.constData(), text.size()));

    QByteArray noSpaces;
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
        } else if (text.mid(i, 3) == "\xE3\x80\x80") {
            i += 3;
        } else {
            noSpaces.append(text[i]);
            ++i;
        }
    }

    QByteArray chars;
    for (qsizetype i = 0; i < noSpaces.size();) {
        if (noSpaces[i] == '\r' && i + 1 < noSpaces.size() && noSpaces[i + 1] == '\n') {
            i += 2;
        } else {
            chars.append(noSpaces[i]);
            ++i;
        }
    }

    // Groups of four characters, the last one possibly short; a stop ends the reading of its group,
    // not the group itself.
    QByteArray out;
    for (qsizetype g = 0; g < chars.size(); g += 4) {
        int v[4] = {0, 0, 0, 0};
        int read = 0;
        bool stopped = false;
        for (qsizetype k = g; k < g + 4 && k < chars.size(); ++k) {
            const int value = alphabetValue(chars[k]);
            if (value < 0) {
                stopped = true;
                break;
            }
            v[read++] = value;
        }
        if (stopped) {
            if (read >= 2)
                out.append(char((v[0] << 2) | (v[1] >> 4)));
            if (read >= 3)
                out.append(char((v[1] << 4) | (v[2] >> 2)));
        } else {
            // Positions past the end read as 0.
            out.append(char((v[0] << 2) | (v[1] >> 4)));
            out.append(char((v[1] << 4) | (v[2] >> 2)));
            out.append(char((v[2] << 6) | v[3]));
        }
    }
    while (out.endsWith('\0'))
        out.chop(1);
    return out;
}

QByteArray withoutTrailingZeros(QByteArray bytes)
{
    while (bytes.endsWith('\0'))
        bytes.chop(1);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));

    // Any text: the decoder and the reference agree, and the output is never longer than three bytes
    // per four characters, rounded up.
    const QByteArray decoded = decodeFeedBase64(input);
    FUZZ_CHECK(decoded == referenceDecode(input));
    FUZZ_CHECK(decoded.size() <= (input.size() + 3) / 4 * 3);

    // The text form works on the UTF-8 of its text: for valid UTF-8 without zero bytes both agree.
    const QString text = QString::fromUtf8(input);
    if (text.toUtf8() == input)
        FUZZ_CHECK(decodeFeedBase64(text) == decoded);

    // Any bytes, encoded padded and unpadded, with and without line breaks, decode back (the trailing
    // zero bytes are dropped by design).
    const QByteArray expected = withoutTrailingZeros(input);
    const QByteArray padded = input.toBase64();
    FUZZ_CHECK(decodeFeedBase64(padded) == expected);
    FUZZ_CHECK(decodeFeedBase64(input.toBase64(QByteArray::OmitTrailingEquals)) == expected);
    QByteArray wrapped;
    for (qsizetype i = 0; i < padded.size(); i += 76)
        wrapped += padded.mid(i, 76) + "\r\n";
    FUZZ_CHECK(decodeFeedBase64(wrapped) == expected);
    FUZZ_CHECK(decodeFeedBase64(QString::fromLatin1(padded)) == expected);
    return 0;
}
