// The GB18030 conversion of the Windows build, run here against the conversion of the Linux build
// (CodePage, glibc's iconv), which it must match byte for byte. The two-byte codes come from iconv
// here; under Wine, test_win_platform checks them from the system's code page 936.
#include "common/CodePage.h"
#include "common/cp936/Gb18030.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <gtest/gtest.h>
#include <iconv.h>
#include <random>
#include <string>

namespace {
QByteArray twoBytes(unsigned lead, unsigned trail)
{
    QByteArray bytes(2, '\0');
    bytes[0] = static_cast<char>(lead);
    bytes[1] = static_cast<char>(trail);
    return bytes;
}

// The two-byte codes as glibc decodes them.
char32_t iconvTwoByteCharacter(unsigned char lead, unsigned char trail)
{
    const QString text = CodePage::toUnicode(twoBytes(lead, trail));
    const QList<uint> codePoints = text.toUcs4();
    return codePoints.size() == 1 && codePoints[0] != 0xFFFD ? codePoints[0] : 0;
}

const win::Gb18030& codec()
{
    static const win::Gb18030 instance(iconvTwoByteCharacter);
    return instance;
}

std::u16string toU16(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<std::size_t>(text.size()));
}

QString fromU16(const std::u16string& text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

QByteArray ourEncoding(const QString& text)
{
    const std::string bytes = codec().encode(toU16(text));
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString ourDecoding(const QByteArray& bytes)
{
    return fromU16(
        codec().decode(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
}

QString hexOf(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

QByteArray fourByteCode(std::uint32_t linear)
{
    QByteArray code(4, '\0');
    code[3] = static_cast<char>(0x30 + linear % 10);
    linear /= 10;
    code[2] = static_cast<char>(0x81 + linear % 126);
    linear /= 126;
    code[1] = static_cast<char>(0x30 + linear % 10);
    code[0] = static_cast<char>(0x81 + linear / 10);
    return code;
}

// Decodes many codes in one iconv run: each is followed by a line feed, which no multi-byte code holds
// and which ends any broken sequence before it, so the lines decode one by one.
void expectSameDecoding(const QList<QByteArray>& codes)
{
    QByteArray joined;
    for (const QByteArray& code : codes)
        joined += code + '\n';
    const QStringList expected = CodePage::toUnicode(joined).split(QLatin1Char('\n'));
    ASSERT_EQ(expected.size(), codes.size() + 1);
    int mismatches = 0;
    for (qsizetype i = 0; i < codes.size() && mismatches < 20; ++i) {
        const QString ours = ourDecoding(codes[i]);
        if (ours != expected[i]) {
            ++mismatches;
            ADD_FAILURE() << hexOf(codes[i]).toStdString() << ": iconv " << expected[i].toStdString()
                          << ", ours " << ours.toStdString();
        }
    }
}
} // namespace

TEST(Gb18030, HasEveryTwoByteCode)
{
    EXPECT_TRUE(codec().complete());
    // A table with a gap is reported.
    const win::Gb18030 withGap([](unsigned char lead, unsigned char trail) {
        return lead == 0xB0 && trail == 0xA1 ? 0 : iconvTwoByteCharacter(lead, trail);
    });
    EXPECT_FALSE(withGap.complete());
}

TEST(Gb18030, EncodesEveryCodePointAsIconvDoes)
{
    // One line per code point, U+0080 to U+10FFFF without the surrogates, encoded in one iconv run. The
    // characters without a code (private-use characters whose codes GB18030 gave away) come out as
    // "?" per UTF-8 byte on both sides.
    QString text;
    QList<char32_t> codePoints;
    for (char32_t codePoint = 0x80; codePoint <= 0x10FFFF; ++codePoint) {
        // U+FEFF is left to the short texts below: glibc drops it at some places of a long text (taking
        // it for a byte order mark where its internal buffers begin, it seems).
        if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint == 0xFEFF)
            continue;
        codePoints.append(codePoint);
        const char32_t ucs4[1] = {codePoint};
        text += QString::fromUcs4(ucs4, 1) + QLatin1Char('\n');
    }
    const QList<QByteArray> expected = CodePage::fromUnicode(text).split('\n');
    ASSERT_EQ(expected.size(), codePoints.size() + 1);
    int mismatches = 0;
    int withoutCode = 0;
    for (qsizetype i = 0; i < codePoints.size() && mismatches < 20; ++i) {
        const std::string ours = codec().encodeCodePoint(codePoints[i]);
        const QByteArray code(ours.data(), static_cast<qsizetype>(ours.size()));
        if (ours.empty()) {
            ++withoutCode;
            if (expected[i] != "???") {
                ++mismatches;
                ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(codePoints[i])
                              << ": no code here, iconv " << hexOf(expected[i]).toStdString();
            }
        } else if (code != expected[i]) {
            ++mismatches;
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(codePoints[i]) << ": iconv "
                          << hexOf(expected[i]).toStdString() << ", ours " << hexOf(code).toStdString();
        }
    }
    EXPECT_EQ(withoutCode, 24);
}

TEST(Gb18030, DecodesEveryTwoByteCodeAsIconvDoes)
{
    QList<QByteArray> codes;
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (int trail = 0x00; trail <= 0xFF; ++trail) {
            if (trail != '\n')
                codes.append(twoBytes(static_cast<unsigned>(lead), static_cast<unsigned>(trail)));
        }
    }
    expectSameDecoding(codes);
}

TEST(Gb18030, DecodesEveryFourByteCodeAsIconvDoes)
{
    // The whole four-byte space: the Basic Multilingual Plane's codes, the unused ones behind them, the
    // other planes and the codes past U+10FFFF.
    QList<QByteArray> codes;
    codes.reserve(126 * 10 * 126 * 10);
    for (std::uint32_t linear = 0; linear < 126 * 10 * 126 * 10; ++linear)
        codes.append(fourByteCode(linear));
    expectSameDecoding(codes);
}

TEST(Gb18030, BrokenAndMixedInputDecodesAsIconvDoes)
{
    // Random byte strings weighted to the bytes that start, continue or break codes, each decoded on its
    // own, so a sequence cut off by the end of the input counts too.
    const unsigned char interesting[] = {0x00, 0x20, 0x30, 0x35, 0x39, 0x3A, 0x40, 0x7E, 0x7F,
                                         0x80, 0x81, 0x82, 0x84, 0x8F, 0x90, 0xA1, 0xA8, 0xBC,
                                         0xD6, 0xE3, 0xE4, 0xFD, 0xFE, 0xFF, 0x31, 0x32, 0xA4};
    std::mt19937 random(18030);
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes;
        const int length = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i) {
            const unsigned pick = random() % 4;
            bytes +=
                static_cast<char>(pick == 0 ? random() % 256 : interesting[random() % sizeof(interesting)]);
        }
        const QString expected = CodePage::toUnicode(bytes);
        const QString ours = ourDecoding(bytes);
        ASSERT_EQ(ours, expected) << hexOf(bytes).toStdString();
    }
}

