#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A property that must hold for every input. A failure prints where and why and aborts, which
// libFuzzer records as a crash (keeping the input) and which fails the corpus replay test.
#define FUZZ_CHECK(cond)                                                                                     \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #cond);                 \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

// Splits the fuzzer's bytes into pieces at the first `count - 1` zero bytes; the last piece is the
// rest. Missing pieces are empty.
inline QList<QByteArray> fuzzPieces(const uint8_t* data, size_t size, int count)
{
    QList<QByteArray> pieces;
    const QByteArray all(reinterpret_cast<const char*>(data), qsizetype(size));
    qsizetype from = 0;
    for (int i = 0; i < count - 1; ++i) {
        const qsizetype zero = all.indexOf('\0', from);
        if (zero < 0) {
            pieces.append(all.mid(from));
            from = all.size();
            continue;
        }
        pieces.append(all.mid(from, zero - from));
        from = zero + 1;
    }
    pieces.append(all.mid(from));
    return pieces;
}
