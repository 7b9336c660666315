#pragma once

#include <QString>
#include <QStringList>

// Replaces the program's files with the unpacked files of a package so that an interruption at any
// moment (a crash, a kill, a power cut) leaves a program directory from which the old or the new
// version starts, and the next updater run finishes the job in one direction or the other.
//
// Everything happens inside the program directory (one file system, so renames are atomic):
//   <dir>/.vantrel-update/staging/   the unpacked package
//   <dir>/.vantrel-update/backup/    the old files (hard links, or copies where links are impossible)
//   <dir>/.vantrel-update/journal    the list of files to install, written once the backups exist
// Installing moves the files in one by one with rename(), each over its old version, so every path
// holds a whole file, old or new, at every moment. The main program goes last: its rename is the
// commit point, and until then the old main program is in place; the other files (the updater
// itself, the version file) run or are read on their own. Each rename is flushed to disk before the
// next one.
//
// Not committed yet (the staged main program still waits in staging/): rolling back moves the backups
// over whatever was already moved in and removes files the old version did not have. Committed:
// the remaining staged files are moved in, unless a roll-back of the new version (it could not start)
// had begun, which is then carried on. Either way the work folder is removed, its journal first,
// so a second interruption during recovery is recovered the same way. Data is never named in a
// journal: packages cannot hold it.
class Installer
{
public:
    explicit Installer(const QString& programDirectory);

    QString workFolder() const;
    QString stagingFolder() const;
    QString downloadPath() const;

    // Brings a directory left by an interrupted run back to one version and removes the work folder.
    // Returns false with *error when something could not be restored (the journal is kept then, so a
    // later run tries again).
    bool recover(QString* error = nullptr);
    // A fresh, empty work folder (mode 0700), after recovering what an earlier run left.
    bool prepareWorkFolder(QString* error = nullptr);

    // Installs the staged files (relative paths, as unpacked). The main program must be among them.
    // On failure before the commit point everything is rolled back; *error says why.
    bool install(const QStringList& stagedFiles, QString* error = nullptr);
    // After a successful install: the new version has started, the old files can go.
    bool finish();
    // After a successful install whose new version could not start: puts the old files back.
    bool rollBack(QString* error = nullptr);
    // Removes the work folder when no journal holds on to it (download or staging left over).
    void discardWorkFolder();

    // Tests: a pause before every step that changes the program directory or the journal (installing,
    // recovering, rolling back), so that a test can interrupt them at many different points.
    static void setStepPauseForTesting(int milliseconds);

private:
    struct JournalEntry
    {
        QString path;
        bool replaces = false; // the old version had this file (its backup is in backup/)
    };

    QString m_dir;

    QString journalPath() const;
    QString rollBackMarkPath() const;
    QString backupFolder() const;
    bool readJournal(QList<JournalEntry>* entries) const;
    bool undo(const QList<JournalEntry>& entries, QString* error);
    bool complete(const QList<JournalEntry>& entries, QString* error);
    // True once the journal is gone; the rest of the folder goes where it can.
    bool removeWorkFolder();
};
