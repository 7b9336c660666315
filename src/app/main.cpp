#include "app/Program.h"

#include <QByteArray>
#include <QtGlobal>

int main(int argc, char* argv[])
{
    // On X11, every repaint put through shared memory comes back as a completion event that wakes the
    // program twice more; the work-time label repaints each second, so an idle shown window would wake
    // three times a second instead of once. The window is small enough to send its pixels directly.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", QByteArrayLiteral("1"));
    return Program::run(argc, argv);
}
