#include "common/ProfileFile.h"

#include "common/CodePage.h"
#include "common/DataFiles.h"
#include "common/FileSystem.h"

#include <QFileInfo>
#include <QHash>
#include <QMutexLocker>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <map>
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

// A section or key name as the caller asked for it, matched against names in the file by the naming
// rule (see profileName).
class WantedName
{
public:
    explicit WantedName(const QString& name)
        : m_bytes(CodePage::fromUnicode(name)), m_key(nameKey(name)),
          m_ascii(isAscii(m_bytes.constData(), m_bytes.size())),
          m_keyAscii(std::all_of(m_key.cbegin(), m_key.cend(), [](QChar c) { return c.unicode() < 0x80; }))
    {}

    const QByteArray& bytes() const { return m_bytes; }

    bool matches(const char* data, qsizetype begin, qsizetype end) const
    {
        const qsizetype size = end - begin;
        const char* name = data + begin;
        if (size == m_bytes.size() && std::memcmp(name, m_bytes.constData(), size_t(size)) == 0)
            return true;
        if (isAscii(name, size)) {
            // An ASCII name folds to ASCII; it can only be the wanted one when that folds to ASCII too
            // ("K", the Kelvin sign, folds to "k").
            if (m_ascii)
                return size == m_bytes.size() && equalAsciiNoCase(name, m_bytes.constData(), size);
            if (!m_keyAscii)
                return false;
        }
        // The reader has trimmed ASCII blanks only; a name with other bytes may still carry white space
        // of the naming rule (U+3000, U+00A0 ...) at its ends, so it is decoded and named first.
        return nameKey(decodeName(name, size)) == m_key;
    }

private:
    QByteArray m_bytes;
    QString m_key;
    bool m_ascii;
    bool m_keyAscii;
};

// The bytes of a profile file for a read: empty when it is missing, unreadable or larger than
// maxFileBytes.
QByteArray readProfileBytes(const QString& path)
{
    return FileSystem::readRegularFile(path, ProfileFile::maxFileBytes).value_or(QByteArray());
}

// For a rewrite: as readFileForRewrite, and std::nullopt for a file larger than maxFileBytes, which is
// never rewritten (a rewrite of what could be read would lose the rest).
std::optional<QByteArray> readProfileForRewrite(const QString& path)
{
    switch (FileSystem::kindOf(path)) {
    case FileSystem::Kind::Missing:
    case FileSystem::Kind::Link:
        return QByteArray(); // a link is not followed; the write replaces it
    case FileSystem::Kind::File:
        return FileSystem::readRegularFile(path, ProfileFile::maxFileBytes);
    case FileSystem::Kind::Folder:
    case FileSystem::Kind::Other:
    case FileSystem::Kind::Unknown:
        break;
    }
    return std::nullopt;
}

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

    const QByteArray bytes = readProfileBytes(m_path);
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
    return update({{section, key, value}});
}

namespace {
// A write of a batch, checked and encoded.
struct PreparedWrite
{
    QString sectionKey; // nameKey of the section
    QString keyKey;     // nameKey of the key
    QByteArray sectionBytes;
    QByteArray keyBytes;
    QByteArray valueBytes;
    bool onlyIfSectionExists;
};

std::optional<PreparedWrite> prepared(const ProfileFile::Write& write)
{
    if (breaksLine(write.section) || breaksLine(write.key) || breaksLine(write.value))
        return std::nullopt;
    const QString sectionName = profileName(write.section);
    const QString keyName = profileName(write.key);
    if (sectionName.isEmpty() || keyName.isEmpty())
        return std::nullopt;
    // Such a key line would read back as a section line, a comment or another key.
    if (keyName.contains(QLatin1Char('=')) || keyName.startsWith(QLatin1Char('[')) ||
        keyName.startsWith(QLatin1Char(';')) || keyName.startsWith(QLatin1Char('#')))
        return std::nullopt;
    return PreparedWrite{sectionName.toCaseFolded(),         keyName.toCaseFolded(),
                         CodePage::fromUnicode(sectionName), CodePage::fromUnicode(keyName),
                         CodePage::fromUnicode(write.value), write.onlyIfSectionExists};
}

// A key added to a section by a batch.
struct AddedKey
{
    QString keyKey;
    QByteArray keyBytes;
    QByteArray valueBytes;
};

// Sets the key among the added ones: a later write of a key replaces the value of an earlier one.
void setAddedKey(std::vector<AddedKey>& keys, const PreparedWrite& write)
{
    for (AddedKey& key : keys) {
        if (key.keyKey == write.keyKey) {
            key.valueBytes = write.valueBytes;
            return;
        }
    }
    keys.push_back({write.keyKey, write.keyBytes, write.valueBytes});
}

void appendKeyLine(QByteArray& out, const QByteArray& key, const QByteArray& value)
{
    out.append(key);
    out.append('=');
    out.append(value);
    out.append(lineEnd);
}
} // namespace

