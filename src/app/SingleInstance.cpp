#include "SingleInstance.h"

#include "InstanceKey.h"
#include "ShowRequests.h"
#include "SingleInstanceLock.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace {
std::optional<int>& presetAnswer()
{
    static std::optional<int> answer;
    return answer;
}

int& noticesAsked()
{
    static int count = 0;
    return count;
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
    return instanceKeyFor(programDirectory);
}

bool SingleInstance::acquire(const QString& programDirectory)
{
    return processLock().tryAcquire(instanceKey(programDirectory));
}

ShowRequestListener* SingleInstance::listenForShowRequests(const QString& programDirectory, QObject* parent)
{
    return new ShowRequestListener(instanceKey(programDirectory), parent);
}

bool SingleInstance::askRunningCopyToShow(const QString& programDirectory)
{
    return requestShow(instanceKey(programDirectory));
}

int SingleInstance::showSecondCopyNotice()
{
    ++noticesAsked();
    if (const std::optional<int> preset = presetAnswer())
        return *preset;

    QMessageBox box(QMessageBox::Information, QStringLiteral("友情提醒:"),
                    QStringLiteral("请勿在同一目录多开此程序\r\n但是可以在不同目录中多开"), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("友情提醒"));
    QAbstractButton* okButton = box.button(QMessageBox::Ok);
    okButton->setText(QStringLiteral("确定"));
    okButton->setAccessibleName(QStringLiteral("确定"));
    // Kept above the splash and windows of this copy while it winds down.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
    return 1;
}

void SingleInstance::setPresetAnswerForTesting(std::optional<int> answer)
{
    presetAnswer() = answer;
}

int SingleInstance::noticesAskedForTesting()
{
    return noticesAsked();
}

void SingleInstance::resetNoticesAskedForTesting()
{
    noticesAsked() = 0;
}
