#pragma once

#include <QString>
#include <QStringList>

// A file in the Windows private-profile format ("[section]" lines, "key=value" lines), stored in code
// page 936 with CR LF line ends. Section and key names match without regard to case; the first of
// duplicate sections and keys wins; names and values are trimmed, a value in matching quotes is read
// without them; lines the reader does not understand survive a rewrite. Every call opens and closes
// the file; writes are atomic and serialised per file (see AtomicFile.h).
class ProfileFile
{
public:
    static constexpr int MaxValueBytes = 10239;

    explicit ProfileFile(QString path);

    const QString& path() const { return m_path; }

    // The stored value (cut at MaxValueBytes bytes of its code-page-936 form), or defaultValue when the
    // file, section or key is missing. Empty section or key names give "" without touching the file.
    QString readValue(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // Creates file and section as needed; a new key is appended to its section, an existing one keeps
    // its place. Refuses (returns false) empty names and names or values holding CR or LF.
    bool writeValue(const QString& section, const QString& key, const QString& value);
    // Section names in file order, each once.
    QStringList sectionNames() const;
    // Removes the section with all its keys; true also when it did not exist.
    bool removeSection(const QString& section);

private:
    QString m_path;
};
