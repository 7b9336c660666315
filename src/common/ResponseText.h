#pragma once

#include <QByteArray>
#include <QString>

// The text of an HTTP answer: percent-decoded, then read as UTF-8. Every answer the program reads
// (the calendars, the push endpoint's reply) goes through it.

// The bytes up to the first zero byte are percent-decoded ("+" is a blank; "%" takes the next two
// characters the way C's "%x" reads them: leading white space and a sign are accepted and reading stops
// at the first character that is not a hex digit; without a value the "%" stays literal), then read as
// UTF-8 up to the first zero byte. Invalid UTF-8 becomes U+FFFD.
QString decodeResponseText(const QByteArray& bytes);

// decodeResponseText as UTF-8 bytes, for a caller that keeps the text as bytes: the same text, without
// the copy into a QString. The input's buffer is reused when nothing else shares it.
QByteArray decodeResponseUtf8(QByteArray&& bytes);

// Only the percent layer of decodeResponseText: the decoded bytes, cut at the first zero byte. The
// second form decodes in the input's own buffer when nothing else shares it.
QByteArray percentDecode(const QByteArray& bytes);
QByteArray percentDecode(QByteArray&& bytes);
