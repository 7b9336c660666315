#include "common/CodePage.h"

#include <QStringList>
#include <cstdio>
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace {
#ifdef _WIN32
// Windows has no iconv: the system's own code page 936 (GBK) is the reference there, through the call
// that refuses invalid input instead of replacing it. Its user-defined areas (decoded to the Private
// Use Area) are not GBK characters, and GB18030 gives some of them other characters: left out, as
// glibc's GBK table leaves them out.
bool gbkToUtf8(const QByteArray& input, QByteArray* output)
{
    wchar_t wide[8];
    const int length =
        MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, input.constData(), int(input.size()), wide, 8);
    if (length <= 0 || (length == 1 && wide[0] >= 0xE000 && wide[0] <= 0xF8FF))
        return false;
    *output = QString::fromWCharArray(wide, length).toUtf8();
    return true;
}
#else
// Converts with iconv and reports whether the whole input was valid; the reference for which byte pairs
// GBK defines, independent of the program's own conversion.
bool iconvConverts(const char* to, const char* from, const QByteArray& input, QByteArray* output)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    QByteArray buffer(64, '\0');
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = size_t(input.size());
    char* out = buffer.data();
    size_t outLeft = size_t(buffer.size());
    const bool ok = iconv(cd, &in, &inLeft, &out, &outLeft) != size_t(-1) && inLeft == 0 &&
                    iconv(cd, nullptr, nullptr, &out, &outLeft) != size_t(-1);
    iconv_close(cd);
    if (ok && output)
        *output = buffer.left(buffer.size() - qsizetype(outLeft));
    return ok;
}

bool gbkToUtf8(const QByteArray& input, QByteArray* output)
{
    return iconvConverts("UTF-8", "GBK", input, output);
}
#endif

TEST(CodePage, EveryDoubleByteGbkCharacterRoundTrips)
{
    int defined = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            QByteArray pair(2, Qt::Uninitialized);
            pair[0] = char(lead);
            pair[1] = char(trail);
            QByteArray gbkUtf8;
            if (!gbkToUtf8(pair, &gbkUtf8))
                continue;
            ++defined;
            SCOPED_TRACE(QString::asprintf("pair %02X %02X", lead, trail).toStdString());
            const QString decoded = CodePage::toUnicode(pair);
            ASSERT_FALSE(decoded.isEmpty());
            EXPECT_FALSE(decoded.contains(QChar::ReplacementCharacter));
            // One character: one code unit or one surrogate pair.
            EXPECT_EQ(decoded.toUcs4().size(), 1);
            // The same character that a GBK reader sees, and back to the very same bytes.
            EXPECT_EQ(decoded, QString::fromUtf8(gbkUtf8));
            EXPECT_EQ(CodePage::fromUnicode(decoded), pair);
        }
    }
    // GBK defines about 21,800 two-byte codes (glibc's and Windows' tables alike); far fewer means the
    // loop tested nothing.
    EXPECT_GT(defined, 21000);
    std::printf("GBK two-byte codes checked: %d\n", defined);
}

TEST(CodePage, TextOutsideGbkRoundTripsWithoutLoss)
{
    const QStringList texts = {
        QString::fromUtf8("😀🚩 flag{emoji}"),            // outside the BMP
        QString::fromUtf8("𠀀𪚥𰻞"),              // rare CJK in the supplementary planes
        QString::fromUtf8("€ ß ü é ñ"),                 // Latin letters GBK lacks
        QString::fromUtf8("한국어 ไทย Ελληνικά עברית"), // other scripts
        QString::fromUtf8("中文：比赛名称“引号”—…"),    // GBK text must stay as it is
        QString::fromUtf8("\u00A0\u200B\uFEFF"),        // invisible characters
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QByteArray bytes = CodePage::fromUnicode(text);
        EXPECT_FALSE(bytes.contains('?'));
        EXPECT_EQ(CodePage::toUnicode(bytes), text);
    }
    // GBK characters keep their GBK bytes.
    EXPECT_EQ(CodePage::fromUnicode(QString::fromUtf8("开关")), QByteArray("\xBF\xAA\xB9\xD8"));
    EXPECT_TRUE(CodePage::fromUnicode(QString()).isEmpty());
    EXPECT_TRUE(CodePage::toUnicode(QByteArray()).isEmpty());
}

TEST(CodePage, InvalidBytesDecodeToReplacementCharacters)
{
    // A lone lead byte at the end, a lead byte before a line feed, 0xFF: each becomes U+FFFD and the
    // rest of the text survives.
    EXPECT_EQ(CodePage::toUnicode(QByteArray("ab\x81")), QString::fromUtf8("ab\uFFFD"));
    EXPECT_EQ(CodePage::toUnicode(QByteArray("\x81\nx")), QString::fromUtf8("\uFFFD\nx"));
    EXPECT_EQ(CodePage::toUnicode(QByteArray("\xFFok")), QString::fromUtf8("\uFFFDok"));
}
} // namespace
