#include "SoakCheck.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <sys/stat.h>

namespace {
const QStringList sheetLabels = {
    QStringLiteral("比赛名称"), QStringLiteral("比赛链接"), QStringLiteral("比赛类型"),
    QStringLiteral("报名开始"), QStringLiteral("报名截止"), QStringLiteral("比赛开始"),
    QStringLiteral("比赛结束"), QStringLiteral("其他说明"),
};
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
    if (::lstat(name.constData(), &info) != 0) {
        *exists = false;
        return errno == ENOENT;
    }
    *exists = true;
    if (!S_ISREG(info.st_mode))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return bytes->size() == info.st_size;
}

// The rule a unit's content must meet after a kill, with the log's view of it.
struct UnitCheck
{
    const Soak::Log& log;
    Soak::Seen& seen;
    Soak::Figures& figures;
    QStringList& problems;

    // `write` is what the unit holds (0: nothing, -1: not a value of this thread).
    void check(int thread, int unit, std::int64_t write, const QString& where)
    {
        const std::int64_t lastDone = Soak::lastWriteOfUnit(thread, unit, log.threads[thread].done.load());
        const std::int64_t lastStarted =
            Soak::lastWriteOfUnit(thread, unit, log.threads[thread].started.load());
        ++figures.unitsChecked;
        if (lastDone > 0)
            ++figures.reportedChecked;
        if (write < 0) {
            problems << QStringLiteral("%1: not a whole value of thread %2").arg(where).arg(thread);
            return;
        }
        if (write == 0) {
            if (lastDone > 0)
                problems
                    << QStringLiteral("%1: missing, but write %2 was reported done").arg(where).arg(lastDone);
            return;
        }
        if (Soak::unitOf(thread, write) != unit)
            problems
                << QStringLiteral("%1: holds write %2, which went to another unit").arg(where).arg(write);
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
        std::int64_t& before = seen[where];
        if (write < before)
            problems << QStringLiteral("%1: went back from write %2 to %3").arg(where).arg(before).arg(write);
        before = std::max(before, write);
    }
};
} // namespace

const QList<std::pair<QString, QString>>* Soak::ProfileText::section(const QString& name) const
{
    for (const auto& [sectionName, keys] : sections) {
        if (sectionName == name)
            return &keys;
    }
    return nullptr;
}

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
    iconv_t converter = ::iconv_open("UTF-8", "GB18030");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return false;
    QByteArray in = bytes;
    QByteArray out(in.size() * 4 + 16, '\0');
    char* inPointer = in.data();
    size_t inLeft = size_t(in.size());
    char* outPointer = out.data();
    size_t outLeft = size_t(out.size());
    const size_t result = ::iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
    ::iconv_close(converter);
    if (result == size_t(-1) || inLeft != 0)
        return false;
    out.truncate(out.size() - qsizetype(outLeft));
    *text = QString::fromUtf8(out);
    return true;
}

bool Soak::readProfileStrictly(const QString& path, ProfileText* profile, bool* exists, QString* problem)
{
    QByteArray bytes;
    if (!readWhole(path, &bytes, exists)) {
        *problem = QStringLiteral("%1: not a readable regular file").arg(path);
        return false;
    }
    if (!*exists)
        return true;
    if (bytes.isEmpty() || !bytes.endsWith("\r\n")) {
        *problem = QStringLiteral("%1: empty or cut short (%2 bytes, no CR LF at the end)")
                       .arg(path)
                       .arg(bytes.size());
        return false;
    }
    const QList<QByteArray> lines = bytes.first(bytes.size() - 2).split('\n');
    int number = 0;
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
        if (line.contains('\r'))
            return fail(QStringLiteral("a CR inside the line"));
        QString text;
        if (!decodeStrictly(line, &text))
            return fail(QStringLiteral("not code page 936 text"));
        if (text.startsWith(QLatin1Char('['))) {
            if (!text.endsWith(QLatin1Char(']')) || text.size() < 3)
                return fail(QStringLiteral("broken section line"));
            const QString name = text.mid(1, text.size() - 2);
            if (profile->section(name))
                return fail(QStringLiteral("section %1 twice").arg(name));
            profile->sections.append(std::make_pair(name, QList<std::pair<QString, QString>>()));
            continue;
        }
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        if (equals <= 0)
            return fail(QStringLiteral("neither a section nor a key line"));
        if (profile->sections.isEmpty())
            return fail(QStringLiteral("a key before the first section"));
        auto& keys = profile->sections.last().second;
        const QString key = text.left(equals);
        bool found = false;
        ProfileText::value(keys, key, &found);
        if (found)
            return fail(QStringLiteral("key %1 twice").arg(key));
        keys.append(std::make_pair(key, text.mid(equals + 1)));
    }
    return true;
}

