// JSON paths: any path on any document reads without a crash, a document parsed again from the same
// text reads the same, and a document that keeps only the members a path names reads that path the
// same as the whole document.
#include "core/calendars/JsonDocument.h"
#include "tests/fuzz/FuzzCheck.h"

#include <cstdint>
#include <string>

namespace {

// The member keys of a path: the texts between full stops and brackets.
std::vector<std::string> memberKeysOf(const QString& path)
{
    std::vector<std::string> keys;
    QString key;
    bool inIndex = false;
    for (const QChar c : path) {
        if (inIndex) {
            if (c == u']')
                inIndex = false;
            continue;
        }
        if (c == u'.' || c == u'[') {
            if (!key.isEmpty())
                keys.push_back(key.toStdString());
            key.clear();
            inIndex = (c == u'[');
            continue;
        }
        key.append(c);
    }
    if (!key.isEmpty())
        keys.push_back(key.toStdString());
    return keys;
}

} // namespace

// Input: up to three paths, each ended by a zero byte, then the JSON text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> pieces = fuzzPieces(data, size, 4);
    const QString text = QString::fromUtf8(pieces[3]);
    QStringList paths = {QString(), QStringLiteral("[0]"), QStringLiteral("data.result[0].name")};
    for (int i = 0; i < 3; ++i)
        paths.append(QString::fromUtf8(pieces[i]));

    JsonDocument first(text);
    JsonDocument second;
    const bool parsed = second.parse(text);
    FUZZ_CHECK(parsed == !first.isEmpty());
    JsonDocument fromUtf8;
    FUZZ_CHECK(fromUtf8.parseUtf8(text.toUtf8()) == parsed);

    for (const QString& path : paths) {
        const QString value = first.textAt(path);
        FUZZ_CHECK(second.textAt(path) == value);
        FUZZ_CHECK(fromUtf8.textAt(path) == value);
        if (!parsed)
            FUZZ_CHECK(value.isEmpty());

        const std::vector<std::string> keys = memberKeysOf(path);
        if (keys.empty())
            continue;
        std::vector<std::string_view> views(keys.begin(), keys.end());
        JsonDocument filtered;
        if (filtered.parseUtf8(text.toUtf8(), views))
            FUZZ_CHECK(filtered.textAt(path) == value);
        else
            FUZZ_CHECK(!parsed);
    }
    return 0;
}
