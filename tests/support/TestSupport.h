#pragma once

#include "tests/support/TestWait.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>

// Path of a file in tests/fixtures.
QString fixturePath(const QString& name);

// A port on 127.0.0.1 with nothing listening on it: bound once by the system's choice, then released.
int closedLocalPort();

// Bare TCP sockets on 127.0.0.1, for tests that need the raw bytes of a request; the same calls on
// POSIX and Windows. A handle is -1 when the call failed.
namespace TestSocket {
using Handle = std::intptr_t;
// A socket listening on a port of the system's choice, returned in *port.
Handle listenLocal(int* port);
Handle acceptOne(Handle listener);
// Bytes received into `buffer`: 0 at the end of the stream, negative on an error.
qint64 receive(Handle socket, char* buffer, qint64 size);
bool sendAll(Handle socket, const QByteArray& bytes);
// Ends both directions, so that a thread blocked in acceptOne or receive returns.
void shutdownBoth(Handle socket);
void close(Handle socket);
} // namespace TestSocket

// A fresh program directory for one test: AppPaths points at it while the object lives.
class TempProgramDirectory
{
public:
    TempProgramDirectory();
    ~TempProgramDirectory();
    TempProgramDirectory(const TempProgramDirectory&) = delete;
    TempProgramDirectory& operator=(const TempProgramDirectory&) = delete;

    QString path() const { return m_dir.path(); }
    QString dataPath(const QString& relative = {}) const;

private:
    QTemporaryDir m_dir;
};
