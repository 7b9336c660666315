/*
 * Parses JSON text into a heap-held nlohmann::json root without exceptions, and reads single
 * scalar values back through path strings. parseUtf8 clears the old root first, rejects text by
 * size and nesting depth before parsing, and can drop unwanted object members through a parser
 * callback. textAt alternates member and index steps from the root, then renders the scalar it
 * lands on, using to_chars for numbers.
 */
#include "core/calendars/JsonDocument.h"

#include "common/JsonNesting.h"

#include <QByteArray>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string_view>

namespace {

// Shortest text that reads back to the same double: plain decimals for magnitudes from 1e-6 up to
// 1e21 (12.0 gives "12", 1e6 gives "1000000"), exponent form beyond them ("1e+300", "1.5e-07").
QString numberText(double value)
{
    char buffer[64];
    const double magnitude = std::fabs(value);
    // Zero takes the fixed form and gives "0"; the upper bound keeps fixed form from spelling out
    // every integer digit of huge values.
    const auto format = (magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21))
                            ? std::chars_format::fixed
                            : std::chars_format::general;
    // Every text of either form fits well inside 64 characters, so the conversion cannot run out
    // of room.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

template <typename Integer> QString integerText(Integer value)
{
    // A 64-bit integer needs at most 20 digits and a sign, so 32 bytes always suffice.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// A decimal index of an index step; -1 when the text is not a plain non-negative decimal number
// that fits.
qint64 parseIndex(QStringView digits)
{
    // At most 18 digits keeps value * 10 + digit below the qint64 maximum, so the loop cannot
    // overflow.
    if (digits.isEmpty() || digits.size() > 18)
        return -1;
    qint64 value = 0;
    for (const QChar ch : digits) {
        if (ch < u'0' || ch > u'9')
            return -1;
        value = value * 10 + (ch.unicode() - u'0');
    }
    return value;
}

} // namespace

JsonDocument::JsonDocument() = default;

JsonDocument::JsonDocument(const QString& text)
{
    parse(text);
}

JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

bool JsonDocument::parse(const QString& text)
{
    return parseUtf8(text.toUtf8());
}

bool JsonDocument::parseUtf8(const QByteArray& utf8)
{
    return parseUtf8(utf8, {});
}

bool JsonDocument::parseUtf8(const QByteArray& utf8, const std::vector<std::string_view>& memberKeys)
{
    // Clearing first means that every failing return below leaves the document empty, even one
    // that held a root before.
    m_root.reset();
    if (utf8.isEmpty() || utf8.size() > maxTextBytes)
        return false;
    const std::string_view view(utf8.constData(), static_cast<size_t>(utf8.size()));
    // Depth is checked on the raw text, so text nested too deeply is refused before the parser
    // builds anything.
    if (jsonNestsDeeperThan(view, maxDepth))
        return false;
    nlohmann::json::parser_callback_t keepMember = nullptr;
    if (!memberKeys.empty()) {
        // On a key event, returning false drops that member together with its value; every other
        // event is kept, so arrays and scalars outside a dropped member survive. The lambda
        // captures memberKeys by reference, which holds because it is used only within the parse
        // call below.
        keepMember = [&memberKeys](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
            if (event != nlohmann::json::parse_event_t::key)
                return true;
            const std::string& key = parsed.get_ref<const std::string&>();
            return std::find(memberKeys.begin(), memberKeys.end(), key) != memberKeys.end();
        };
    }
    // With exceptions disabled, malformed text yields a discarded value instead of throwing.
    auto root = std::make_unique<nlohmann::json>(nlohmann::json::parse(view, keepMember, false));
    if (root->is_discarded())
        return false;
    m_root = std::move(root);
    return true;
}

bool JsonDocument::isEmpty() const
{
    return !m_root;
}

QString JsonDocument::textAt(const QString& path) const
{
    if (!m_root)
        return {};
    const nlohmann::json* node = m_root.get();
    const qsizetype length = path.size();
    qsizetype pos = 0;
    // A path that opens with "[" starts with an index step; the empty path skips the loop and
    // renders the root itself.
    bool memberStep = length > 0 && path.at(0) != u'[';

    while (length > 0) {
        if (memberStep) {
            // A key runs up to the next full stop or opening bracket and may be empty.
            qsizetype end = pos;
            // For "data.result[0].name" the first key is "data", stopping at the "."; the second
            // is "result", stopping at the "[". A trailing "." leads to an empty key.
            while (end < length && path.at(end) != u'.' && path.at(end) != u'[')
                ++end;
            if (!node->is_object())
                return {};
            // Keys are stored as UTF-8 std::string, so the step is converted before lookup.
            const auto found = node->find(QStringView(path).mid(pos, end - pos).toUtf8().toStdString());
            if (found == node->end())
                return {};
            node = &*found;
            pos = end;
        } else {
            // Here pos is at the "[", and the digits run up to the first "]" after it.
            const qsizetype close = path.indexOf(u']', pos + 1);
            if (close < 0)
                return {};
            const qint64 index = parseIndex(QStringView(path).mid(pos + 1, close - pos - 1));
            // The index is non-negative here, so comparing it as unsigned against size() is exact.
            if (index < 0 || !node->is_array() || static_cast<quint64>(index) >= node->size())
                return {};
            node = &(*node)[static_cast<size_t>(index)];
            pos = close + 1;
        }
        // A member step always stops at the end, a "." or a "[", so the final branch can only be
        // reached after a "]".
        if (pos == length)
            break;
        if (path.at(pos) == u'.') {
            ++pos;
            memberStep = true;
        } else if (path.at(pos) == u'[') {
            memberStep = false;
        } else {
            return {}; // text right behind "]" that is neither "." nor "["
        }
    }

    // nlohmann keeps non-negative integers as unsigned and negative ones as signed, so both cases
    // are needed to print the full 64-bit ranges exactly.
    switch (node->type()) {
    case nlohmann::json::value_t::string:
        return QString::fromStdString(node->get_ref<const std::string&>());
    case nlohmann::json::value_t::boolean:
        return node->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case nlohmann::json::value_t::number_integer:
        return integerText(node->get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned:
        return integerText(node->get<std::uint64_t>());
    case nlohmann::json::value_t::number_float:
        return numberText(node->get<double>());
    default:
        return {}; // null, object, array
    }
}
