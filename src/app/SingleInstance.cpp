#include "SingleInstance.h"

#include "InstanceKey.h"
#include "SingleInstanceLock.h"

#include <QMessageBox>

namespace {
SingleInstanceLock& processLock()
{
    // Kept until the process ends; the system releases it then.
    static SingleInstanceLock lock;
    return lock;
}
} // namespace

QString SingleInstance::instanceKey(const QString& programDirectory)
{
    return instanceKeyFor(programDirectory);
}

bool SingleInstance::acquire(const QString& programDirectory)
{
    return processLock().tryAcquire(instanceKey(programDirectory));
}

void SingleInstance::showSecondCopyNotice()
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("友情提醒:"),
                    QStringLiteral("请勿在同一目录多开此程序\r\n但是可以在不同目录中多开"), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("友情提醒"));
    // Kept above the splash and windows of this copy while it winds down.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}
