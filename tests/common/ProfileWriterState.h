#pragma once

#include <QString>

// The values that profile_writer_child writes and the kill test checks: "<generation>:<body>", where the
// body is a run of Chinese text whose length depends on the generation, so that a torn or mixed-up
// value does not parse.
namespace ProfileWriterState {
inline const QString section = QStringLiteral("状态");

inline QString key(int index)
{
    return QStringLiteral("Key%1").arg(index);
}

inline QString valueFor(qint64 generation)
{
    return QString::number(generation) + QLatin1Char(':') +
           QString::fromUtf8("数据").repeated(1 + (generation * 97) % 2000);
}

// The generation of a well-formed value, or -1.
inline qint64 generationOf(const QString& value)
{
    const qsizetype colon = value.indexOf(QLatin1Char(':'));
    bool ok = false;
    const qint64 generation = value.left(colon).toLongLong(&ok);
    if (colon < 0 || !ok || generation < 0 || value != valueFor(generation))
        return -1;
    return generation;
}
} // namespace ProfileWriterState
