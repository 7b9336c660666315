#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {
QMutex pathsMutex;
QString testProgramDirectory;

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

QString AppPaths::dataDirectory()
{
    const QString programDir = programDirectory();
    const QString beside = programDir + QStringLiteral("/Data");
    if (QFileInfo::exists(beside) || canWriteIn(programDir))
        return beside;
    // A system-wide install: the per-user data folder takes the place of the program directory.
    const QString perUser = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return perUser.isEmpty() ? beside : perUser + QStringLiteral("/Data");
}

QString AppPaths::dataFile(const QString& relativePath)
{
    return dataDirectory() + QLatin1Char('/') + relativePath;
}

bool AppPaths::createDataDirectory()
{
    const QString dir = dataDirectory();
    if (QFileInfo::exists(dir))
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
}
