#pragma once

#include <QString>

// Names in the program directory that the updater works with.
namespace UpdaterPaths {
// The user's data; never touched by an update.
inline const QString DataFolder = QStringLiteral("Data");
// The updater's work folder: the download, the staging folder, the backups and the journal.
inline const QString WorkFolder = QStringLiteral(".vantrel-update");
// An extra trusted public key beside the executables (see TrustedKeys.h).
inline const QString LocalKeyFile = QStringLiteral("update-key.pem");
// The installed version, written by packages; absent in a build tree.
inline const QString VersionFile = QStringLiteral("version.txt");

#ifdef Q_OS_WIN
inline const QString MainProgram = QStringLiteral("vantrel.exe");
inline const QString UpdaterProgram = QStringLiteral("update.exe");
#else
inline const QString MainProgram = QStringLiteral("vantrel");
inline const QString UpdaterProgram = QStringLiteral("update");
#endif
} // namespace UpdaterPaths
