#include "platform/ProcessLaunch.h"

#include <QDir>
#include <QProcess>

bool ProcessLaunch::startDetached(const QString& program, const QString& workingDirectory)
{
    // QProcess starts it through a double fork: it is nobody's child here, so it leaves no zombie while
    // this process still runs, and it goes on when this process ends.
    return QProcess::startDetached(program, {}, workingDirectory);
}

bool ProcessLaunch::launchUpdater(const QString& programDirectory)
{
    return startDetached(QDir(programDirectory).filePath(updaterFileName), programDirectory);
}
