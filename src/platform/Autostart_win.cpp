/*
 * Provides the Windows side of Autostart. The entry is a shortcut in the user's Startup folder,
 * named after the executable's file name and made or removed through the win helpers. Desktop
 * entry text is always empty on this platform.
 */
#include "platform/Autostart.h"
#include "platform/win/StartupShortcut.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString Autostart::entryPath(const QString& executableFileName)
{
    return QString::fromStdWString(win::startupShortcutPath(executableFileName.toStdWString()));
}

QString Autostart::desktopEntryText(const QString&)
{
    return {}; // desktop entries are an XDG matter
}

bool Autostart::enable()
{
    const QString executable = QCoreApplication::applicationFilePath();
    if (executable.isEmpty())
        return false;
    // Native separators give the shortcut a path with backslashes.
    return win::createStartupShortcut(QDir::toNativeSeparators(executable).toStdWString());
}

bool Autostart::disable()
{
    const QString executable = QCoreApplication::applicationFilePath();
    // With no known executable there is no entry to find, so this counts as success.
    if (executable.isEmpty())
        return true;
    return win::removeStartupShortcut(QFileInfo(executable).fileName().toStdWString());
}
