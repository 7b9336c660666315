/*
 * A modal message box with a title, an icon, a wrapped message and one or two buttons, laid out on
 * a fixed-width design whose height grows with the message. showMessageWindow() checks the thread
 * and the owner's frame and returns a preset answer from DialogAnswers when one applies. Otherwise
 * it creates the window, which lays a MaskOverlay over the owner's frame, and waits until the
 * window is destroyed. The answer travels through the result pointer: the destructor writes 1 when
 * confirm() ran and 0 otherwise, and deletes the mask. Enter or Return confirms; Escape, Cancel
 * and the close button all answer 0.
 */
#include "ui/MessageWindow.h"

#include "common/DialogAnswers.h"
#include "common/ModalWait.h"
#include "ui/MaskOverlay.h"
#include "ui/UiPictures.h"
#include "ui/UiStyle.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <cmath>
#include <limits>

namespace {

constexpr int buttonWidth = 75;
constexpr int buttonHeight = 32;
constexpr int confirmLeft = 323;
constexpr int cancelLeft = 239;

// Both "\r\n" and a lone "\r" become "\n", so the measurement and the label see the same lines.
QString normalisedLineBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Gives the icon picture a spoken name, because otherwise its meaning is carried only by the
// picture.
QString iconDescription(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Question:
        return QStringLiteral("询问");
    case MessageIcon::Information:
        return QStringLiteral("信息");
    case MessageIcon::Success:
        return QStringLiteral("成功");
    case MessageIcon::Warning:
        return QStringLiteral("警告");
    case MessageIcon::Error:
        return QStringLiteral("错误");
    }
    return {};
}

// A top-level owner's frameGeometry includes the system frame. A child widget has its screen
// position and size taken instead, so centring works on either kind of owner.
QRect outerRect(const QWidget* widget)
{
    return widget->isWindow() ? widget->frameGeometry()
                              : QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

} // namespace

