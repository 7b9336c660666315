#pragma once

#include <string>

namespace win {

// The user's Startup folder (the shell's known folder), empty when the shell does not know it.
std::wstring startupFolder();

// Where the autostart shortcut of an executable with this file name lives: the Startup folder, the file
// name and ".lnk" (Vantrel.exe.lnk). Empty when there is no Startup folder.
std::wstring startupShortcutPath(const std::wstring& executableFileName);

// Saves a shell shortcut to `executablePath` (no arguments, no working folder) as the autostart shortcut
// of its file name, replacing one that is there, and tells the shell. False when the executable file is
// missing or the shortcut cannot be saved.
bool createStartupShortcut(const std::wstring& executablePath);

// Removes the autostart shortcut of an executable with this file name and the value of that name under
// the machine's Run key (absent values and refused access are not errors), and tells the shell. True
// when no shortcut is left.
bool removeStartupShortcut(const std::wstring& executableFileName);

} // namespace win