TEST(Gb18030, TextsWithPairsAndLoneSurrogatesEncodeAsIconvDoes)
{
    const QList<QString> texts = {
        QString(),
        QStringLiteral("Vantrel 赛事 €"),
        QStringLiteral("emoji 😀🚩 and 𠂇"),
        QString(QChar(0xD800)) + QStringLiteral("lone high"),
        QStringLiteral("lone low") + QChar(0xDC00),
        QString(QChar(0xDBFF)) + QString(QChar(0xDBFF)) + QString(QChar(0xDFFF)),
        QString(QChar(0xE816)) + QStringLiteral("private use without a code") + QChar(0xE78D),
        QString(QChar(0xE7C7)) + QChar(0x1E3F) + QChar(0xE5E5) + QChar(0xFFFF),
        QStringLiteral("zero-width no-break space ") + QChar(0xFEFF) + QStringLiteral(" inside"),
    };
    for (const QString& text : texts)
        EXPECT_EQ(hexOf(ourEncoding(text)), hexOf(CodePage::fromUnicode(text))) << text.toStdString();
    // Random UTF-16, surrogates and the private-use area included.
    std::mt19937 random(936);
    for (int round = 0; round < 20000; ++round) {
        QString text;
        const int length = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < length; ++i) {
            const unsigned pick = random() % 4;
            const unsigned unit = pick == 0   ? random() % 0x10000
                                  : pick == 1 ? 0xD800 + random() % 0x800
                                  : pick == 2 ? 0xE000 + random() % 0x900
                                              : 0x80 + random() % 0x200;
            text += QChar(static_cast<char16_t>(unit));
        }
        ASSERT_EQ(hexOf(ourEncoding(text)), hexOf(CodePage::fromUnicode(text)));
    }
}