MessageWindow::MessageWindow(const MessageWindowParameters& parameters, QWidget* owner,
                             WindowFrame* ownerFrame, int* result)
    : FramelessWindow(owner ? owner->window() : nullptr, QStringLiteral("窗口EX1"), Qt::Dialog),
      m_result(result)
{
    setObjectName(QStringLiteral("MessageWindow"));
    setWindowTitle(parameters.title);
    setWindowModality(Qt::WindowModal);
    // close() destroys the window; that destruction ends the wait in showMessageWindow() and runs
    // the destructor that writes the result.
    setAttribute(Qt::WA_DeleteOnClose);
    // Closing a message window never quits the application, even when it is the last window shown.
    setAttribute(Qt::WA_QuitOnClose, false);

    WindowFrame* frameControl = frame();
    frameControl->setAccessibleName(parameters.title);

    m_titleLabel = new QLabel(frameControl);
    m_titleLabel->setObjectName(QStringLiteral("标签EX1"));
    m_titleLabel->setGeometry(37, 21, 330, 26);
    m_titleLabel->setFont(UiStyle::font(14, true)); // no smaller than the message below it
    // Plain text, so a title containing markup shows exactly as typed.
    m_titleLabel->setTextFormat(Qt::PlainText);

    m_iconPicture = new QLabel(frameControl);
    m_iconPicture->setObjectName(QStringLiteral("图片框EX1"));
    m_iconPicture->setGeometry(40, 73, 60, 60);

    m_messageLabel = new QLabel(frameControl);
    m_messageLabel->setObjectName(QStringLiteral("标签EX2"));
    m_messageLabel->setFont(messageFont());
    m_messageLabel->setTextFormat(Qt::PlainText);
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_confirmButton = new QPushButton(QStringLiteral("确定"), frameControl);
    m_confirmButton->setObjectName(QStringLiteral("按钮EX1"));
    m_confirmButton->setFont(UiStyle::font(10));
    m_confirmButton->setCursor(Qt::PointingHandCursor);

    m_cancelButton = new QPushButton(QStringLiteral("取消"), frameControl);
    m_cancelButton->setObjectName(QStringLiteral("按钮EX2"));
    m_cancelButton->setFont(UiStyle::font(10));
    m_cancelButton->setCursor(Qt::PointingHandCursor);

    m_closeButton = new QPushButton(frameControl);
    m_closeButton->setObjectName(QStringLiteral("图片按钮EX1"));
    m_closeButton->setGeometry(381, 23, 25, 26);
    m_closeButton->setAccessibleName(QStringLiteral("关闭"));
    m_closeButton->setToolTip(QStringLiteral("关闭"));
    m_closeButton->setFlat(true);
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setCursor(Qt::PointingHandCursor);
    m_closeButton->setIconSize(QSize(20, 20));

    // Cancel and the close button only close without setting m_confirmed, so both answer 0.
    connect(m_confirmButton, &QPushButton::clicked, this, &MessageWindow::confirm);
    connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);

    // Height rule: the message's measured height below the label's top plus 75, never below the design.
    const QString message = normalisedLineBreaks(parameters.message);
    // The window is designHeight tall until messageTop + textHeight + 75 exceeds it; after that,
    // every further pixel of message height adds one pixel to the window.
    const int textHeight = measureMessageHeight(message);
    const int windowHeight =
        qMax(designHeight, static_cast<int>(std::trunc(messageTop + double(textHeight) + 75)));
    // The label never shrinks below minimumMessageHeight, so a one-line message still keeps its
    // place.
    const int labelHeight = qMax(minimumMessageHeight, textHeight);
    setFixedSize(designWidth, windowHeight);
    frameControl->setGeometry(rect()); // a hidden window reports its new size only when shown
    m_messageLabel->setGeometry(messageLeft, messageTop, messageWidth, labelHeight);
    // The buttons keep their design distance from the bottom. At designHeight their top is 161; a
    // window 40 px taller puts it at 201.
    const int buttonTop = windowHeight - (designHeight - 161);
    m_confirmButton->setGeometry(confirmLeft, buttonTop, buttonWidth, buttonHeight);
    m_cancelButton->setGeometry(cancelLeft, buttonTop, buttonWidth, buttonHeight);

    // Centres the window on its owner. Half pixels are cut toward zero by trunc, on both axes.
    if (owner) {
        const QRect ownerRect = outerRect(owner);
        move(static_cast<int>(std::trunc(ownerRect.left() + (ownerRect.width() - designWidth) / 2.0)),
             static_cast<int>(std::trunc(ownerRect.top() + (ownerRect.height() - windowHeight) / 2.0)));
    }

    applyTheme(parameters.theme, parameters.confirmStyle);
    applyButtonLayout(parameters.buttons);

    if (ownerFrame) {
        switch (parameters.maskMode) {
        // The blur amount is twice parameters.blur, cut toward zero, so a blur of 2.5 gives 5.
        case MaskMode::BlurFilter:
            // The filter dims with its own tint; the mask colour is the colour layer's.
            m_mask = new MaskOverlay(ownerFrame, QStringLiteral("滤镜_遮罩"), parameters.maskRect,
                                     UiStyle::colour(UiStyle::maskTint),
                                     static_cast<int>(std::trunc(2.0 * parameters.blur)));
            break;
        case MaskMode::ColourLayer:
            m_mask = new MaskOverlay(ownerFrame, QStringLiteral("图片_遮罩"), parameters.maskRect,
                                     UiStyle::colour(parameters.maskColour), 0);
            break;
        case MaskMode::None:
            break;
        }
    }

    // The icon is rendered at the owner's pixel ratio, so it matches the screen the owner is on.
    const qreal ratio = owner ? owner->devicePixelRatioF() : qApp->devicePixelRatio();
    m_iconPicture->setPixmap(
        UiPictures::render(UiPictures::messageIconPath(parameters.icon), QSize(60, 60), ratio));
    m_iconPicture->setAccessibleName(iconDescription(parameters.icon));
    m_titleLabel->setText(parameters.title);
    m_messageLabel->setText(message);

    // As the default button with focus, Confirm is the one Space presses when the window opens.
    m_confirmButton->setDefault(true);
    m_confirmButton->setFocus();
}

MessageWindow::~MessageWindow()
{
    // The result is written here, so it is written however the window goes: confirm, Cancel,
    // Escape, the close button, or deletion after the wait.
    if (m_result)
        *m_result = m_confirmed ? 1 : 0;
    // The mask is held by a QPointer, so it is null once the frame has already destroyed it, and
    // deleting null does nothing.
    delete m_mask.data();
}

MaskOverlay* MessageWindow::mask() const
{
    return m_mask.data();
}

WindowFrame* MessageWindow::ownerFrame(QWidget* owner)
{
    if (!owner)
        return nullptr;
    // Only direct children are searched. No frame, or more than one, gives null, and
    // showMessageWindow() then returns -1.
    const QList<WindowFrame*> frames = owner->findChildren<WindowFrame*>(Qt::FindDirectChildrenOnly);
    return frames.size() == 1 ? frames.constFirst() : nullptr;
}

QFont MessageWindow::messageFont()
{
    return UiStyle::font(14);
}

int MessageWindow::measureMessageHeight(const QString& message)
{
    const QFontMetrics metrics(messageFont());
    // The box is tall enough that the text is never cut. A quarter of the int maximum leaves room
    // for adding it to the top without overflow.
    const QRect box(messageLeft, messageTop, messageWidth, std::numeric_limits<int>::max() / 4);
    return metrics
        .boundingRect(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, normalisedLineBreaks(message))
        .height();
}

void MessageWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    // Return and Enter both confirm, and Escape cancels. Every other key goes on to
    // FramelessWindow.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        confirm();
        return;
    case Qt::Key_Escape:
        event->accept();
        close();
        return;
    default:
        FramelessWindow::keyPressEvent(event);
    }
}

