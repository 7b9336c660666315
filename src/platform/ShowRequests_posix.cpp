#include "platform/InstanceFiles_posix.h"
#include "platform/ShowRequests.h"

#include <QFile>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// A request is a connection to this socket; nothing is sent over it.
QByteArray socketPath(const QString& key)
{
    return QFile::encodeName(instanceFilePath(key, QStringLiteral(".show")));
}

// The address of `path`, or false when the path is too long for a socket address.
bool addressOf(const QByteArray& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    return true;
}

// The socket address as the socket calls take it.
sockaddr* asSocketAddress(sockaddr_un& address)
{
    return reinterpret_cast<sockaddr*>(&address);
}
} // namespace

struct ShowRequestListener::Private
{
    QByteArray path;
    int socket = -1;
    QSocketNotifier* notifier = nullptr;
};

ShowRequestListener::ShowRequestListener(const QString& key, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>())
{
    d->path = socketPath(key);
    sockaddr_un address;
    if (!addressOf(d->path, address))
        return;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    // This process holds the lock: a socket file left by a copy that was killed is stale.
    ::unlink(d->path.constData());
    if (::bind(fd, asSocketAddress(address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return;
    }
    // Only the user may ask (the runtime folder is private already; the temporary folder is not).
    ::chmod(d->path.constData(), 0600);
    d->socket = fd;
    d->notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(d->notifier, &QSocketNotifier::activated, this, [this] {
        // Every waiting request is taken; together they ask for one thing.
        bool asked = false;
        for (;;) {
            const int connection = ::accept4(d->socket, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) {
                if (errno == EINTR)
                    continue;
                break; // EAGAIN: none left
            }
            ::close(connection);
            asked = true;
        }
        if (asked)
            emit showRequested();
    });
}

ShowRequestListener::~ShowRequestListener()
{
    if (d->socket < 0)
        return;
    delete d->notifier;
    ::close(d->socket);
    ::unlink(d->path.constData());
}

bool ShowRequestListener::isListening() const
{
    return d->socket >= 0;
}

bool requestShow(const QString& key)
{
    sockaddr_un address;
    if (!addressOf(socketPath(key), address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    int result = 0;
    do {
        result = ::connect(fd, asSocketAddress(address), sizeof address);
    } while (result != 0 && errno == EINTR);
    // EAGAIN: the listener's queue is full of requests that it has yet to take, so the window comes
    // anyway. A missing file or a refused connection: nobody listens.
    const bool taken = result == 0 || errno == EAGAIN;
    ::close(fd);
    return taken;
}
