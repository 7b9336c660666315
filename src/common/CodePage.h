#pragma once

#include <QByteArray>
#include <QString>

// The one conversion between the program's text and the code-page-936 bytes of its files.
// Encoding uses GB18030, a superset of GBK that writes every GBK character as the same two bytes and
// can still hold every other character, so nothing a user types is lost. Decoding uses GB18030 too;
// invalid byte sequences decode to U+FFFD instead of failing the whole text.
namespace CodePage {
QByteArray fromUnicode(const QString& text);
QString toUnicode(const QByteArray& bytes);
} // namespace CodePage
