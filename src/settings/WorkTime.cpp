/*
 * Converts the day's work-time count between the label text "<LabelPrefix><h>小时<m>分<s>秒" and the
 * stored text "<h>小时<m>分<s>秒", kept in section 时长记录 of conf.ini under a key made from the date.
 * Each number is cut out of the text by the unit words around it, so a part that is missing, blank
 * or not plain digits counts as 0. loadToday() and saveToday() read the date from Clock on every
 * call, so a save made just after midnight goes under the new day's key.
 */
#include "WorkTime.h"

#include "Clock.h"
#include "SettingsStore.h"
#include "TextExtract.h"

namespace {
const QString Hours = QStringLiteral("小时");
const QString Minutes = QStringLiteral("分");
const QString Seconds = QStringLiteral("秒");

// A decimal number of ASCII digits, blanks around it allowed, else 0 (an empty part, a sign or
// letters count as 0, and so does a number too large to count with).
qint64 numberOf(const QString& part)
{
    const QString text = part.trimmed();
    if (text.isEmpty())
        return 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return 0;
    }
    // toLongLong fails on a run of digits beyond the qint64 range, and that case also gives 0.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? value : 0;
}
} // namespace

QString WorkTime::dateKey(const QDate& day)
{
    // No zero padding: month 7, day 3 give "<year>-7-3", so a key written with leading zeros would
    // be a different key.
    return QStringLiteral("%1-%2-%3").arg(day.year()).arg(day.month()).arg(day.day());
}

QString WorkTime::labelText(qint64 hours, qint64 minutes, qint64 seconds)
{
    return LabelPrefix + QString::number(hours) + Hours + QString::number(minutes) + Minutes +
           QString::number(seconds) + Seconds;
}

QString WorkTime::labelTextOfStored(const QString& stored)
{
    // The stored text has no prefix, so the hours are everything left of 小时.
    return labelText(numberOf(TextLeftOf(stored, Hours)), numberOf(TextBetween(stored, Hours, Minutes)),
                     numberOf(TextBetween(stored, Minutes, Seconds)));
}

QString WorkTime::advancedLabelText(const QString& label)
{
    qint64 hours = numberOf(TextBetween(label, LabelPrefix, Hours));
    qint64 minutes = numberOf(TextBetween(label, Hours, Minutes));
    // Only an exact 60 carries. For example, 1小时59分59秒 gives seconds 60, which becomes 0 and makes
    // minutes 60, which becomes 0 and makes hours 2, giving 2小时0分0秒. Hours have no upper limit.
    qint64 seconds = numberOf(TextBetween(label, Minutes, Seconds)) + 1;
    if (seconds == 60) {
        seconds = 0;
        ++minutes;
    }
    if (minutes == 60) {
        minutes = 0;
        ++hours;
    }
    return labelText(hours, minutes, seconds);
}

QString WorkTime::storedTextOfLabel(const QString& label)
{
    // The parts are copied as written, not read through numberOf(), so the stored text keeps
    // exactly what stood between the unit words.
    return TextBetween(label, LabelPrefix, Hours) + Hours + TextBetween(label, Hours, Minutes) + Minutes +
           TextBetween(label, Minutes, Seconds) + Seconds;
}

QString WorkTime::loadToday()
{
    const QString stored = SettingsStore::readText(SettingsStore::Section::时长记录,
                                                   dateKey(Clock::now().date()), StoredDefault);
    return labelTextOfStored(stored);
}

bool WorkTime::saveToday(const QString& label)
{
    return SettingsStore::writeText(SettingsStore::Section::时长记录, dateKey(Clock::now().date()),
                                    storedTextOfLabel(label));
}
