/*
 * Checks the program's data folder after the soak has killed the program, testing that every file
 * its stores write is whole and agrees with the shared log of writes. Profile files are parsed
 * strictly as CR LF lines of GB18030 text with unique sections and keys. The calendar file is
 * parsed as UTF-8 with VCALENDAR, VEVENT and VALARM nested only in that order. Each unit a thread
 * writes is reduced to the number of the write it holds, where 0 means nothing and -1 means not a
 * value of that thread. UnitCheck compares that number with the thread's last started and last
 * done writes and with what earlier checks saw. checkData then reports anything in the files or
 * folders the plan does not account for.
 */
#include "tests/soak/SoakCheck.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <sys/stat.h>

namespace {
// The lines of a sheet file, in order. expectedSheet puts the event name after the first label and
// the value after all the others; the checker reads the write number from the second line.
const QStringList sheetLabels = {
    QStringLiteral("比赛名称"), QStringLiteral("比赛链接"), QStringLiteral("比赛类型"),
    QStringLiteral("报名开始"), QStringLiteral("报名截止"), QStringLiteral("比赛开始"),
    QStringLiteral("比赛结束"), QStringLiteral("其他说明"),
};
// The keys one grss.ini event section may hold. Each is checked as its own unit, and a section
// with more keys than these is reported.
const QStringList eventKeys = {
    QStringLiteral("报名开始"), QStringLiteral("报名截止"), QStringLiteral("比赛开始"),
    QStringLiteral("比赛结束"), QStringLiteral("比赛状态"), QStringLiteral("比赛链接"),
    QStringLiteral("比赛类型"), QStringLiteral("其他说明"),
};

// The whole file, read without following a link; false when it is not a regular file.
bool readWhole(const QString& path, QByteArray* bytes, bool* exists)
{
    struct stat info = {};
    const QByteArray name = QFile::encodeName(path);
    // A missing file is not a failure: exists becomes false and the result is true. Any other
    // lstat error returns false.
    if (::lstat(name.constData(), &info) != 0) {
        *exists = false;
        return errno == ENOENT;
    }
    *exists = true;
    // Directories, links and other non-regular entries fail.
    if (!S_ISREG(info.st_mode))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    // A short read, or a file whose size changed between lstat and the read, counts as unreadable.
    return bytes->size() == info.st_size;
}

// The rule a unit's content must meet after a kill, with the log's view of it.
struct UnitCheck
{
    // References into checkData's state: the log, the highest write seen per place across checks,
    // the counters and the problem list. A UnitCheck therefore must not outlive the call that made
    // it.
    const Soak::Log& log;
    Soak::Seen& seen;
    Soak::Figures& figures;
    QStringList& problems;

    // `write` is what the unit holds (0: nothing, -1: not a value of this thread).
    void check(int thread, int unit, std::int64_t write, const QString& where)
    {
        // The last write of this unit among the writes the thread reported done and among those it
        // started. The checks below treat only values above 0 as a write.
        const std::int64_t lastDone = Soak::lastWriteOfUnit(thread, unit, log.threads[thread].done.load());
        const std::int64_t lastStarted =
            Soak::lastWriteOfUnit(thread, unit, log.threads[thread].started.load());
        ++figures.unitsChecked;
        // reportedChecked counts only units with a completed write, the ones where an empty or
        // older value is a problem.
        if (lastDone > 0)
            ++figures.reportedChecked;
        if (write < 0) {
            problems << QStringLiteral("%1: not a whole value of thread %2").arg(where).arg(thread);
            return;
        }
        // An empty unit is accepted only while no write to it has been reported done.
        if (write == 0) {
            if (lastDone > 0)
                problems
                    << QStringLiteral("%1: missing, but write %2 was reported done").arg(where).arg(lastDone);
            return;
        }
        // Each write number belongs to one unit, so holding another unit's write means values
        // crossed between units.
        if (Soak::unitOf(thread, write) != unit)
            problems
                << QStringLiteral("%1: holds write %2, which went to another unit").arg(where).arg(write);
        // The value held must lie between the last write reported done and the last one started.
        // For example, with lastDone 7 and lastStarted 9, only this unit's writes from 7 to 9
        // pass; an older one means a completed write was lost.
        if (write < lastDone)
            problems << QStringLiteral("%1: holds write %2, but write %3 was reported done")
                            .arg(where)
                            .arg(write)
                            .arg(lastDone);
        if (write > lastStarted)
            problems << QStringLiteral("%1: holds write %2, never started (last %3)")
                            .arg(where)
                            .arg(write)
                            .arg(lastStarted);
        // seen keeps, per place, the highest write found by earlier checks in the same soak, so a
        // lower one now means the file went back to an older value.
        std::int64_t& before = seen[where];
        if (write < before)
            problems << QStringLiteral("%1: went back from write %2 to %3").arg(where).arg(before).arg(write);
        // The mark never goes down, so later checks still compare against the highest write ever
        // seen there.
        before = std::max(before, write);
    }
};
} // namespace

