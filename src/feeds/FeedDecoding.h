#pragma once

#include <QByteArray>
#include <QString>

// The two text layers of the competition feeds and of every HTTP answer the program reads.

// Base64 of the feed files. Spaces (ASCII and the ideographic space U+3000) are removed first, then
// every CR LF pair; a lone CR or LF stays and counts as a character outside the alphabet. The rest is
// read in groups of four characters:
//   - each character gives its 6-bit value; a position past the end of the text gives 0, so unpadded
//     input decodes like padded input;
//   - a character outside the alphabet ("=" included) ends its group. Such a group yields only the
//     bytes that the characters before the stop fully determine (two for "xy==", one for "xyz=", none
//     when fewer than two were read), and decoding goes on with the next group, so concatenated padded
//     blocks decode as a whole and junk never reaches into a neighbouring group;
//   - a complete group yields three bytes.
// Finally every trailing zero byte is dropped (the surplus of unpadded input).
// The byte form reads its input up to the first zero byte; every other non-alphabet byte counts as one
// character. The text form works on the UTF-8 of its text.
QByteArray decodeFeedBase64(const QByteArray& text);
QByteArray decodeFeedBase64(const QString& text);

// Percent layer and UTF-8 of an answer: the bytes up to the first zero byte are percent-decoded ("+"
// is a blank; "%" takes the next two characters the way C's "%x" reads them: leading white space and a
// sign are accepted and reading stops at the first character that is not a hex digit; without a value
// the "%" stays literal), then read as UTF-8 up to the first zero byte. Invalid UTF-8 becomes U+FFFD.
QString decodeResponseText(const QByteArray& bytes);

// decodeResponseText as UTF-8 bytes, for a caller that keeps the text as bytes: the same text, without
// the copy into a QString. The input's buffer is reused when nothing else shares it.
QByteArray decodeResponseUtf8(QByteArray&& bytes);

// Only the percent layer of decodeResponseText: the decoded bytes, cut at the first zero byte. The
// second form decodes in the input's own buffer when nothing else shares it.
QByteArray percentDecode(const QByteArray& bytes);
QByteArray percentDecode(QByteArray&& bytes);
