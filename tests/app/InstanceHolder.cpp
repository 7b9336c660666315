// Test helper: takes the single-instance lock of the directory given as argument, reports "held" or
// "refused" on stdout, and then waits until it is killed.
#include "SingleInstance.h"
#include "SingleInstanceLock.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    SingleInstanceLock lock;
    const bool held = lock.tryAcquire(SingleInstance::instanceKey(QString::fromLocal8Bit(argv[1])));
    std::printf("%s\n", held ? "held" : "refused");
    std::fflush(stdout);
    if (!held)
        return 1;
    for (;;)
        pause();
}
