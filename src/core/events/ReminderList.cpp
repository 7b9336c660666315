/*
 * Keeps the reminder list's profile file. It turns stored event times into the canonical reminder
 * form, then adds, rewrites or removes one section per event. Each operation opens the file afresh
 * through reminderFile, and updateIfListed and remove look the section up with contains first.
 */
#include "ReminderList.h"

#include "AppPaths.h"
#include "EventStatus.h"
#include "EventStore.h"
#include "ProfileFile.h"

namespace {

ProfileFile reminderFile()
{
    return ProfileFile(ReminderList::profilePath());
}

QString twoDigits(int value)
{
    // Zero-padded to two base-ten digits: 8 gives "08", 12 stays "12".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString ReminderList::profilePath()
{
    return AppPaths::dataFile(QStringLiteral("wx_notice.ini"));
}

QString ReminderList::reminderTimeText(const QString& storedTime)
{
    const QDateTime moment = storedTimeMoment(storedTime);
    // An unreadable time gives "", which is never reminded, rather than a text built from an
    // invalid date.
    if (!isReadableMoment(moment))
        return {};
    const QDate date = moment.date();
    const QTime time = moment.time();
    // 1 August 2024 at 18:45 becomes "2024年08月01日18时45分"; the year is not padded.
    return QString::number(date.year()) + QChar(u'年') + twoDigits(date.month()) + QChar(u'月') +
           twoDigits(date.day()) + QChar(u'日') + twoDigits(time.hour()) + QChar(u'时') +
           twoDigits(time.minute()) + QChar(u'分');
}

ReminderList::Times ReminderList::reminderTimesOf(const QString& registrationStart,
                                                  const QString& registrationEnd,
                                                  const QString& competitionStart,
                                                  const QString& competitionEnd)
{
    return {reminderTimeText(registrationStart), reminderTimeText(registrationEnd),
            reminderTimeText(competitionStart), reminderTimeText(competitionEnd)};
}

QStringList ReminderList::names()
{
    return reminderFile().sectionNames();
}

bool ReminderList::contains(const QString& name)
{
    const QString wanted = profileName(name);
    // A name that profileName turns into "" has no section, so the file is not read.
    if (wanted.isEmpty())
        return false;
    const QStringList sections = names();
    for (const QString& section : sections) {
        if (section.compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool ReminderList::add(const QString& name, const Times& times)
{
    // The data directory must exist before the file can be created in it.
    AppPaths::createDataDirectory();
    ProfileFile file = reminderFile();
    // The order the timers read them in: the registration times first.
    bool written = file.writeValue(name, EventKeys::报名开始, times.registrationStart);
    // A failed write stops the chain: the later keys are not written and the result is false.
    written = written && file.writeValue(name, EventKeys::报名截止, times.registrationEnd);
    written = written && file.writeValue(name, EventKeys::比赛开始, times.competitionStart);
    written = written && file.writeValue(name, EventKeys::比赛结束, times.competitionEnd);
    return written;
}

bool ReminderList::updateIfListed(const QString& name, const Times& times)
{
    // An update never adds an event to the list; an unlisted event counts as success.
    if (!contains(name))
        return true;
    return add(name, times);
}

bool ReminderList::remove(const QString& name)
{
    if (!contains(name))
        return true;
    return reminderFile().removeSection(name);
}
