/*
 * Gives the path of the reminder profile through AppPaths::dataFile.
 */
#include "ReminderList.h"

#include "AppPaths.h"

QString ReminderList::profilePath()
{
    return AppPaths::dataFile(QStringLiteral("wx_notice.ini"));
}