void MessageWindow::confirm()
{
    m_confirmed = true;
    close();
}

void MessageWindow::applyTheme(MessageTheme theme, ConfirmButtonStyle confirmStyle)
{
    // The text colour and the Cancel button follow the theme, while the Confirm button's colours
    // come from confirmStyle alone, whichever theme is chosen.
    const bool dark = theme == MessageTheme::Dark;
    const QRgb textColour = dark ? UiStyle::textOnColour : UiStyle::text;
    UiStyle::setTextColour(m_titleLabel, textColour);
    UiStyle::setTextColour(m_messageLabel, textColour);

    if (dark) {
        frame()->setColors(UiStyle::colour(UiStyle::darkWindowBackground),
                           UiStyle::colour(UiStyle::darkBorder));
        m_cancelButton->setStyleSheet(UiStyle::buttonStyleSheet(
            UiStyle::darkControl, UiStyle::darkControlHover, UiStyle::darkControlPressed,
            UiStyle::darkControlBorder, UiStyle::textOnColour));
    } else {
        frame()->setColors(UiStyle::colour(UiStyle::windowBackground), UiStyle::colour(UiStyle::border));
        m_cancelButton->setStyleSheet(
            UiStyle::buttonStyleSheet(UiStyle::windowBackground, UiStyle::pageBackground,
                                      UiStyle::pressedBackground, UiStyle::border, UiStyle::secondaryText));
    }
    m_closeButton->setIcon(
        QIcon(UiPictures::render(UiPictures::closePath(dark), QSize(20, 20), qApp->devicePixelRatio())));
    m_closeButton->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));

    switch (confirmStyle) {
    case ConfirmButtonStyle::Success:
        m_confirmButton->setStyleSheet(UiStyle::buttonStyleSheet(UiStyle::success, UiStyle::successHover,
                                                                 UiStyle::successPressed, UiStyle::success,
                                                                 UiStyle::textOnColour));
        break;
    case ConfirmButtonStyle::Danger:
        m_confirmButton->setStyleSheet(UiStyle::buttonStyleSheet(UiStyle::danger, UiStyle::dangerHover,
                                                                 UiStyle::dangerPressed, UiStyle::danger,
                                                                 UiStyle::textOnColour));
        break;
    case ConfirmButtonStyle::Accent:
        m_confirmButton->setStyleSheet(UiStyle::buttonStyleSheet(UiStyle::accent, UiStyle::accentLight,
                                                                 UiStyle::accentDeep, UiStyle::accent,
                                                                 UiStyle::textOnColour));
        break;
    }
}

void MessageWindow::applyButtonLayout(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Confirm:
        m_cancelButton->hide();
        break;
    case MessageButtons::YesNo:
        m_confirmButton->setText(QStringLiteral("是"));
        m_cancelButton->setText(QStringLiteral("否"));
        break;
    case MessageButtons::GotIt:
        m_confirmButton->setText(QStringLiteral("我知道了"));
        m_cancelButton->hide();
        break;
    case MessageButtons::ImperialGotIt:
        m_confirmButton->setText(QStringLiteral("朕知道了"));
        m_cancelButton->hide();
        break;
    case MessageButtons::ConfirmCancel:
        break;
    }
    // The accessible names are copied after the texts are set, so they speak the words actually
    // shown.
    m_confirmButton->setAccessibleName(m_confirmButton->text());
    m_cancelButton->setAccessibleName(m_cancelButton->text());
}

// Returns 1 when confirmed and 0 when cancelled, closed or during shutdown. It returns -1 off the
// user-interface thread or when the owner has no single frame, and otherwise the preset's number.
int showMessageWindow(QWidget* owner, const MessageWindowParameters& parameters)
{
    // Windows live on the user-interface thread only.
    if (!qApp || QThread::currentThread() != qApp->thread())
        return -1;
    WindowFrame* frame = MessageWindow::ownerFrame(owner);
    if (!frame)
        return -1;

    // A preset answer returns at once, and no window is shown.
    if (const std::optional<QVariant> preset =
            DialogAnswers::presetAnswer({DialogKind::MessageWindow, parameters.title, parameters.message,
                                         QVariant::fromValue(parameters)}))
        return preset->toInt();

    // The program is on its way out: no question opens any more.
    if (ModalWait::ended())
        return 0;
    int result = -1;
    // The QPointer becomes null when the window deletes itself on close, so the later delete does
    // nothing in that case.
    QPointer<MessageWindow> window = new MessageWindow(parameters, owner, frame, &result);
    window->show();
    window->raise();
    window->activateWindow();
    // Blocks in a nested wait until the window is destroyed, while events go on being handled.
    waitForSignal(window.data(), &QObject::destroyed);
    // The wait also ends when the application quits: close the window then, which counts as a cancel.
    delete window.data();
    // The destructor has run by now, so result is 0 or 1.
    return result;
}
