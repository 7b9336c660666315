#include "ProfileFile.h"

#include "DataFiles.h"
#include "CodePage.h"

#include <QFile>
#include <QMutexLocker>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace {
const QByteArray lineEnd("\r\n");

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

// A name or value that the line format cannot carry: a line break would split the line, and a zero
// byte ends the text for every reader that works on C strings.
bool breaksLine(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) || text.contains(QChar(0));
}

bool holdsLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// ASCII comparison without regard to case over the whole length, zero bytes included.
bool equalAsciiNoCase(const char* a, const char* b, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

bool isAscii(const char* data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return false;
    }
    return true;
}

// Length in bytes of the code-page character that starts at `i`: two-byte GBK characters and the
// four-byte GB18030 sequences are stepped over as one; anything else, valid or not, is one byte. The
// decoder resynchronises the same way.
qsizetype characterLength(const char* data, qsizetype i, qsizetype end)
{
    const auto byteAt = [data](qsizetype k) { return static_cast<unsigned char>(data[k]); };
    const unsigned char lead = byteAt(i);
    if (lead < 0x81 || lead == 0xFF || i + 1 >= end)
        return 1;
    const unsigned char second = byteAt(i + 1);
    if (second >= 0x30 && second <= 0x39) {
        if (i + 3 < end && byteAt(i + 2) >= 0x81 && byteAt(i + 2) <= 0xFE && byteAt(i + 3) >= 0x30 &&
            byteAt(i + 3) <= 0x39)
            return 4;
        return 1;
    }
    if (second >= 0x40 && second <= 0xFE && second != 0x7F)
        return 2;
    return 1;
}

QString decodeName(const char* data, qsizetype size)
{
    if (isAscii(data, size))
        return QString::fromLatin1(data, size);
    return CodePage::toUnicode(QByteArray(data, size));
}

enum class Kind
{
    Other,
    Section,
    Key
};

// One line of the file. Offsets index the file's bytes; [begin, end) is the line without its line
// end, [nameBegin, nameEnd) the trimmed section or key name, [valueBegin, valueEnd) the trimmed value.
struct Line
{
    Kind kind = Kind::Other;
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype nameBegin = 0;
    qsizetype nameEnd = 0;
    qsizetype valueBegin = 0;
    qsizetype valueEnd = 0;
};

// Walks the lines of a file's bytes. Lines end at LF; a CR before it belongs to the line end. Blank
// lines, comments (";" or "#"), lines without "=" and section lines without a closing "]" are kept as
// Kind::Other so that a rewrite can carry them over unchanged.
class LineReader
{
public:
    explicit LineReader(const QByteArray& bytes) : m_data(bytes.constData()), m_size(bytes.size()) {}

    bool next(Line& line)
    {
        if (m_pos >= m_size)
            return false;
        line = Line{};
        line.begin = m_pos;
        const void* lf = std::memchr(m_data + m_pos, '\n', size_t(m_size - m_pos));
        qsizetype end = lf ? static_cast<const char*>(lf) - m_data : m_size;
        m_pos = lf ? end + 1 : m_size;
        if (end > line.begin && m_data[end - 1] == '\r')
            --end;
        line.end = end;
        classify(line);
        return true;
    }

    const char* data() const { return m_data; }

private:
    void trim(qsizetype& begin, qsizetype& end) const
    {
        while (begin < end && isBlank(m_data[begin]))
            ++begin;
        while (end > begin && isBlank(m_data[end - 1]))
            --end;
    }

    void classify(Line& line) const
    {
        qsizetype begin = line.begin;
        qsizetype end = line.end;
        trim(begin, end);
        if (begin == end || m_data[begin] == ';' || m_data[begin] == '#')
            return;
        if (m_data[begin] == '[') {
            // The name runs to the last "]" that is a whole character (a "]" byte can also be the
            // second half of a two-byte character).
            qsizetype close = -1;
            for (qsizetype i = begin + 1; i < end; i += characterLength(m_data, i, end)) {
                if (m_data[i] == ']')
                    close = i;
            }
            if (close < 0)
                return;
            line.kind = Kind::Section;
            line.nameBegin = begin + 1;
            line.nameEnd = close;
            trim(line.nameBegin, line.nameEnd);
            return;
        }
        // "=" never occurs inside a multi-byte character, so the first "=" byte is the separator.
        const void* equals = std::memchr(m_data + begin, '=', size_t(end - begin));
        if (!equals)
            return;
        const qsizetype at = static_cast<const char*>(equals) - m_data;
        line.kind = Kind::Key;
        line.nameBegin = begin;
        line.nameEnd = at;
        trim(line.nameBegin, line.nameEnd);
        line.valueBegin = at + 1;
        line.valueEnd = end;
        trim(line.valueBegin, line.valueEnd);
    }

