#include "TaskDialogBox.h"

#include "DialogAnswers.h"
#include "ModalWait.h"
#include "UiPictures.h"
#include "UiStyle.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QThread>

QFont TaskDialog::headingFont()
{
    return UiStyle::pixelFont(17, true);
}

int TaskDialogBox(TaskDialogKind kind, const QString& heading, const QString& content, QWidget* owner)
{
    const QString shownHeading = heading.isEmpty() ? QStringLiteral("叮叮(〃'▽'〃)") : heading;
    if (const std::optional<QVariant> preset = DialogAnswers::presetAnswer(
            {DialogKind::TaskDialog, shownHeading, content,
             QVariant::fromValue(TaskDialog::Shown{kind, shownHeading, content})}))
        return preset->toInt();

    // Dialogs need the widget application and its thread.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) ||
        QThread::currentThread() != qApp->thread())
        return -1;

    // The program is on its way out: no dialog opens any more.
    if (ModalWait::ended())
        return -1;
    QWidget* parent = owner ? owner->window() : nullptr;
    QPointer<QMessageBox> box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("TaskDialogBox"));
    box->setAttribute(Qt::WA_QuitOnClose, false);
    // A question with no window of the program in sight to sit on (at start-up, under the splash, which
    // stays on top) would be hidden behind the splash: it stays on top itself.
    if (!parent || !parent->isVisible())
        box->setWindowFlag(Qt::WindowStaysOnTopHint);
    box->setWindowTitle(QStringLiteral("Vantrel"));
    box->setTextFormat(Qt::PlainText);
    box->setText(shownHeading);
    box->setInformativeText(content);
    // The heading stands out above the text, as a task dialog's main instruction does.
    if (auto* headingLabel = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        headingLabel->setFont(TaskDialog::headingFont());
    if (auto* contentLabel = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        contentLabel->setFont(UiStyle::bodyFont());

    const qreal ratio = parent ? parent->devicePixelRatioF() : qApp->devicePixelRatio();
    switch (kind) {
    case TaskDialogKind::Success:
        box->setIconPixmap(UiPictures::render(UiPictures::successPath(), QSize(48, 48), ratio));
        box->setStandardButtons(QMessageBox::Ok);
        break;
    case TaskDialogKind::Error:
        box->setIconPixmap(UiPictures::render(UiPictures::errorPath(), QSize(48, 48), ratio));
        box->setStandardButtons(QMessageBox::Ok);
        break;
    case TaskDialogKind::Question:
        box->setIconPixmap(UiPictures::render(UiPictures::informationPath(), QSize(48, 48), ratio));
        box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box->setEscapeButton(QMessageBox::Cancel);
        break;
    }
    box->setDefaultButton(QMessageBox::Ok);
    box->button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box->button(QMessageBox::Ok)->setAccessibleName(QStringLiteral("确定"));
    if (QAbstractButton* cancelButton = box->button(QMessageBox::Cancel)) {
        cancelButton->setText(QStringLiteral("取消"));
        cancelButton->setAccessibleName(QStringLiteral("取消"));
    }

    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    const bool answered = waitForSignal(box.data(), &QDialog::finished);
    // The owner may have been destroyed while the dialog was open, and the dialog with it; or the program
    // is ending: no answer then.
    if (!box)
        return -1;
    if (!answered) {
        delete box.data();
        return -1;
    }
    const QAbstractButton* clicked = box->clickedButton();
    int result = -1;
    if (clicked && clicked == box->button(QMessageBox::Ok))
        result = TaskDialog::ok;
    else if (kind == TaskDialogKind::Question || (clicked && clicked == box->button(QMessageBox::Cancel)))
        result = TaskDialog::cancel;
    else
        result = TaskDialog::ok; // an OK-only dialog closed another way still ends with its one button
    delete box.data();
    return result;
}
