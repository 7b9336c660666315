#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// The one naming rule for section and key names, and for anything named after them (the event sheets):
// a name is taken without the white space at its ends, every Unicode white space included (blanks,
// tabs, the no-break space U+00A0, the ideographic space U+3000 ...). Names that are equal after it,
// without regard to case, are one name.
QString profileName(const QString& name);

// A file in the Windows private-profile format ("[section]" lines, "key=value" lines), stored in code
// page 936 with CR LF line ends. Section and key names match without regard to case; the first of
// duplicate sections and keys wins; names and values are trimmed, a value in matching quotes is read
// without them; lines the reader does not understand survive a rewrite. Every call opens and closes
// the file; writes are atomic and serialised per file (see DataFiles.h).
class ProfileFile
{
public:
    static constexpr int maxValueBytes = 10239;

    explicit ProfileFile(QString path);

    const QString& path() const { return m_path; }

    // The stored value (cut at maxValueBytes bytes of its code-page-936 form), or defaultValue when the
    // file, section or key is missing. Empty section or key names give "" without touching the file.
    QString readValue(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // Creates file and section as needed; a new key is appended to its section, an existing one keeps
    // its place. Refuses (returns false) empty names and names or values holding CR, LF or a zero character.
    bool writeValue(const QString& section, const QString& key, const QString& value);
    // Section names in file order, each once.
    QStringList sectionNames() const;
    // Removes the section with all its keys; true also when it did not exist.
    bool removeSection(const QString& section);

    // One section with its keys, as the single reads above would see them.
    struct Section
    {
        QString name;
        QList<std::pair<QString, QString>> keys; // file order, each key once
        QString value(const QString& key) const; // "" when missing
    };
    // Every section in file order, each name once, read in one pass over the file. With onlyKey given,
    // only that key is read from each section.
    QList<Section> sections(const QString& onlyKey = {}) const;

private:
    QString m_path;
};
