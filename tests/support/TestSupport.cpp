#include "TestSupport.h"

#include "AppPaths.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

QString fixturePath(const QString& name)
{
    return QStringLiteral(VANTREL_TEST_FIXTURES_DIR "/") + name;
}

int closedLocalPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

TempProgramDirectory::TempProgramDirectory()
{
    AppPaths::setProgramDirectoryForTesting(m_dir.path());
}

TempProgramDirectory::~TempProgramDirectory()
{
    AppPaths::setProgramDirectoryForTesting({});
}

QString TempProgramDirectory::dataPath(const QString& relative) const
{
    const QString data = m_dir.path() + QStringLiteral("/Data");
    return relative.isEmpty() ? data : data + u'/' + relative;
}
