/*
 * Rewrites the calendar file from the stored events, but only when the new export differs from the
 * file in more than its DTSTAMP lines. A per-path mutex keeps each read, compare and write from
 * interleaving with another update.
 */
#include "SubscriptionFile.h"

#include "AppPaths.h"
#include "CalendarExport.h"
#include "Clock.h"
#include "DataFiles.h"
#include "FileSystem.h"

#include <QMutexLocker>

namespace {
// The calendar text without its DTSTAMP lines, which change with every export of the same events.
QByteArray withoutStamps(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size());
    // Splitting on LF leaves each CR in place, so "DTSTAMP:" still matches at the line start; both
    // texts are cleaned alike.
    for (const QByteArray& line : text.split('\n')) {
        if (!line.startsWith("DTSTAMP:"))
            out += line + '\n';
    }
    return out;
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
    if (FileSystem::kindOf(file) == FileSystem::Kind::File &&
        withoutStamps(readFileBytes(file)) == withoutStamps(text))
        return true;
    return writeFileAtomically(file, text);
}
