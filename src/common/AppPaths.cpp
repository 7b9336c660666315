#include "common/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {
QMutex pathsMutex;
QString testProgramDirectory; // guarded by pathsMutex
QString chosenDataDirectory;  // guarded by pathsMutex; empty until the first dataDirectory()

// A folder counts as writable when a file can really be created in it (permission bits alone say
// nothing about read-only mounts).
bool canWriteIn(const QString& directory)
{
    QTemporaryFile probe(directory + QStringLiteral("/.vantrel-write-probe-XXXXXX"));
    return probe.open();
}
} // namespace

QString AppPaths::programDirectory()
{
    {
        QMutexLocker locker(&pathsMutex);
        if (!testProgramDirectory.isEmpty())
            return testProgramDirectory;
    }
    return QCoreApplication::applicationDirPath();
}

namespace {
// `Data` beside the program when it can be written there: an existing one must be a folder in which a
// file can be created, a missing one a program folder in which it can be made. Otherwise (a
// system-wide install, a Data left read-only or owned by another user, a file in its place) the
// per-user data folder takes its place, so that saves are not lost while reported as done.
QString chooseDataDirectory(const QString& programDir)
{
    const QString beside = programDir + QStringLiteral("/Data");
    const QFileInfo besideInfo(beside);
    if (besideInfo.exists() || besideInfo.isSymLink()) {
        if (besideInfo.isDir() && canWriteIn(beside))
            return beside;
    } else if (canWriteIn(programDir)) {
        return beside;
    }
    const QString perUser = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return perUser.isEmpty() ? beside : perUser + QStringLiteral("/Data");
}
} // namespace

QString AppPaths::dataDirectory()
{
    // Decided once per run: every file of a run lives in the same place, and the probe is not
    // repeated for every read and write.
    const QString programDir = programDirectory();
    QMutexLocker locker(&pathsMutex);
    if (chosenDataDirectory.isEmpty())
        chosenDataDirectory = chooseDataDirectory(programDir);
    return chosenDataDirectory;
}

QString AppPaths::dataFile(const QString& relativePath)
{
    return dataDirectory() + QLatin1Char('/') + relativePath;
}

bool AppPaths::createDataDirectory()
{
    const QString dir = dataDirectory();
    const QFileInfo info(dir);
    if (info.exists() || info.isSymLink())
        return false;
    if (!QDir().mkpath(dir))
        return false;
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

void AppPaths::setProgramDirectoryForTesting(const QString& directory)
{
    QMutexLocker locker(&pathsMutex);
    testProgramDirectory = directory;
    chosenDataDirectory.clear();
}

void AppPaths::resetDataDirectoryForTesting()
{
    QMutexLocker locker(&pathsMutex);
    chosenDataDirectory.clear();
}