bool ProfileFile::update(const QList<Write>& writes, const QStringList& removals)
{
    std::vector<PreparedWrite> changes;
    changes.reserve(size_t(writes.size()));
    for (const Write& write : writes) {
        std::optional<PreparedWrite> change = prepared(write);
        if (!change)
            return false;
        changes.push_back(std::move(*change));
    }
    QSet<QString> removed;
    for (const QString& section : removals) {
        // A name holding a line break cannot be in the file.
        if (!holdsLineBreak(section) && !profileName(section).isEmpty())
            removed.insert(nameKey(section));
    }
    if (changes.empty() && removed.isEmpty())
        return true;

    QMutexLocker locker(&fileMutex(m_path));
    const std::optional<QByteArray> existing = readProfileForRewrite(m_path);
    if (!existing)
        return false;
    const QByteArray& bytes = *existing;
    const char* data = bytes.constData();
    const std::vector<Line> lines = allLines(bytes);

    // The sections of the file with their extent, and the names of every section and key, decoded at once.
    struct FileSection
    {
        qsizetype header;
        qsizetype lastKey; // the line new keys follow: the last key line, or the header
        bool removed = false;
    };
    std::vector<FileSection> sections;
    std::vector<qsizetype> nameOfLine(lines.size(), -1);
    std::vector<qsizetype> sectionOfLine(lines.size(), -1);
    BatchDecoder names(data);
    for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
        const Line& line = lines[size_t(i)];
        if (line.kind == Kind::Section) {
            sections.push_back({i, i});
        } else if (line.kind == Kind::Key && !sections.empty()) {
            sections.back().lastKey = i;
        } else {
            continue;
        }
        nameOfLine[size_t(i)] = names.add(line.nameBegin, line.nameEnd);
        sectionOfLine[size_t(i)] = qsizetype(sections.size()) - 1;
    }
    const QStringList nameTexts = names.decode();
    const auto keyOfLine = [&](qsizetype line) { return nameKey(nameTexts[nameOfLine[size_t(line)]]); };

    // The first section of each name that stays: the one the writes go to.
    QHash<QString, qsizetype> firstSection;
    bool removesAny = false;
    for (qsizetype s = 0; s < qsizetype(sections.size()); ++s) {
        const QString key = keyOfLine(sections[size_t(s)].header);
        if (removed.contains(key)) {
            sections[size_t(s)].removed = true;
            removesAny = true;
        } else if (!firstSection.contains(key)) {
            firstSection.insert(key, s);
        }
    }
    if (changes.empty() && !removesAny)
        return true;

    // Where each write goes: a new value for an existing key line, a key added to an existing section,
    // or a key of a new section at the end.
    QHash<qsizetype, QByteArray> newValues;               // by line
    std::map<qsizetype, std::vector<AddedKey>> addedKeys; // by the line they follow
    struct NewSection
    {
        QByteArray name;
        std::vector<AddedKey> keys;
    };
    std::vector<NewSection> newSections;
    QHash<QString, size_t> newSectionOf;
    for (const PreparedWrite& change : changes) {
        const auto found = firstSection.constFind(change.sectionKey);
        if (found == firstSection.cend()) {
            if (change.onlyIfSectionExists)
                continue;
            auto slot = newSectionOf.constFind(change.sectionKey);
            if (slot == newSectionOf.cend()) {
                newSections.push_back({change.sectionBytes, {}});
                slot = newSectionOf.insert(change.sectionKey, newSections.size() - 1);
            }
            setAddedKey(newSections[*slot].keys, change);
            continue;
        }
        const FileSection& section = sections[size_t(*found)];
        qsizetype keyLine = -1;
        for (qsizetype i = section.header + 1; i <= section.lastKey; ++i) {
            if (lines[size_t(i)].kind == Kind::Key && keyOfLine(i) == change.keyKey) {
                keyLine = i;
                break;
            }
        }
        if (keyLine >= 0)
            newValues.insert(keyLine, change.valueBytes);
        else
            setAddedKey(addedKeys[section.lastKey], change);
    }

    QByteArray out;
    out.reserve(bytes.size() + 2 * qsizetype(lines.size()) + 64 * qsizetype(changes.size()) + 8);
    bool removing = false;
    for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
        const Line& line = lines[size_t(i)];
        if (line.kind == Kind::Section)
            removing = sections[size_t(sectionOfLine[size_t(i)])].removed;
        if (removing)
            continue;
        const auto value = newValues.constFind(i);
        if (value != newValues.cend()) {
            // The stored name keeps its spelling and indentation; only the value changes.
            out.append(data + line.begin, line.nameEnd - line.begin);
            out.append('=');
            out.append(*value);
            out.append(lineEnd);
        } else {
            appendLine(out, bytes, line);
        }
        const auto added = addedKeys.find(i);
        if (added != addedKeys.end()) {
            for (const AddedKey& key : added->second)
                appendKeyLine(out, key.keyBytes, key.valueBytes);
        }
    }
    for (const NewSection& section : newSections) {
        out.append('[');
        out.append(section.name);
        out.append(']');
        out.append(lineEnd);
        for (const AddedKey& key : section.keys)
            appendKeyLine(out, key.keyBytes, key.valueBytes);
    }
    return writeFileAtomically(m_path, out);
}

