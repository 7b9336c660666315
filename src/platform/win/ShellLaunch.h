#pragma once

#include <string>

namespace win {
// Starts `file` without arguments through the shell with the verb "runas", which asks the user to let
// it run elevated, with `directory` as its working folder. Returns once the shell has started it (or
// failed); nothing waits for the started program. False when the file is missing or the user refuses
// (the shell may then have shown its own error box).
bool startElevated(const std::wstring& file, const std::wstring& directory);
} // namespace win
