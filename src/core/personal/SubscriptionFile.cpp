#include "core/personal/SubscriptionFile.h"

#include "common/AppPaths.h"
#include "common/Clock.h"
#include "common/DataFiles.h"
#include "common/FileSystem.h"
#include "core/personal/CalendarExport.h"

#include <QByteArrayView>
#include <QMutexLocker>
#include <optional>

namespace {
// Walks the lines of a calendar text that are not DTSTAMP lines, which change with every export of the
// same events.
class LinesWithoutStamps
{
public:
    explicit LinesWithoutStamps(QByteArrayView text) : m_text(text) {}

    // The next line with its line end, or std::nullopt at the end of the text.
    std::optional<QByteArrayView> next()
    {
        while (m_pos < m_text.size()) {
            const qsizetype lineEnd = m_text.indexOf('\n', m_pos);
            const qsizetype end = lineEnd < 0 ? m_text.size() : lineEnd + 1;
            const QByteArrayView line = m_text.sliced(m_pos, end - m_pos);
            m_pos = end;
            if (!line.startsWith("DTSTAMP:"))
                return line;
        }
        return std::nullopt;
    }

private:
    QByteArrayView m_text;
    qsizetype m_pos = 0;
};

bool sameWithoutStamps(QByteArrayView a, QByteArrayView b)
{
    LinesWithoutStamps left(a), right(b);
    for (;;) {
        const std::optional<QByteArrayView> l = left.next();
        const std::optional<QByteArrayView> r = right.next();
        if (!l || !r)
            return !l && !r;
        if (*l != *r)
            return false;
    }
}
} // namespace

QString SubscriptionFile::path()
{
    return AppPaths::dataFile(QStringLiteral("vantrel.ics"));
}

bool SubscriptionFile::update()
{
    const QString file = path();
    QMutexLocker lock(&fileMutex(file));
    AppPaths::createDataDirectory();
    const QByteArray text = CalendarExport::calendarText(CalendarExport::storedEvents(), Clock::now());
    if (FileSystem::kindOf(file) == FileSystem::Kind::File && sameWithoutStamps(readFileBytes(file), text))
        return true;
    return writeFileAtomically(file, text);
}

bool SubscriptionFile::makeIfMissing()
{
    // A look at the path costs nothing beside the export update() makes to compare.
    if (FileSystem::kindOf(path()) != FileSystem::Kind::Missing)
        return true;
    return update();
}
