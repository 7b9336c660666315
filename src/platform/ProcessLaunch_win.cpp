/*
 * The Windows ProcessLaunch sends every start through win::startElevated, so each launch, the
 * updater's included, asks the user for elevation.
 */
#include "platform/ProcessLaunch.h"
#include "platform/win/ShellLaunch.h"

#include <QDir>

bool ProcessLaunch::startDetached(const QString& program, const QString& workingDirectory)
{
    // Both paths get backslashes and become wide strings for the shell.
    return win::startElevated(QDir::toNativeSeparators(program).toStdWString(),
                              QDir::toNativeSeparators(workingDirectory).toStdWString());
}

bool ProcessLaunch::launchUpdater(const QString& programDirectory)
{
    return startDetached(QDir(programDirectory).filePath(updaterFileName), programDirectory);
}
