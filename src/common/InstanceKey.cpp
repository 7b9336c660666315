/*
 * Hashes a fixed prefix plus the program directory with MD5 into 32 hex digits, using a fixed
 * text's hash whenever the first hash comes out empty.
 */
#include "common/InstanceKey.h"

#include <QCryptographicHash>

namespace {
QString md5Hex(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}
} // namespace

QString instanceKeyFor(const QString& programDirectory)
{
    QString key = md5Hex(QStringLiteral("Vantrel") + programDirectory);
    if (key.isEmpty())
        key = md5Hex(QStringLiteral("qexwb，nnji，iq"));
    return key;
}