    const char* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
};

// A section or key name as the caller asked for it, matched against names in the file without regard
// to case.
class WantedName
{
public:
    explicit WantedName(QString name)
        : m_text(std::move(name)), m_bytes(CodePage::fromUnicode(m_text)),
          m_ascii(isAscii(m_bytes.constData(), m_bytes.size()))
    {}

    const QByteArray& bytes() const { return m_bytes; }

    bool matches(const char* data, qsizetype begin, qsizetype end) const
    {
        const qsizetype size = end - begin;
        const char* name = data + begin;
        if (size == m_bytes.size() && std::memcmp(name, m_bytes.constData(), size_t(size)) == 0)
            return true;
        // The reader has trimmed ASCII blanks only; a name with other bytes may still carry white space
        // of the naming rule (U+3000, U+00A0 ...) at its ends, so it is decoded and named first.
        if (isAscii(name, size))
            return m_ascii && size == m_bytes.size() && equalAsciiNoCase(name, m_bytes.constData(), size);
        return profileName(decodeName(name, size)).compare(m_text, Qt::CaseInsensitive) == 0;
    }

private:
    QString m_text;
    QByteArray m_bytes;
    bool m_ascii;
};

// The bytes of a value as the reader returns it: matching quotes removed, cut to maxValueBytes bytes
// on a character boundary.
std::pair<qsizetype, qsizetype> valueRange(const char* data, const Line& line)
{
    qsizetype begin = line.valueBegin;
    qsizetype end = line.valueEnd;
    if (end - begin >= 2 && (data[begin] == '"' || data[begin] == '\'') && data[end - 1] == data[begin]) {
        ++begin;
        --end;
    }
    if (end - begin > ProfileFile::maxValueBytes) {
        const qsizetype limit = begin + ProfileFile::maxValueBytes;
        qsizetype cut = begin;
        for (qsizetype i = begin; i < limit;) {
            i += characterLength(data, i, end);
            if (i <= limit)
                cut = i;
        }
        end = cut;
    }
    return {begin, end};
}

QString valueOf(const char* data, const Line& line)
{
    const auto [begin, end] = valueRange(data, line);
    if (end == begin)
        return {};
    return CodePage::toUnicode(QByteArray(data + begin, end - begin));
}

// Decodes many pieces of a file at once: one conversion over all of them, joined by LF (a byte that
// no name or value holds and that no multi-byte character contains), is far cheaper than one
// conversion per piece.
class BatchDecoder
{
public:
    explicit BatchDecoder(const char* data) : m_data(data) {}

    // Returns the index of the piece among the results of decode().
    qsizetype add(qsizetype begin, qsizetype end)
    {
        m_joined.append(m_data + begin, end - begin);
        m_joined.append('\n');
        return m_count++;
    }

    QStringList decode() const
    {
        if (m_count == 0)
            return {};
        QString text = isAscii(m_joined.constData(), m_joined.size()) ? QString::fromLatin1(m_joined)
                                                                      : CodePage::toUnicode(m_joined);
        text.chop(1);
        QStringList pieces = text.split(QLatin1Char('\n'));
        pieces.resize(m_count); // never needed for valid input; guards the indexes all the same
        return pieces;
    }

private:
    const char* m_data;
    QByteArray m_joined;
    qsizetype m_count = 0;
};

std::vector<Line> allLines(const QByteArray& bytes)
{
    std::vector<Line> lines;
    LineReader reader(bytes);
    Line line;
    while (reader.next(line))
        lines.push_back(line);
    return lines;
}

void appendLine(QByteArray& out, const QByteArray& bytes, const Line& line)
{
    out.append(bytes.constData() + line.begin, line.end - line.begin);
    out.append(lineEnd);
}
} // namespace

ProfileFile::ProfileFile(QString path) : m_path(std::move(path)) {}