// A linear search by name in file order. It returns null when the section is absent, which
// readProfileStrictly relies on to reject a repeated section.
const QList<std::pair<QString, QString>>* Soak::ProfileText::section(const QString& name) const
{
    for (const auto& [sectionName, keys] : sections) {
        if (sectionName == name)
            return &keys;
    }
    return nullptr;
}

// A linear search of one section's keys. On a miss it sets found to false and returns an empty
// string, so callers must look at found to tell a missing key from an empty value.
QString Soak::ProfileText::value(const QList<std::pair<QString, QString>>& keys, const QString& key,
                                 bool* found)
{
    for (const auto& [keyName, keyValue] : keys) {
        if (keyName == key) {
            *found = true;
            return keyValue;
        }
    }
    *found = false;
    return {};
}

bool Soak::decodeStrictly(const QByteArray& bytes, QString* text)
{
    // Converts the whole input from GB18030 to UTF-8 in one iconv call. iconv stops at an invalid
    // or incomplete sequence instead of replacing it, so such input fails rather than decoding
    // loosely.
    iconv_t converter = ::iconv_open("UTF-8", "GB18030");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return false;
    // iconv wants non-const input pointers, so it works on a copy of the bytes.
    QByteArray in = bytes;
    // Every input character takes at least one byte and every UTF-8 character at most four, so
    // four times the input plus slack leaves room for all output.
    QByteArray out(in.size() * 4 + 16, '\0');
    char* inPointer = in.data();
    size_t inLeft = size_t(in.size());
    char* outPointer = out.data();
    size_t outLeft = size_t(out.size());
    const size_t result = ::iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
    ::iconv_close(converter);
    // Any stop reported by iconv, or input left unconverted, is a failure.
    if (result == size_t(-1) || inLeft != 0)
        return false;
    // outLeft is the unused tail of the buffer, so this trims the output to exactly what was
    // written.
    out.truncate(out.size() - qsizetype(outLeft));
    *text = QString::fromUtf8(out);
    return true;
}

// Parses an INI-style file into sections kept in file order. A missing file returns true with
// exists false and the profile untouched. Any malformed line returns false with a message naming
// that line.
bool Soak::readProfileStrictly(const QString& path, ProfileText* profile, bool* exists, QString* problem)
{
    QByteArray bytes;
    if (!readWhole(path, &bytes, exists)) {
        *problem = QStringLiteral("%1: not a readable regular file").arg(path);
        return false;
    }
    if (!*exists)
        return true;
    // The file must be non-empty and end in CR LF; otherwise it is taken as cut short.
    if (bytes.isEmpty() || !bytes.endsWith("\r\n")) {
        *problem = QStringLiteral("%1: empty or cut short (%2 bytes, no CR LF at the end)")
                       .arg(path)
                       .arg(bytes.size());
        return false;
    }
    // Drops the final CR LF and splits at LF, leaving every line but the last with its CR. For
    // example, "[a]\r\nk=v\r\n" gives "[a]\r" and "k=v".
    const QList<QByteArray> lines = bytes.first(bytes.size() - 2).split('\n');
    int number = 0;
    // Each line is taken by value so that chop can remove its CR.
    for (QByteArray line : lines) {
        ++number;
        const auto fail = [&](const QString& why) {
            *problem = QStringLiteral("%1 line %2: %3").arg(path).arg(number).arg(why);
            return false;
        };
        // Every line but the last was split at its LF; each must have had its CR before it.
        if (number < lines.size()) {
            if (!line.endsWith('\r'))
                return fail(QStringLiteral("LF without CR"));
            line.chop(1);
        }
        // A CR still present after the chop is a bare CR inside the line.
        if (line.contains('\r'))
            return fail(QStringLiteral("a CR inside the line"));
        QString text;
        if (!decodeStrictly(line, &text))
            return fail(QStringLiteral("not code page 936 text"));
        if (text.startsWith(QLatin1Char('['))) {
            // A section line needs at least one name character between the brackets, hence a size
            // of at least 3.
            if (!text.endsWith(QLatin1Char(']')) || text.size() < 3)
                return fail(QStringLiteral("broken section line"));
            const QString name = text.mid(1, text.size() - 2);
            if (profile->section(name))
                return fail(QStringLiteral("section %1 twice").arg(name));
            profile->sections.append(std::make_pair(name, QList<std::pair<QString, QString>>()));
            continue;
        }
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        // An equals sign at position 0 (empty key) or missing (-1) fails. The value is everything
        // after the first equals sign and may itself contain more.
        if (equals <= 0)
            return fail(QStringLiteral("neither a section nor a key line"));
        if (profile->sections.isEmpty())
            return fail(QStringLiteral("a key before the first section"));
        auto& keys = profile->sections.last().second;
        const QString key = text.left(equals);
        bool found = false;
        // value is called only for its found flag, to reject a key repeated within the section.
        ProfileText::value(keys, key, &found);
        if (found)
            return fail(QStringLiteral("key %1 twice").arg(key));
        keys.append(std::make_pair(key, text.mid(equals + 1)));
    }
    return true;
}

