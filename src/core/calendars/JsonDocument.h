#pragma once

#include <QString>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <vector>

// A parsed JSON text, read through paths such as "data.size", "data.result[0].name" and
// "[0].比赛名称".
//
// Path grammar: a member step is a key (any characters, Chinese ones included) at the start of the
// path or after a full stop, running up to the next full stop or opening bracket; an index step is
// "[", a decimal number and "]", a 0-based array index (a path starting with one indexes the root
// array); the empty path is the root.
//
// textAt yields a string as itself, a number in its shortest decimal form (12, not 12.0; 64-bit
// integers exactly; other numbers as the shortest text that reads back to the same double) and
// true/false as "true"/"false". Anything else is missing and yields empty text: an absent member, an
// index out of range or negative, a step through a scalar, a null on the way or at the end, and an
// object or array at the end.
//
// Never throws. Text that is not JSON, is larger than maxTextBytes or nests deeper than maxDepth
// leaves the document empty: every path is missing.
class JsonDocument
{
public:
    static constexpr int maxDepth = 512;
    static constexpr qsizetype maxTextBytes = 64 * 1024 * 1024;

    JsonDocument();
    explicit JsonDocument(const QString& text);
    ~JsonDocument();
    JsonDocument(JsonDocument&&) noexcept;
    JsonDocument& operator=(JsonDocument&&) noexcept;
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    // Replaces the whole content. Returns false (and leaves the document empty) for text that is not
    // JSON or is beyond the limits above.
    bool parse(const QString& text);
    bool parseUtf8(const QByteArray& utf8);
    // Keeps only the object members whose key is one of memberKeys, at every depth (all of them when
    // memberKeys is empty): a reader that needs a few fields of a large text holds only those.
    bool parseUtf8(const QByteArray& utf8, const std::vector<std::string_view>& memberKeys);

    bool isEmpty() const;
    QString textAt(const QString& path) const;

private:
    std::unique_ptr<nlohmann::json> m_root; // null when empty
};
