/*
 * Converts the daily work-time count between the label's text and the value kept in conf.ini, and
 * loads or saves today's value through SettingsStore under a key built from the date. Reading
 * either form cuts the text at the unit markers and reads each piece with numberOf. Storing copies
 * the pieces unchanged.
 */
#include "core/config/WorkTime.h"

#include "common/Clock.h"
#include "common/TextExtract.h"
#include "core/config/SettingsStore.h"

namespace {
const QString hoursUnit = QStringLiteral("小时");
const QString minutesUnit = QStringLiteral("分");
const QString secondsUnit = QStringLiteral("秒");

// A decimal number of ASCII digits, blanks around it allowed, else 0 (an empty part, a sign or
// letters count as 0, and so does a number too large to count with).
qint64 numberOf(const QString& part)
{
    const QString text = part.trimmed();
    if (text.isEmpty())
        return 0;
    // The digit test runs before toLongLong, which would otherwise accept a leading sign such as
    // "-3" or "+5".
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return 0;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? value : 0;
}
} // namespace

QString WorkTime::dateKey(const QDate& day)
{
    return QStringLiteral("%1-%2-%3").arg(day.year()).arg(day.month()).arg(day.day());
}

QString WorkTime::labelText(qint64 hours, qint64 minutes, qint64 seconds)
{
    return labelPrefix + QString::number(hours) + hoursUnit + QString::number(minutes) + minutesUnit +
           QString::number(seconds) + secondsUnit;
}

QString WorkTime::labelTextOfStored(const QString& stored)
{
    // The stored form has no prefix, so the hours are everything left of the hours unit: "2小时5分9秒"
    // gives labelText(2, 5, 9). An empty stored text gives all zeros.
    return labelText(numberOf(TextLeftOf(stored, hoursUnit)),
                     numberOf(TextBetween(stored, hoursUnit, minutesUnit)),
                     numberOf(TextBetween(stored, minutesUnit, secondsUnit)));
}

QString WorkTime::advancedLabelText(const QString& label)
{
    qint64 hours = numberOf(TextBetween(label, labelPrefix, hoursUnit));
    qint64 minutes = numberOf(TextBetween(label, hoursUnit, minutesUnit));
    // Example: 1小时59分59秒 gives seconds 60, which becomes 0 and makes minutes 60, which becomes 0
    // and makes hours 2. Hours never roll over.
    qint64 seconds = numberOf(TextBetween(label, minutesUnit, secondsUnit)) + 1;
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
    // The pieces are not checked, so text that is not a number is saved as it stands and reads
    // back as 0.
    return TextBetween(label, labelPrefix, hoursUnit) + hoursUnit +
           TextBetween(label, hoursUnit, minutesUnit) + minutesUnit +
           TextBetween(label, minutesUnit, secondsUnit) + secondsUnit;
}

QString WorkTime::loadToday()
{
    return labelTextOfStored(
        SettingsStore::read(SettingsStore::Setting::workTime(dateKey(Clock::now().date()))));
}

bool WorkTime::saveToday(const QString& label)
{
    // The date is read again at save time, so a save after midnight goes under the new day's key.
    return SettingsStore::write(SettingsStore::Setting::workTime(dateKey(Clock::now().date())),
                                storedTextOfLabel(label));
}
