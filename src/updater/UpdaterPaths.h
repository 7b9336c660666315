#pragma once

#include <QString>

// Names in the program directory that the updater works with.
namespace UpdaterPaths {
// The user's data; never touched by an update.
inline const QString dataFolder = QStringLiteral("Data");
// The updater's work folder: the download, the staging folder, the backups and the journal.
inline const QString workFolder = QStringLiteral(".vantrel-update");
// An extra trusted public key beside the executables (see TrustedKeys.h).
inline const QString localKeyFile = QStringLiteral("update-key.pem");
// The installed version, written by packages; absent in a build tree.
inline const QString versionFile = QStringLiteral("version.txt");

#ifdef Q_OS_WIN
inline const QString mainProgram = QStringLiteral("vantrel.exe");
inline const QString updaterProgram = QStringLiteral("update.exe");
#else
inline const QString mainProgram = QStringLiteral("vantrel");
inline const QString updaterProgram = QStringLiteral("update");
#endif
} // namespace UpdaterPaths
