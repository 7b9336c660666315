#pragma once

#include <QString>

// Where the program keeps its files. The program directory is the executable's folder; `Data` lives
// beside it, or in the per-user data folder when it cannot be written there (an existing Data that is
// not a writable folder, or a program folder in which Data cannot be made). The choice is made once
// per run, at the first call of dataDirectory().
namespace AppPaths {
QString programDirectory();
QString dataDirectory();
// dataDirectory() + "/" + relativePath
QString dataFile(const QString& relativePath);
// Creates `Data` (mode 0700 on POSIX) when missing; returns true when it was created by this call.
bool createDataDirectory();

// Tests run the program's logic against a directory of their own (this also forgets the choice of
// Data, so the next dataDirectory() decides afresh).
void setProgramDirectoryForTesting(const QString& directory);
// Tests only: forget the choice of Data.
void resetDataDirectoryForTesting();
} // namespace AppPaths
