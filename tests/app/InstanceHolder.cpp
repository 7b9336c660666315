// Test helper, another copy of the program as far as the single-instance rule goes.
//
//   instance_holder DIR       takes the single-instance lock of DIR and listens for requests to show the
//                             window; reports "held" (or "refused") on stdout, then "show" for every
//                             request, until it is killed
//   instance_holder ask DIR   asks the copy holding the lock of DIR to show its window; reports
//                             "delivered" or "undelivered" and ends
#include "app/SingleInstance.h"
#include "platform/ShowRequests.h"
#include "platform/SingleInstanceLock.h"

#include <QCoreApplication>
#include <cstdio>

namespace {
void report(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() == 2 && arguments[0] == QStringLiteral("ask")) {
        report(SingleInstance::askRunningCopyToShow(arguments[1]) ? "delivered" : "undelivered");
        return 0;
    }
    if (arguments.size() != 1)
        return 2;
    SingleInstanceLock lock;
    if (!lock.tryAcquire(SingleInstance::instanceKey(arguments[0]))) {
        report("refused");
        return 1;
    }
    ShowRequestListener listener(SingleInstance::instanceKey(arguments[0]));
    QObject::connect(&listener, &ShowRequestListener::showRequested, [] { report("show"); });
    report(listener.isListening() ? "held" : "held, not listening");
    return QCoreApplication::exec();
}
