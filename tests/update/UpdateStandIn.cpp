// A stand-in for the program being updated. It records every start in started.log beside itself and
// prints its version. With --hold it takes the single-instance lock of its directory and waits until
// it is killed, like a running program. The broken variant ends with an error at once.
#include "common/InstanceKey.h"
#include "platform/SingleInstanceLock.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString dir = QCoreApplication::applicationDirPath();
    QFile log(dir + QStringLiteral("/started.log"));
    if (log.open(QIODevice::Append))
        log.write(STANDIN_VERSION "\n");
    log.close();
    std::printf("%s\n", STANDIN_VERSION);
    std::fflush(stdout);
#ifdef STANDIN_BROKEN
    return 3;
#endif
    if (argc > 1 && std::strcmp(argv[1], "--hold") == 0) {
        SingleInstanceLock lock;
        if (!lock.tryAcquire(instanceKeyFor(dir)))
            return 1;
        std::printf("held\n");
        std::fflush(stdout);
        for (;;)
            pause();
    }
    return 0;
}
