#pragma once

#include <QByteArray>
#include <QString>

// The Base64 layer of the competition feeds (the percent layer under it is decodeResponseText).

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
