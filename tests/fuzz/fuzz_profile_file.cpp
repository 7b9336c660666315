// The profile file: reads of any file do not crash, and a write changes only the line of its key
// (or adds the key, or adds its section with the key at the end); reading the key then gives the
// value back.
#include "common/ProfileFile.h"
#include "tests/fuzz/FuzzCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

namespace {

QTemporaryDir* workDir = nullptr;

// Lines as the file format sees them: ended by LF, a CR before the LF belongs to the line end, and a
// last line may lack its LF.
QList<QByteArray> linesOf(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype lf = bytes.indexOf('\n', from);
        const qsizetype next = lf < 0 ? bytes.size() : lf + 1;
        qsizetype end = lf < 0 ? bytes.size() : lf;
        if (end > from && bytes[end - 1] == '\r')
            --end;
        lines.append(bytes.mid(from, end - from));
        from = next;
    }
    return lines;
}

// Names and values of the write: printable ASCII only, so that the expected read-back is plain.
QString printable(const QByteArray& bytes)
{
    QString text;
    for (const char c : bytes) {
        if (c >= 0x20 && c < 0x7F)
            text.append(QLatin1Char(c));
    }
    return text;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The value as a read gives it back: without blanks at its ends and without matching quotes.
QString expectedReadBack(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    workDir = new QTemporaryDir;
    return 0;
}

// Input: section, key and value of the write, each ended by a zero byte, then the file's bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FUZZ_CHECK(workDir->isValid());
    const QList<QByteArray> pieces = fuzzPieces(data, size, 4);
    const QString section = printable(pieces[0]);
    const QString key = printable(pieces[1]);
    const QString value = printable(pieces[2]);
    const QByteArray before = pieces[3];

    const QString path = workDir->filePath(QStringLiteral("fuzz.ini"));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(before) == before.size());
    }
    ProfileFile profile(path);

    // Whole-file reads agree with single reads.
    const QList<ProfileFile::Section> sections = profile.sections();
    FUZZ_CHECK(profile.sectionNames().size() == sections.size());
    // (A name holding a CR, which a line can carry before its LF, is not asked for: single reads
    // refuse names with line breaks.)
    const auto holdsCr = [](const QString& name) { return name.contains(u'\r'); };
    for (const ProfileFile::Section& s : sections) {
        for (const auto& [name, stored] : s.keys) {
            if (!holdsCr(s.name) && !holdsCr(name))
                FUZZ_CHECK(profile.readValue(s.name, name) == stored);
        }
    }

    const bool written = profile.writeValue(section, key, value);
    const QByteArray after = readAll(path);
    if (!written) {
        FUZZ_CHECK(after == before);
        return 0;
    }
    const QString keyName = key.trimmed();
    const QString sectionName = section.trimmed();
    FUZZ_CHECK(profile.readValue(section, key, QStringLiteral("<missing>")) == expectedReadBack(value));

    // Every line but the key's (and a new section line) is kept byte for byte.
    const QList<QByteArray> old = linesOf(before);
    const QList<QByteArray> now = linesOf(after);
    qsizetype firstChange = 0;
    while (firstChange < old.size() && firstChange < now.size() && old[firstChange] == now[firstChange])
        ++firstChange;
    const qsizetype added = now.size() - old.size();
    FUZZ_CHECK(added >= 0 && added <= 2);
    if (firstChange == now.size()) {
        // The key's line already read exactly so.
        FUZZ_CHECK(added == 0);
        return 0;
    }
    const QByteArray& keyLine = now[firstChange + (added == 2 ? 1 : 0)];
    FUZZ_CHECK(keyLine.contains('='));
    FUZZ_CHECK(keyLine.mid(keyLine.indexOf('=') + 1) == value.toLatin1());
    // A new key line carries the name as given; a replaced one keeps the file's spelling.
    if (added > 0)
        FUZZ_CHECK(keyLine.left(keyLine.indexOf('=')) == keyName.toLatin1());
    if (added == 2) {
        // A new section: both lines at the end of the file.
        FUZZ_CHECK(firstChange == old.size());
        FUZZ_CHECK(now[firstChange] == "[" + sectionName.toLatin1() + "]");
    } else {
        // The rest of the file follows unchanged, behind the replaced or the inserted line.
        const qsizetype skipOld = added == 0 ? 1 : 0;
        FUZZ_CHECK(now.mid(firstChange + 1) == old.mid(firstChange + skipOld));
    }
    return 0;
}