bool ProfileFile::fileTooLarge() const
{
    return FileSystem::kindOf(m_path) == FileSystem::Kind::File && QFileInfo(m_path).size() > maxFileBytes;
}

void ProfileFile::forEachValue(const QString& key,
                               const std::function<bool(const QString&, const QString&)>& visit) const
{
    const QString keyName = profileName(key);
    if (keyName.isEmpty())
        return;
    const QByteArray bytes = readProfileBytes(m_path);
    const WantedName wantedKey(keyName);
    QSet<QString> seen;
    QString section;
    bool inSection = false;
    LineReader reader(bytes);
    Line line;
    while (reader.next(line)) {
        if (line.kind == Kind::Section) {
            section = profileName(decodeName(reader.data() + line.nameBegin, line.nameEnd - line.nameBegin));
            const QString sectionKey = section.toCaseFolded();
            // Only the first section of a name counts, and it counts once: after its key was seen too.
            inSection = !section.isEmpty() && !seen.contains(sectionKey);
            seen.insert(sectionKey);
        } else if (inSection && line.kind == Kind::Key &&
                   wantedKey.matches(reader.data(), line.nameBegin, line.nameEnd)) {
            inSection = false; // the first key of that name wins
            if (!visit(section, valueOf(reader.data(), line)))
                return;
        }
    }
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
    const QByteArray bytes = readProfileBytes(m_path);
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
    if (profileName(section).isEmpty())
        return false;
    return update({}, {section});
}

QList<ProfileFile::Section> ProfileFile::sections(const QString& onlyKey) const
{
    const QByteArray bytes = readProfileBytes(m_path);
    const char* data = bytes.constData();
    const QString wantedKey = nameKey(onlyKey);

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
            const QString keyKey = keyName.toCaseFolded();
            if (!wantedKey.isEmpty() && keyKey != wantedKey)
                continue;
            const bool duplicate = std::any_of(out.keys.cbegin(), out.keys.cend(), [&](const auto& pair) {
                return pair.first.toCaseFolded() == keyKey;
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
    const QString wanted = nameKey(key);
    for (const auto& [keyName, text] : keys) {
        if (keyName.toCaseFolded() == wanted)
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

QString nameKey(const QString& name)
{
    return profileName(name).toCaseFolded();
}

bool isSameName(const QString& a, const QString& b)
{
    return nameKey(a) == nameKey(b);
}
