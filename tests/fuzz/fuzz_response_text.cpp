// The percent layer and the UTF-8 reading of answers: bounds, and agreement of the forms that share
// one definition.
#include "common/ResponseText.h"
#include "tests/fuzz/FuzzCheck.h"

#include <cstdint>
#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));

    const QByteArray decoded = percentDecode(input);
    // Every escape takes at least as many bytes as it yields, and the result stops at a zero byte.
    FUZZ_CHECK(decoded.size() <= input.size());
    FUZZ_CHECK(!decoded.contains('\0'));
    // Input without "%" and "+" passes through, up to its first zero byte.
    if (!input.contains('%') && !input.contains('+'))
        FUZZ_CHECK(decoded == input.left(qstrnlen(input.constData(), input.size())));

    // The in-place form gives the same bytes, for an unshared buffer and for a shared one.
    QByteArray unshared(input.constData(), input.size());
    FUZZ_CHECK(percentDecode(std::move(unshared)) == decoded);
    QByteArray shared = input;
    FUZZ_CHECK(percentDecode(std::move(shared)) == decoded);
    FUZZ_CHECK(input.size() == qsizetype(size)); // the shared copy left the original alone

    const QString text = decodeResponseText(input);
    FUZZ_CHECK(!text.contains(QChar(0)));
    FUZZ_CHECK(text == QString::fromUtf8(decoded));
    QByteArray copy(input.constData(), input.size());
    FUZZ_CHECK(decodeResponseUtf8(std::move(copy)) == text.toUtf8());
    return 0;
}
