#include "SingleInstance.h"

#include "SingleInstanceLock.h"

#include <QCryptographicHash>
#include <QMessageBox>

namespace {
QString md5Hex(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

SingleInstanceLock& processLock()
{
    // Kept until the process ends; the system releases it then.
    static SingleInstanceLock lock;
    return lock;
}
} // namespace

QString SingleInstance::instanceKey(const QString& programDirectory)
{
    QString key = md5Hex(QStringLiteral("Vantrel") + programDirectory);
    if (key.isEmpty())
        key = md5Hex(QStringLiteral("qexwb，nnji，iq"));
    return key;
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
