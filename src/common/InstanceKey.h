#pragma once

#include <QString>

// The name of the single-instance lock of a program directory: 32 lower-case hex digits, the MD5 of
// the UTF-8 bytes of "Vantrel" followed by the directory. The program and its updater both use it,
// so the updater can tell when the program of its directory is running.
QString instanceKeyFor(const QString& programDirectory);
