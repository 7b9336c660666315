#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

// The one naming rule for section and key names, and for anything named after them (the event sheets,
// the reminder list's sections): a name is taken without the white space at its ends, every Unicode
// white space included (blanks, tabs, the no-break space U+00A0, the ideographic space U+3000 ...).
// Names that are equal after it and Unicode case folding (QString::toCaseFolded: "K" U+212A and "k"
// alike) are one name.
QString profileName(const QString& name);
// The form in which two names are compared: profileName, case-folded.
QString nameKey(const QString& name);
// Whether two names are one name.
bool isSameName(const QString& a, const QString& b);

// A file in the Windows private-profile format ("[section]" lines, "key=value" lines), stored in code
// page 936 with CR LF line ends. Section and key names match without regard to case; the first of
// duplicate sections and keys wins; names and values are trimmed, a value in matching quotes is read
// without them; lines the reader does not understand survive a rewrite. Every call opens and closes
// the file; writes are atomic and serialised per file (see DataFiles.h).
class ProfileFile
{
public:
    static constexpr int maxValueBytes = 10239;
    // The largest file that is read or rewritten: a larger one reads as empty (fileTooLarge() tells
    // why) and refuses every write, so that no file, however it came to be, can cost more memory or time
    // than this allows.
    static constexpr qint64 maxFileBytes = 16 * 1024 * 1024;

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

    // One value of a batch, written as writeValue writes it.
    struct Write
    {
        QString section;
        QString key;
        QString value;
        // Skipped when the section is not in the file (after the removals): an update of what a
        // reader saw never brings back a section that went meanwhile.
        bool onlyIfSectionExists = false;
    };
    // Removes every section named in `removals`, then makes the writes in the order given, all in one
    // atomic rewrite of the file: afterwards either every change is on disk or none is. Refuses (false,
    // nothing written) when any of the writes would be refused by writeValue.
    bool update(const QList<Write>& writes, const QStringList& removals = {});

    // Whether the file is larger than maxFileBytes (and so reads as empty).
    bool fileTooLarge() const;

    // Calls visit(section, value) for the value of `key` in each section that has it, in file order, as
    // the single reads would see them (the first section of a name, the first key of a name in it), until
    // visit returns false. Holds only the current value: the cost of a large file is the file's bytes.
    void forEachValue(const QString& key,
                      const std::function<bool(const QString& section, const QString& value)>& visit) const;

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
