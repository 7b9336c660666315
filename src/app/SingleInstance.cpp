/*
 * Puts the platform lock and the show-request channel behind one key derived from the program
 * directory, and shows the notice a second copy gives before it ends.
 */
#include "app/SingleInstance.h"

#include "common/DialogAnswers.h"
#include "common/InstanceKey.h"
#include "common/ModalWait.h"
#include "platform/ShowRequests.h"
#include "platform/SingleInstanceLock.h"

#include <QAbstractButton>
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
    // All callers share the one static lock, so once acquire succeeds the lock is held until the
    // process ends.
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
    const QString title = QStringLiteral("友情提醒:");
    const QString text = QStringLiteral("请勿在同一目录多开此程序\r\n但是可以在不同目录中多开");
    // When a preset answer exists for this dialog kind, title and text, it is returned as an int
    // and no box is built.
    if (const std::optional<QVariant> preset =
            DialogAnswers::presetAnswer({DialogKind::SecondCopyNotice, title, text, {}}))
        return preset->toInt();

    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("友情提醒"));
    QAbstractButton* okButton = box.button(QMessageBox::Ok);
    okButton->setText(QStringLiteral("确定"));
    okButton->setAccessibleName(QStringLiteral("确定"));
    // Kept above the splash and windows of this copy while it winds down.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setWindowModality(Qt::ApplicationModal);
    // show() returns at once, so waitForSignal holds this call until the box emits finished.
    box.show();
    waitForSignal(&box, &QDialog::finished);
    return 1;
}
