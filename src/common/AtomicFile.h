#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>

// Every file the program writes goes through writeFileAtomically: a temporary file in the same folder,
// flushed and renamed over the old one, so a crash or kill at any moment leaves the old file or the new
// one. New files get mode 0600 on POSIX. Returns false (and leaves the old file) on any failure.
bool writeFileAtomically(const QString& path, const QByteArray& data);

// Reads a whole file; empty bytes when it is missing or unreadable.
QByteArray readFileBytes(const QString& path);

// One mutex per absolute file path, shared by every writer in the process, so that a
// read-modify-write of a file is one critical section and no update is lost between threads.
QMutex& fileMutex(const QString& path);