namespace {
// A TEXT value of the calendar file with its escapes undone.
QString unescapedText(const QString& text)
{
    // A backslash followed by n or N becomes a newline. Any other escaped character stands for
    // itself, so "\;" gives ";". A backslash at the very end is kept as it is.
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\\' && i + 1 < text.size()) {
            const QChar next = text.at(++i);
            out += next == u'n' || next == u'N' ? QChar(u'\n') : next;
        } else {
            out += text.at(i);
        }
    }
    return out;
}
} // namespace

// Unfolds and parses the calendar into a map from each event's SUMMARY to its DESCRIPTION. The
// missing-file and failure behaviour is the same as readProfileStrictly's.
bool Soak::readCalendarStrictly(const QString& path, QHash<QString, QString>* descriptions, bool* exists,
                                QString* problem)
{
    QByteArray bytes;
    if (!readWhole(path, &bytes, exists)) {
        *problem = QStringLiteral("%1: not a readable regular file").arg(path);
        return false;
    }
    if (!*exists)
        return true;
    const auto fail = [&](const QString& why) {
        *problem = QStringLiteral("%1: %2").arg(path, why);
        return false;
    };
    if (!bytes.endsWith("\r\n"))
        return fail(QStringLiteral("cut short (%1 bytes, no CR LF at the end)").arg(bytes.size()));
    // The decoder handles the whole file in one call, and hasError reports any invalid UTF-8 in
    // it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return fail(QStringLiteral("not UTF-8 text"));
    QStringList lines;
    // chopped(2) removes the final CR LF before splitting, so a CR or LF left inside a line was a
    // line break not written as CR LF.
    for (const QString& line : text.chopped(2).split(QStringLiteral("\r\n"))) {
        if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')))
            return fail(QStringLiteral("a line break without CR LF"));
        // A line starting with a space continues the previous line; the space is dropped and the
        // rest is appended.
        if (line.startsWith(QLatin1Char(' '))) {
            if (lines.isEmpty())
                return fail(QStringLiteral("a continuation before the first line"));
            lines.last() += line.mid(1);
        } else {
            lines << line;
        }
    }
    // value(0) is empty when there are no lines, and the || stops before last() could run on an
    // empty list.
    if (lines.value(0) != QStringLiteral("BEGIN:VCALENDAR") ||
        lines.last() != QStringLiteral("END:VCALENDAR"))
        return fail(QStringLiteral("not one VCALENDAR"));
    QStringList open; // the components the current line is in
    QString summary, description;
    for (const QString& line : lines) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            return fail(QStringLiteral("not a content line: %1").arg(line));
        const QString name = line.left(colon);
        const QString value = line.mid(colon + 1);
        if (name == QStringLiteral("BEGIN")) {
            // Only VCALENDAR at the top, VEVENT directly in it and VALARM directly in a VEVENT are
            // accepted. A VCALENDAR on any line but the first fails as well.
            const QString parent = open.isEmpty() ? QString() : open.last();
            const bool allowed =
                (value == QStringLiteral("VCALENDAR") && parent.isEmpty()) ||
                (value == QStringLiteral("VEVENT") && parent == QStringLiteral("VCALENDAR")) ||
                (value == QStringLiteral("VALARM") && parent == QStringLiteral("VEVENT"));
            if (!allowed || (value == QStringLiteral("VCALENDAR") && line != lines.first()))
                return fail(QStringLiteral("%1 inside %2").arg(value, parent));
            open << value;
            // Summary and description restart for each event, so fields of an earlier event cannot
            // carry over.
            if (value == QStringLiteral("VEVENT"))
                summary = description = QString();
        } else if (name == QStringLiteral("END")) {
            if (open.isEmpty() || open.last() != value)
                return fail(QStringLiteral("END:%1 does not close what is open").arg(value));
            open.removeLast();
            if (value == QStringLiteral("VEVENT")) {
                // Summaries are the keys of the result, so every event needs a non-empty one not
                // used before.
                if (summary.isEmpty() || descriptions->contains(summary))
                    return fail(QStringLiteral("a VEVENT without a SUMMARY of its own: %1").arg(summary));
                descriptions->insert(summary, description);
            }
        } else if (open.isEmpty()) {
            return fail(QStringLiteral("a line outside the VCALENDAR"));
        } else if (open.last() == QStringLiteral("VEVENT")) {
            if (name == QStringLiteral("SUMMARY"))
                summary = unescapedText(value);
            else if (name == QStringLiteral("DESCRIPTION"))
                description = unescapedText(value);
        }
    }
    // A component still open at the end means the calendar was not closed.
    if (!open.isEmpty())
        return fail(QStringLiteral("%1 not closed").arg(open.last()));
    return true;
}

