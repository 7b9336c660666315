#pragma once

#include <QString>

// Starting the program when the user logs on. On Linux this is an XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/<executable file name>.desktop (~/.config when XDG_CONFIG_HOME is unset
// or not absolute); on Windows a shortcut in the user's Startup folder.
namespace Autostart {

// Creates (or replaces) the entry that starts the running executable by its full path. Does nothing
// and returns false when the executable file is not there or the entry cannot be written.
bool enable();

// Removes the entry (on Windows also the program's value under the machine's Run key). True when no
// entry is left.
bool disable();

// Where the entry of an executable with this file name lives.
QString entryPath(const QString& executableFileName);

// The text of an XDG autostart entry whose Exec line starts `executablePath` (quoted and escaped as
// desktop entries require, so blanks, quotes, "$", "\" and "%" survive; a path with "%" is started
// through env). Empty when the path holds a character no desktop entry can carry (a control character).
QString desktopEntryText(const QString& executablePath);

} // namespace Autostart
