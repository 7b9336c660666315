#include "ui/TaskDialogBox.h"

#include "common/DialogAnswers.h"
#include "common/ModalWait.h"
#include "ui/UiPictures.h"
#include "ui/UiStyle.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>

namespace {

// At most maxContentChars characters of `content`, with "……" in place of the rest.
QString boundedContent(const QString& content)
{
    if (content.size() <= TaskDialog::maxContentChars)
        return content;
    qsizetype end = TaskDialog::maxContentChars;
    if (content.at(end - 1).isHighSurrogate())
        --end;
    return content.left(end) + QStringLiteral("……");
}

// Puts the content label into a scroll area in its place, sized so that the whole dialog fits the
// screen: a long text scrolls inside the dialog while the heading and the buttons stay in view. Runs
// once every other part of the box is set up, since the box lays itself out anew on some of its setters.
void makeContentScroll(QMessageBox* box, QLabel* contentLabel, const QScreen* screen)
{
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    const int index = grid ? grid->indexOf(contentLabel) : -1;
    if (index < 0 || !screen)
        return;
    int row = 0;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    grid->removeWidget(contentLabel);

    const QRect available = screen->availableGeometry();
    // Room for the heading, the buttons, the margins and the window frame around the content.
    const int maxHeight = qMax(60, qMin(480, available.height() - 240));
    const int maxWidth = qMax(200, qMin(560, available.width() - 200));
    contentLabel->setWordWrap(true);
    const int textWidth = qMin(contentLabel->sizeHint().width(), maxWidth);
    const int textHeight = contentLabel->heightForWidth(textWidth);

    auto* area = new QScrollArea(box);
    area->setObjectName(QStringLiteral("taskDialogContentArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setBackgroundRole(QPalette::Window);
    area->setWidget(contentLabel);
    const bool scrolls = textHeight > maxHeight;
    // Decided here, where the room is known: a scroll bar that came and went with the layout would
    // take the width the text was measured for.
    area->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // A text that scrolls can be scrolled from the keyboard too (Tab to it, then the arrow and page keys);
    // the OK button keeps the initial focus.
    area->setFocusPolicy(scrolls ? Qt::TabFocus : Qt::NoFocus);
    // A little room between the text and the scroll bar.
    const int gap = scrolls ? 8 : 0;
    contentLabel->setContentsMargins(contentLabel->contentsMargins() + QMargins(0, 0, gap, 0));
    area->setFixedSize(textWidth + gap + (scrolls ? area->verticalScrollBar()->sizeHint().width() : 0),
                       scrolls ? maxHeight : textHeight);
    grid->addWidget(area, row, column, rowSpan, columnSpan);
}

} // namespace

QFont TaskDialog::headingFont()
{
    return UiStyle::pixelFont(17, true);
}

int TaskDialogBox(TaskDialogKind kind, const QString& heading, const QString& content, QWidget* owner)
{
    const QString shownHeading = heading.isEmpty() ? QStringLiteral("叮叮(〃'▽'〃)") : heading;
    const QString shownContent = boundedContent(content);
    if (const std::optional<QVariant> preset = DialogAnswers::presetAnswer(
            {DialogKind::TaskDialog, shownHeading, shownContent,
             QVariant::fromValue(TaskDialog::Shown{kind, shownHeading, shownContent})}))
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
    box->setInformativeText(shownContent);
    // The heading stands out above the text, as a task dialog's main instruction does.
    if (auto* headingLabel = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        headingLabel->setFont(TaskDialog::headingFont());
    auto* contentLabel = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    if (contentLabel)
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
    if (contentLabel)
        makeContentScroll(box, contentLabel, parent ? parent->screen() : QGuiApplication::primaryScreen());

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