// Builds the exact text a sheet should hold: one line per label, each as the label, a full-width
// colon, then the name for the first line and the value for the rest. The lines are joined by CR
// LF with no final break.
QString Soak::expectedSheet(const QString& name, const QString& value)
{
    QStringList lines;
    for (const QString& label : sheetLabels)
        lines << label + QStringLiteral("：") + (lines.isEmpty() ? name : value);
    return lines.join(QStringLiteral("\r\n"));
}

bool Soak::looksLikeTemporaryFile(const QString& name)
{
    // Matches only the name of an interrupted write's temporary file: a leading dot, the fixed
    // prefix, exactly sixteen lowercase hex digits, and .partial.
    static const QRegularExpression pattern(QStringLiteral("^\\.vantrel-write-[0-9a-f]{16}\\.partial$"));
    return pattern.match(name).hasMatch();
}

// Runs one full check of the data folder and returns every problem found, while seen and figures
// carry over between calls. programCopies maps the names of cache files the program fetched itself
// to their exact bytes.
QStringList Soak::checkData(const QString& dataDirectory, const Log& log, Seen& seen, Figures& figures,
                            const QHash<QString, QByteArray>& programCopies)
{
    QStringList problems;
    ++figures.checks;
    UnitCheck units{log, seen, figures, problems};
    for (int thread = 0; thread < threadCount; ++thread) {
        // A non-zero failed entry is the number of the write whose store call returned false.
        if (const std::int64_t failed = log.threads[thread].failed.load())
            problems << QStringLiteral("thread %1: write %2 returned false").arg(thread).arg(failed);
    }

    // The three profile files.
    const auto readProfile = [&](const QString& fileName, ProfileText* profile) {
        // A missing file is fine; only files that are present and valid count as checked.
        bool exists = false;
        QString problem;
        if (!readProfileStrictly(dataDirectory + QLatin1Char('/') + fileName, profile, &exists, &problem))
            problems << problem;
        else if (exists)
            ++figures.filesChecked;
    };
    // The cache record is read from the cache subfolder, and plain and record use the plan's file
    // names.
    ProfileText conf, events, plain, record, cacheRecord;
    readProfile(QStringLiteral("conf.ini"), &conf);
    readProfile(QStringLiteral("grss.ini"), &events);
    readProfile(plainFileName, &plain);
    readProfile(recordFileName, &record);
    const QString cacheDirectory = dataDirectory + QStringLiteral("/cache");
    readProfile(QStringLiteral("cache/cache.ini"), &cacheRecord);
    QHash<QString, QString> calendar; // SUMMARY -> DESCRIPTION of every entry of vantrel.ics
    {
        bool exists = false;
        QString problem;
        if (!readCalendarStrictly(dataDirectory + QStringLiteral("/vantrel.ics"), &calendar, &exists,
                                  &problem))
            problems << problem;
        else if (exists)
            ++figures.filesChecked;
    }
    // conf.ini may hold only the soak's settings section and the program's own settings section.
    for (const auto& [name, keys] : conf.sections) {
        if (name != settingsSection && name != QStringLiteral("软件设置"))
            problems << QStringLiteral("conf.ini: unexpected section %1").arg(name);
    }

    // Reads one unit's value as this thread's write number. A missing section or key gives 0;
    // otherwise writeOfValue converts the text.
    const auto unitValue = [](const ProfileText& profile, const QString& section, const QString& key,
                              int thread) -> std::int64_t {
        const auto* keys = profile.section(section);
        if (!keys)
            return 0;
        bool found = false;
        const QString value = ProfileText::value(*keys, key, &found);
        return found ? writeOfValue(thread, value) : 0;
    };

    QStringList expectedSheets;
    // The program's own cache copies are expected from the start, and the Cache role adds the
    // soak's files.
    QStringList expectedCopies = programCopies.keys();
    QStringList expectedEntries;
    // Counts of the keys and sections the plan can produce, gathered while checking units and
    // compared with the files afterwards.
    int settingsKeys = 0, eventSections = 0, plainSections = 0, recordSections = 0;
    for (int thread = 0; thread < threadCount; ++thread) {
        for (int unit = 0; unit < roles[thread].units; ++unit) {
            switch (roles[thread].store) {
            case Store::Settings:
                ++settingsKeys;
                units.check(thread, unit, unitValue(conf, settingsSection, settingsKey(thread, unit), thread),
                            QStringLiteral("conf.ini %1").arg(settingsKey(thread, unit)));
                break;
            case Store::Plain:
                ++plainSections;
                units.check(thread, unit, unitValue(plain, plainSection(thread, unit), plainKey, thread),
                            QStringLiteral("soak.ini [%1]").arg(plainSection(thread, unit)));
                break;
            case Store::Record:
                ++recordSections;
                units.check(thread, unit, unitValue(record, recordSection(thread, unit), recordKey, thread),
                            QStringLiteral("reminded.ini [%1]").arg(recordSection(thread, unit)));
                break;
            case Store::Events: {
                ++eventSections;
                const QString name = eventName(thread, unit);
                // Every key of an event section is a separate place, checked against the same
                // unit's writes.
                for (const QString& key : eventKeys)
                    units.check(thread, unit, unitValue(events, name, key, thread),
                                QStringLiteral("grss.ini [%1] %2").arg(name, key));
                const QString sheetName = name + QStringLiteral(".txt");
                expectedSheets << sheetName;
                QByteArray bytes;
                bool exists = false;
                const QString sheetPath = dataDirectory + QStringLiteral("/grss/") + sheetName;
                // An unreadable sheet is reported, and the break skips the unit check for it.
                if (!readWhole(sheetPath, &bytes, &exists)) {
                    problems << QStringLiteral("%1: not a readable regular file").arg(sheetPath);
                    break;
                }
                std::int64_t write = 0;
                if (exists) {
                    ++figures.filesChecked;
                    QString text;
                    const QString linkLabel = sheetLabels[1] + QStringLiteral("：");
                    // A sheet counts as a write only if it decodes, has one line per label, and
                    // its link line holds this thread's value. The whole text must also equal what
                    // expectedSheet builds for that write; anything else is -1.
                    if (!decodeStrictly(bytes, &text)) {
                        write = -1;
                    } else {
                        const QStringList sheetLines = text.split(QStringLiteral("\r\n"));
                        write = sheetLines.size() == sheetLabels.size() && sheetLines[1].startsWith(linkLabel)
                                    ? writeOfValue(thread, sheetLines[1].mid(linkLabel.size()))
                                    : -1;
                        if (write > 0 && text != expectedSheet(name, soakValue(thread, write)))
                            write = -1;
                    }
                }
                units.check(thread, unit, write, QStringLiteral("sheet %1").arg(sheetName));
                break;
            }
            case Store::Cache: {
                // The body, then its record: each holds a write of this thread, the record never one
                // whose body is not the value of that write.
                const QString fileName = cacheFileName(thread);
                expectedCopies << fileName;
                QByteArray bytes;
                bool exists = false;
                const QString path = cacheDirectory + QLatin1Char('/') + fileName;
                if (!readWhole(path, &bytes, &exists)) {
                    problems << QStringLiteral("%1: not a readable regular file").arg(path);
                    break;
                }
                std::int64_t write = 0;
                if (exists) {
                    ++figures.filesChecked;
                    // Cache bodies are UTF-8, so invalid bytes make the unit -1.
                    QStringDecoder utf8(QStringDecoder::Utf8);
                    const QString text = utf8.decode(bytes);
                    write = utf8.hasError() ? -1 : writeOfValue(thread, text);
                }
                units.check(thread, unit, write, QStringLiteral("cache %1").arg(fileName));

                // The record's FetchedAt, in seconds since the epoch, is read as the write number.
                // It counts only if Sha256 is the hex SHA-256 of that write's value. A missing key
                // or an invalid time gives -1, and no section gives 0.
                std::int64_t recorded = 0;
                if (const auto* keys = cacheRecord.section(fileName)) {
                    bool hasTime = false, hasDigest = false;
                    const QDateTime fetchedAt = QDateTime::fromString(
                        ProfileText::value(*keys, QStringLiteral("FetchedAt"), &hasTime), Qt::ISODate);
                    const QString digest = ProfileText::value(*keys, QStringLiteral("Sha256"), &hasDigest);
                    recorded =
                        hasTime && hasDigest && fetchedAt.isValid() ? fetchedAt.toSecsSinceEpoch() : -1;
                    if (recorded > 0 &&
                        digest.toLatin1() != QCryptographicHash::hash(soakValue(thread, recorded).toUtf8(),
                                                                      QCryptographicHash::Sha256)
                                                 .toHex())
                        recorded = -1;
                }
                units.check(thread, unit, recorded, QStringLiteral("cache.ini [%1]").arg(fileName));
                break;
            }
            case Store::Subscription: {
                ++eventSections;
                const QString name = subscriptionEventName(thread, unit);
                units.check(thread, unit, unitValue(events, name, QStringLiteral("比赛类型"), thread),
                            QStringLiteral("grss.ini [%1] 比赛类型").arg(name));
                // The calendar entry is found by the event name plus this suffix. An absent entry
                // gives 0, and a description not starting with the type label gives -1.
                const QString summary = name + QStringLiteral("（比赛）");
                expectedEntries << summary;
                std::int64_t write = 0;
                if (calendar.contains(summary)) {
                    const QString label = QStringLiteral("比赛类型：");
                    const QString description = calendar.value(summary);
                    write = description.startsWith(label)
                                ? writeOfValue(thread, description.mid(label.size()))
                                : -1;
                }
                units.check(thread, unit, write, QStringLiteral("vantrel.ics [%1]").arg(name));
                break;
            }
            }
        }
    }

    // Nothing else in the files, and nothing else in the folders but temporary files of interrupted writes.
    // The program keeps its own day's work time in the same section ("<date>=<H>小时<M>分<S>秒"): such a
    // record is the program's, every other key counts as one of the soak's.
    static const QRegularExpression workTimeRecord(QStringLiteral("^\\d+小时\\d+分\\d+秒$"));
    // Values shaped like a work-time record are skipped, and every other key in the section counts
    // toward the plan's limit. For example, 2024-8-5=1小时5分30秒 is not counted.
    qsizetype keysFound = 0;
    if (const auto* keys = conf.section(settingsSection)) {
        for (const auto& [key, value] : *keys) {
            if (!workTimeRecord.match(value).hasMatch())
                ++keysFound;
        }
    }
    // These are upper bounds only, since units may still be empty after a kill.
    if (keysFound > settingsKeys)
        problems << QStringLiteral("conf.ini: %1 keys in %2, at most %3 expected")
                        .arg(keysFound)
                        .arg(settingsSection)
                        .arg(settingsKeys);
    if (events.sections.size() > eventSections)
        problems << QStringLiteral("grss.ini: %1 sections, at most %2 expected")
                        .arg(events.sections.size())
                        .arg(eventSections);
    // An event section may not have more keys than eventKeys lists.
    for (const auto& [name, keys] : events.sections) {
        if (keys.size() > eventKeys.size())
            problems << QStringLiteral("grss.ini [%1]: %2 keys").arg(name).arg(keys.size());
    }
    if (plain.sections.size() > plainSections)
        problems << QStringLiteral("soak.ini: %1 sections, at most %2 expected")
                        .arg(plain.sections.size())
                        .arg(plainSections);
    if (record.sections.size() > recordSections)
        problems << QStringLiteral("reminded.ini: %1 sections, at most %2 expected")
                        .arg(record.sections.size())
                        .arg(recordSections);
    // Each reminded.ini section must hold exactly one key, the record key.
    for (const auto& [name, keys] : record.sections) {
        if (keys.size() != 1 || keys.first().first != recordKey)
            problems << QStringLiteral("reminded.ini [%1]: keys other than %2").arg(name, recordKey);
    }

    // Every calendar entry must be one that a Subscription unit expects.
    for (auto it = calendar.cbegin(); it != calendar.cend(); ++it) {
        if (!expectedEntries.contains(it.key()))
            problems << QStringLiteral("vantrel.ics: unexpected entry %1").arg(it.key());
    }
    for (const auto& [name, keys] : cacheRecord.sections) {
        if (!expectedCopies.contains(name))
            problems << QStringLiteral("cache.ini: unexpected section %1").arg(name);
    }
    // The program's own copies: whole, and recorded with their own digest.
    for (auto it = programCopies.cbegin(); it != programCopies.cend(); ++it) {
        QByteArray bytes;
        bool exists = false;
        const QString path = cacheDirectory + QLatin1Char('/') + it.key();
        // A missing copy is fine, but a present one must match the bytes as served.
        if (!readWhole(path, &bytes, &exists) || (exists && bytes != it.value()))
            problems << QStringLiteral("%1: not the calendar as served").arg(path);
        else if (exists)
            ++figures.filesChecked;
        // When a copy has a record, its Sha256 must be the digest of the served bytes. A missing
        // key yields an empty string, which never matches.
        if (const auto* keys = cacheRecord.section(it.key())) {
            bool found = false;
            const QString digest = ProfileText::value(*keys, QStringLiteral("Sha256"), &found);
            if (digest.toLatin1() != QCryptographicHash::hash(it.value(), QCryptographicHash::Sha256).toHex())
                problems << QStringLiteral("cache.ini [%1]: not the digest of the calendar as served")
                                .arg(it.key());
        }
    }

    // Hidden and system entries are included so that dot-prefixed temporary files are listed too.
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QStringList dataFiles = {QStringLiteral("conf.ini"),
                                   QStringLiteral("grss.ini"),
                                   plainFileName,
                                   recordFileName,
                                   QStringLiteral("grss"),
                                   QStringLiteral("cache"),
                                   QStringLiteral("vantrel.ics")};
    // Temporary files of interrupted writes are only counted; any other name must be one of the
    // expected files or folders.
    for (const QString& name : QDir(dataDirectory).entryList(all)) {
        if (looksLikeTemporaryFile(name))
            ++figures.leftovers;
        else if (!dataFiles.contains(name))
            problems << QStringLiteral("Data: unexpected %1").arg(name);
    }
    for (const QString& name : QDir(dataDirectory + QStringLiteral("/grss")).entryList(all)) {
        if (looksLikeTemporaryFile(name))
            ++figures.leftovers;
        else if (!expectedSheets.contains(name))
            problems << QStringLiteral("Data/grss: unexpected %1").arg(name);
    }
    // cache.ini itself is allowed beside the copies.
    for (const QString& name : QDir(cacheDirectory).entryList(all)) {
        if (looksLikeTemporaryFile(name))
            ++figures.leftovers;
        else if (!expectedCopies.contains(name) && name != QStringLiteral("cache.ini"))
            problems << QStringLiteral("Data/cache: unexpected %1").arg(name);
    }
    // An empty list means this check found nothing wrong.
    return problems;
}