QString ProfileFile::readValue(const QString& section, const QString& key, const QString& defaultValue) const
{
    const QString sectionName = profileName(section);
    const QString keyName = profileName(key);
    if (sectionName.isEmpty() || keyName.isEmpty())
        return {};
    if (holdsLineBreak(section) || holdsLineBreak(key))
        return defaultValue; // no such name can be in the file

    const QByteArray bytes = readFileBytes(m_path);
    const WantedName wantedSection(sectionName);
    const WantedName wantedKey(keyName);
    LineReader reader(bytes);
    Line line;
    bool inSection = false;
    while (reader.next(line)) {
        if (line.kind == Kind::Section) {
            if (inSection)
                break; // only the first section of that name counts
            inSection = wantedSection.matches(reader.data(), line.nameBegin, line.nameEnd);
        } else if (inSection && line.kind == Kind::Key &&
                   wantedKey.matches(reader.data(), line.nameBegin, line.nameEnd)) {
            return valueOf(reader.data(), line);
        }
    }
    return defaultValue;
}

bool ProfileFile::writeValue(const QString& section, const QString& key, const QString& value)
{
    if (breaksLine(section) || breaksLine(key) || breaksLine(value))
        return false;
    const QString sectionName = profileName(section);
    const QString keyName = profileName(key);
    if (sectionName.isEmpty() || keyName.isEmpty())
        return false;
    // Such a key line would read back as a section line, a comment or another key.
    if (keyName.contains(QLatin1Char('=')) || keyName.startsWith(QLatin1Char('[')) ||
        keyName.startsWith(QLatin1Char(';')) || keyName.startsWith(QLatin1Char('#')))
        return false;

    const WantedName wantedSection(sectionName);
    const WantedName wantedKey(keyName);
    const QByteArray encodedValue = CodePage::fromUnicode(value);

    QMutexLocker locker(&fileMutex(m_path));
    const std::optional<QByteArray> existing = readFileForRewrite(m_path);
    if (!existing)
        return false;
    const QByteArray& bytes = *existing;
    const std::vector<Line> lines = allLines(bytes);

    // Locate the first section of that name, the first key of that name in it and its last key line.
    qsizetype sectionLine = -1;
    qsizetype keyLine = -1;
    qsizetype lastKeyLine = -1;
    for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
        const Line& line = lines[size_t(i)];
        if (line.kind == Kind::Section) {
            if (sectionLine >= 0)
                break;
            if (wantedSection.matches(bytes.constData(), line.nameBegin, line.nameEnd)) {
                sectionLine = i;
                lastKeyLine = i;
            }
        } else if (sectionLine >= 0 && line.kind == Kind::Key) {
            lastKeyLine = i;
            if (keyLine < 0 && wantedKey.matches(bytes.constData(), line.nameBegin, line.nameEnd))
                keyLine = i;
        }
    }

    QByteArray out;
    out.reserve(bytes.size() + 2 * qsizetype(lines.size()) + wantedSection.bytes().size() +
                wantedKey.bytes().size() + encodedValue.size() + 8);
    for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
        const Line& line = lines[size_t(i)];
        if (i == keyLine) {
            // The stored name keeps its spelling and indentation; only the value changes.
            out.append(bytes.constData() + line.begin, line.nameEnd - line.begin);
            out.append('=');
            out.append(encodedValue);
            out.append(lineEnd);
            continue;
        }
        appendLine(out, bytes, line);
        if (keyLine < 0 && i == lastKeyLine) {
            out.append(wantedKey.bytes());
            out.append('=');
            out.append(encodedValue);
            out.append(lineEnd);
        }
    }
    if (sectionLine < 0) {
        out.append('[');
        out.append(wantedSection.bytes());
        out.append(']');
        out.append(lineEnd);
        out.append(wantedKey.bytes());
        out.append('=');
        out.append(encodedValue);
        out.append(lineEnd);
    }
    return writeFileAtomically(m_path, out);
}

namespace {
// The section names of a file in order, each once: a later name that matches an earlier one without
// regard to case is not new (the first section of a name wins).
class UniqueNames
{
public:
    explicit UniqueNames(qsizetype expected = 0) { m_folded.reserve(expected); }
    // True the first time a name is offered.
    bool isNew(const QString& name)
    {
        const QString folded = name.toCaseFolded();
        if (m_folded.contains(folded))
            return false;
        m_folded.insert(folded);
        return true;
    }

private:
    QSet<QString> m_folded;
};
} // namespace

QStringList ProfileFile::sectionNames() const
{
    const QByteArray bytes = readFileBytes(m_path);
    QStringList names;
    UniqueNames unique;
    LineReader reader(bytes);
    Line line;
    while (reader.next(line)) {
        if (line.kind != Kind::Section || line.nameEnd == line.nameBegin)
            continue;
        const QString name =
            profileName(decodeName(reader.data() + line.nameBegin, line.nameEnd - line.nameBegin));
        if (!name.isEmpty() && unique.isNew(name))
            names.append(name);
    }
    return names;
}

