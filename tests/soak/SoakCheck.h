#pragma once

#include "tests/soak/SoakPlan.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// The checker of the kill soak. It reads the files with a parser of its own, written from the file
// rules (code page 936 text, CR LF after every line, "[section]" and "key=value" lines), and compares
// them with the writers' log.
namespace Soak {

// A profile file as read by readProfileStrictly: sections in file order, keys in section order.
struct ProfileText
{
    QList<std::pair<QString, QList<std::pair<QString, QString>>>> sections;
    const QList<std::pair<QString, QString>>* section(const QString& name) const;
    static QString value(const QList<std::pair<QString, QString>>& keys, const QString& key, bool* found);
};

// Decodes GB18030 bytes, refusing any byte sequence that is not a whole character.
bool decodeStrictly(const QByteArray& bytes, QString* text);

// Reads a whole profile file as the soak's writers leave it: every line ends with CR LF, is a section
// line "[name]" or a "key=value" line inside a section, and decodes as code page 936; no section or key
// appears twice. False with a reason otherwise. A missing file gives true with *exists false.
bool readProfileStrictly(const QString& path, ProfileText* profile, bool* exists, QString* problem);

// Reads the calendar file as the subscription writes it: UTF-8 text, CR LF after every line, long lines
// folded (a continuation starts with a blank), one VCALENDAR holding VEVENTs (each may hold a VALARM).
// Gives each VEVENT's SUMMARY with its DESCRIPTION, both unescaped; no SUMMARY may appear twice. False
// with a reason otherwise. A missing file gives true with *exists false.
bool readCalendarStrictly(const QString& path, QHash<QString, QString>* descriptions, bool* exists,
                          QString* problem);

// The text of an event's sheet as the store's rules make it.
QString expectedSheet(const QString& name, const QString& value);

// Counted over every check.
struct Figures
{
    qint64 checks = 0;          // checks of a whole Data folder
    qint64 filesChecked = 0;    // files read whole and compared
    qint64 unitsChecked = 0;    // keys, events and sheets compared with the log
    qint64 reportedChecked = 0; // of those, units whose last write had been reported done
    qint64 leftovers = 0;       // temporary files of interrupted writes found beside the files
};

// The newest write seen in each key and sheet at the last check, so that none ever goes back.
using Seen = QHash<QString, std::int64_t>;

// Checks the Data folder against the log after a writer was killed. conf.ini may also hold section
// 软件设置 (written by the program itself), and Data/cache the program's own copies of the calendars,
// named in `programCopies` with the bytes they must hold. Returns the problems found; empty when all is
// well.
QStringList checkData(const QString& dataDirectory, const Log& log, Seen& seen, Figures& figures,
                      const QHash<QString, QByteArray>& programCopies = {});

// True for the names that the atomic writer gives its temporary files.
bool looksLikeTemporaryFile(const QString& name);

} // namespace Soak
