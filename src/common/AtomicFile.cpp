/*
 * Writes whole files through QSaveFile, reads them back whole, and hands out one process-wide
 * mutex per cleaned absolute path so that a read-modify-write of a file is one critical section.
 */
#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <map>
#include <memory>

bool writeFileAtomically(const QString& path, const QByteArray& data)
{
    // Checked before opening, so that only a file that did not exist yet is given owner-only read
    // and write.
    const bool existed = QFileInfo::exists(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!existed)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A short write cancels, so commit never renames partial data over the target.
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QByteArray readFileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QMutex& fileMutex(const QString& path)
{
    static QMutex registryMutex;
    static std::map<QString, std::unique_ptr<QMutex>> mutexes;
    // Keyed on the cleaned absolute path, so "a/../b" and "b" share one mutex; entries are never
    // erased, so the returned reference stays valid for the rest of the process.
    const QString key = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QMutexLocker locker(&registryMutex);
    auto& slot = mutexes[key];
    if (!slot)
        slot = std::make_unique<QMutex>();
    return *slot;
}