QString Soak::expectedSheet(const QString& name, const QString& value)
{
    QStringList lines;
    for (const QString& label : sheetLabels)
        lines << label + QStringLiteral("：") + (lines.isEmpty() ? name : value);
    return lines.join(QStringLiteral("\r\n"));
}

bool Soak::looksLikeTemporaryFile(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^\\.vantrel-write-[0-9a-f]{16}\\.partial$"));
    return pattern.match(name).hasMatch();
}

QStringList Soak::checkData(const QString& dataDirectory, const Log& log, Seen& seen, Figures& figures)
{
    QStringList problems;
    ++figures.checks;
    UnitCheck units{log, seen, figures, problems};
    for (int thread = 0; thread < threadCount; ++thread) {
        if (const std::int64_t failed = log.threads[thread].failed.load())
            problems << QStringLiteral("thread %1: write %2 returned false").arg(thread).arg(failed);
    }

    // The three profile files.
    const auto readProfile = [&](const QString& fileName, ProfileText* profile) {
        bool exists = false;
        QString problem;
        if (!readProfileStrictly(dataDirectory + QLatin1Char('/') + fileName, profile, &exists, &problem))
            problems << problem;
        else if (exists)
            ++figures.filesChecked;
    };
    ProfileText conf, events, plain, record;
    readProfile(QStringLiteral("conf.ini"), &conf);
    readProfile(QStringLiteral("grss.ini"), &events);
    readProfile(plainFileName, &plain);
    readProfile(recordFileName, &record);
    for (const auto& [name, keys] : conf.sections) {
        if (name != settingsSection && name != QStringLiteral("软件设置"))
            problems << QStringLiteral("conf.ini: unexpected section %1").arg(name);
    }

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
                for (const QString& key : eventKeys)
                    units.check(thread, unit, unitValue(events, name, key, thread),
                                QStringLiteral("grss.ini [%1] %2").arg(name, key));
                const QString sheetName = name + QStringLiteral(".txt");
                expectedSheets << sheetName;
                QByteArray bytes;
                bool exists = false;
                const QString sheetPath = dataDirectory + QStringLiteral("/grss/") + sheetName;
                if (!readWhole(sheetPath, &bytes, &exists)) {
                    problems << QStringLiteral("%1: not a readable regular file").arg(sheetPath);
                    break;
                }
                std::int64_t write = 0;
                if (exists) {
                    ++figures.filesChecked;
                    QString text;
                    const QString linkLabel = sheetLabels[1] + QStringLiteral("：");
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
            }
        }
    }

    // Nothing else in the files, and nothing else in the folders but temporary files of interrupted writes.
    // The program keeps its own day's work time in the same section ("<date>=<H>小时<M>分<S>秒"): such a
    // record is the program's, every other key counts as one of the soak's.
    static const QRegularExpression workTimeRecord(QStringLiteral("^\\d+小时\\d+分\\d+秒$"));
    qsizetype keysFound = 0;
    if (const auto* keys = conf.section(settingsSection)) {
        for (const auto& [key, value] : *keys) {
            if (!workTimeRecord.match(value).hasMatch())
                ++keysFound;
        }
    }
    if (keysFound > settingsKeys)
        problems << QStringLiteral("conf.ini: %1 keys in %2, at most %3 expected")
                        .arg(keysFound)
                        .arg(settingsSection)
                        .arg(settingsKeys);
    if (events.sections.size() > eventSections)
        problems << QStringLiteral("grss.ini: %1 sections, at most %2 expected")
                        .arg(events.sections.size())
                        .arg(eventSections);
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
    for (const auto& [name, keys] : record.sections) {
        if (keys.size() != 1 || keys.first().first != recordKey)
            problems << QStringLiteral("reminded.ini [%1]: keys other than %2").arg(name, recordKey);
    }

    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QStringList dataFiles = {QStringLiteral("conf.ini"), QStringLiteral("grss.ini"), plainFileName,
                                   recordFileName, QStringLiteral("grss")};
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
    return problems;
}