bool ProfileFile::removeSection(const QString& section)
{
    const QString sectionName = profileName(section);
    if (sectionName.isEmpty())
        return false;
    if (holdsLineBreak(section))
        return true; // no such section can be in the file
    const WantedName wantedSection(sectionName);

    QMutexLocker locker(&fileMutex(m_path));
    const std::optional<QByteArray> existing = readFileForRewrite(m_path);
    if (!existing)
        return false;
    const QByteArray& bytes = *existing;
    if (bytes.isEmpty())
        return true;

    // Every section of that name goes, duplicates included, so that no older copy comes back into view.
    QByteArray out;
    out.reserve(bytes.size() + 1024);
    bool removing = false;
    bool removedAny = false;
    LineReader reader(bytes);
    Line line;
    while (reader.next(line)) {
        if (line.kind == Kind::Section) {
            removing = wantedSection.matches(bytes.constData(), line.nameBegin, line.nameEnd);
            removedAny = removedAny || removing;
        }
        if (!removing)
            appendLine(out, bytes, line);
    }
    if (!removedAny)
        return true;
    return writeFileAtomically(m_path, out);
}

QList<ProfileFile::Section> ProfileFile::sections(const QString& onlyKey) const
{
    const QByteArray bytes = readFileBytes(m_path);
    const char* data = bytes.constData();
    const QString wantedKey = profileName(onlyKey);

    // First pass over the bytes: where the names and values are. All names are then decoded at once,
    // and only the values that are kept are decoded, again at once.
    struct PendingKey
    {
        qsizetype name;
        qsizetype valueBegin;
        qsizetype valueEnd;
    };
    struct PendingSection
    {
        qsizetype name;
        std::vector<PendingKey> keys;
    };
    std::vector<PendingSection> pending;
    BatchDecoder names(data);
    LineReader reader(bytes);
    Line line;
    while (reader.next(line)) {
        if (line.kind == Kind::Section) {
            pending.push_back({names.add(line.nameBegin, line.nameEnd), {}});
        } else if (line.kind == Kind::Key && !pending.empty()) {
            const auto [valueBegin, valueEnd] = valueRange(data, line);
            pending.back().keys.push_back({names.add(line.nameBegin, line.nameEnd), valueBegin, valueEnd});
        }
    }
    const QStringList nameTexts = names.decode();

    // A later section with a name already seen is skipped whole, and so is a later key of a name
    // already seen in its section: the first one wins, as for the single reads.
    QList<Section> result;
    result.reserve(qsizetype(pending.size()));
    std::vector<std::vector<qsizetype>> valueIndexes;
    valueIndexes.reserve(pending.size());
    BatchDecoder values(data);
    UniqueNames unique(qsizetype(pending.size()));
    for (const PendingSection& section : pending) {
        const QString name = profileName(nameTexts[section.name]);
        if (name.isEmpty() || !unique.isNew(name))
            continue;
        Section out;
        out.name = name;
        std::vector<qsizetype> indexes;
        for (const PendingKey& key : section.keys) {
            QString keyName = profileName(nameTexts[key.name]);
            if (keyName.isEmpty())
                continue;
            if (!wantedKey.isEmpty() && keyName.compare(wantedKey, Qt::CaseInsensitive) != 0)
                continue;
            const bool duplicate = std::any_of(out.keys.cbegin(), out.keys.cend(), [&](const auto& pair) {
                return pair.first.compare(keyName, Qt::CaseInsensitive) == 0;
            });
            if (duplicate)
                continue;
            out.keys.append({std::move(keyName), QString()});
            indexes.push_back(values.add(key.valueBegin, key.valueEnd));
        }
        result.append(std::move(out));
        valueIndexes.push_back(std::move(indexes));
    }

    const QStringList valueTexts = values.decode();
    for (qsizetype s = 0; s < result.size(); ++s) {
        auto& keys = result[s].keys;
        for (qsizetype k = 0; k < keys.size(); ++k)
            keys[k].second = valueTexts[valueIndexes[size_t(s)][size_t(k)]];
    }
    return result;
}

QString ProfileFile::Section::value(const QString& key) const
{
    const QString wanted = profileName(key);
    for (const auto& [keyName, text] : keys) {
        if (keyName.compare(wanted, Qt::CaseInsensitive) == 0)
            return text;
    }
    return {};
}

QString profileName(const QString& name)
{
    // QString::trimmed removes exactly the characters of QChar::isSpace: ASCII blanks, tabs and every
    // Unicode space separator, the no-break space and the ideographic space included.
    return name.trimmed();
}
