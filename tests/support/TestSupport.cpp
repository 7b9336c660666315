#include "tests/support/TestSupport.h"

#include "common/AppPaths.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {
#ifdef _WIN32
using NativeSocket = SOCKET;
const NativeSocket invalidSocket = INVALID_SOCKET;
using AddressLength = int;
constexpr int noSignal = 0;

// The static lambda runs WSAStartup on the first call only; if it failed, every later call returns
// INVALID_SOCKET without trying again.
NativeSocket newSocket()
{
    // Winsock is started once per process and left running until it ends.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started ? ::socket(AF_INET, SOCK_STREAM, 0) : INVALID_SOCKET;
}

void closeNative(NativeSocket socket)
{
    ::closesocket(socket);
}
#else
using NativeSocket = int;
const NativeSocket invalidSocket = -1;
using AddressLength = socklen_t;
// MSG_NOSIGNAL makes send fail with an error instead of raising SIGPIPE when the peer has closed;
// Windows has no such signal, so the flag is 0 there.
constexpr int noSignal = MSG_NOSIGNAL;

NativeSocket newSocket()
{
    return ::socket(AF_INET, SOCK_STREAM, 0);
}

void closeNative(NativeSocket socket)
{
    ::close(socket);
}
#endif

NativeSocket nativeOf(TestSocket::Handle handle)
{
    return static_cast<NativeSocket>(handle);
}

TestSocket::Handle handleOf(NativeSocket socket)
{
    return socket == invalidSocket ? TestSocket::Handle(-1) : static_cast<TestSocket::Handle>(socket);
}

// A socket bound to 127.0.0.1 on a port of the system's choice; the port in *port (0 on failure).
NativeSocket boundLocalSocket(int* port)
{
    *port = 0;
    const NativeSocket socket = newSocket();
    if (socket == invalidSocket)
        return socket;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // length starts at the buffer size because getsockname reads it as the space available and
    // writes back the size it used.
    AddressLength length = sizeof address;
    // sin_port was zeroed by the brace initialiser, which asks the system for a free port;
    // getsockname then reports the one it chose.
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        closeNative(socket);
        return invalidSocket;
    }
    *port = ntohs(address.sin_port);
    return socket;
}
} // namespace

QString fixturePath(const QString& name)
{
    return QStringLiteral(VANTREL_TEST_FIXTURES_DIR "/") + name;
}

int closedLocalPort()
{
    int port = 0;
    const NativeSocket socket = boundLocalSocket(&port);
    if (socket != invalidSocket)
        closeNative(socket);
    return port;
}

TestSocket::Handle TestSocket::listenLocal(int* port)
{
    const NativeSocket socket = boundLocalSocket(port);
    if (socket == invalidSocket)
        return -1;
    // If listen fails, the socket is closed and *port is set back to 0, so the caller gets neither
    // a handle nor a port.
    if (::listen(socket, 1) != 0) {
        closeNative(socket);
        *port = 0;
        return -1;
    }
    return handleOf(socket);
}

TestSocket::Handle TestSocket::acceptOne(Handle listener)
{
    return handleOf(::accept(nativeOf(listener), nullptr, nullptr));
}

qint64 TestSocket::receive(Handle socket, char* buffer, qint64 size)
{
    // size is narrowed to int for recv, so one call takes at most INT_MAX bytes.
    return qint64(::recv(nativeOf(socket), buffer, static_cast<int>(size), 0));
}

bool TestSocket::sendAll(Handle socket, const QByteArray& bytes)
{
    // send may take only part of the buffer, so the loop resends from offset done until every byte
    // is out; 0 or a negative count stops it with false. Example: 10 bytes sent as 6 then 4 gives
    // done 6, then 10, and true.
    for (qsizetype done = 0; done < bytes.size();) {
        const auto sent = ::send(nativeOf(socket), bytes.constData() + done,
                                 static_cast<int>(bytes.size() - done), noSignal);
        if (sent <= 0)
            return false;
        done += sent;
    }
    return true;
}

void TestSocket::shutdownBoth(Handle socket)
{
#ifdef _WIN32
    ::shutdown(nativeOf(socket), SD_BOTH);
#else
    ::shutdown(nativeOf(socket), SHUT_RDWR);
#endif
}

void TestSocket::close(Handle socket)
{
    // -1 marks a failed handle, so closing one does nothing.
    if (socket != -1)
        closeNative(nativeOf(socket));
}

TempProgramDirectory::TempProgramDirectory()
{
    AppPaths::setProgramDirectoryForTesting(m_dir.path());
}

TempProgramDirectory::~TempProgramDirectory()
{
    // This runs before the member m_dir is destroyed, so AppPaths stops pointing at the directory
    // before it is removed.
    AppPaths::setProgramDirectoryForTesting({});
}

QString TempProgramDirectory::dataPath(const QString& relative) const
{
    const QString data = m_dir.path() + QStringLiteral("/Data");
    // Example: "a.ini" gives "<dir>/Data/a.ini"; an empty relative gives "<dir>/Data" with no
    // trailing slash.
    return relative.isEmpty() ? data : data + QLatin1Char('/') + relative;
}
