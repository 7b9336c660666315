#pragma once

#include <QString>

// Where the program keeps its files. The program directory is the executable's folder; `Data` lives
// beside it, or in the per-user data folder when the program directory cannot be written.
namespace AppPaths {
QString programDirectory();
QString dataDirectory();
// dataDirectory() + "/" + relativePath
QString dataFile(const QString& relativePath);
// Creates `Data` (mode 0700 on POSIX) when missing; returns true when it was created by this call.
bool createDataDirectory();

// Tests run the program's logic against a directory of their own.
void setProgramDirectoryForTesting(const QString& directory);
} // namespace AppPaths
