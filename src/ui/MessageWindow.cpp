#include "MessageWindow.h"

#include "MaskOverlay.h"
#include "UiPictures.h"
#include "UiStyle.h"

#include <QApplication>
#include <QEventLoop>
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

std::optional<int>& presetAnswer()
{
    static std::optional<int> answer;
    return answer;
}

std::optional<MessageWindowParameters>& lastShown()
{
    static std::optional<MessageWindowParameters> parameters;
    return parameters;
}

QString normalisedLineBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString colourName(QRgb rgb)
{
    return QColor::fromRgba(rgb).name(QColor::HexRgb);
}

QString iconDescription(int icon)
{
    switch (icon) {
    case 0:
        return QStringLiteral("询问");
    case 1:
        return QStringLiteral("信息");
    case 2:
        return QStringLiteral("成功");
    case 3:
        return QStringLiteral("警告");
    case 4:
        return QStringLiteral("错误");
    default:
        return {};
    }
}

void setTextColour(QLabel* label, QRgb colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(colour));
    label->setPalette(palette);
}

QString buttonSheet(QRgb background, QRgb hover, QRgb pressed, QRgb border, QRgb text)
{
    return QStringLiteral(
               "QPushButton { background: %1; border: 1px solid %4; border-radius: 4px; color: %5; }"
               "QPushButton:hover { background: %2; }"
               "QPushButton:pressed { background: %3; }"
               "QPushButton:focus { outline: none; }")
        .arg(colourName(background), colourName(hover), colourName(pressed), colourName(border),
             colourName(text));
}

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
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);

    WindowFrame* frameControl = frame();
    frameControl->setAccessibleName(parameters.title);

    标签EX1 = new QLabel(frameControl);
    标签EX1->setObjectName(QStringLiteral("标签EX1"));
    标签EX1->setGeometry(37, 21, 330, 26);
    标签EX1->setFont(UiStyle::font(14, true)); // no smaller than the message below it
    标签EX1->setTextFormat(Qt::PlainText);

    图片框EX1 = new QLabel(frameControl);
    图片框EX1->setObjectName(QStringLiteral("图片框EX1"));
    图片框EX1->setGeometry(40, 73, 60, 60);

    标签EX2 = new QLabel(frameControl);
    标签EX2->setObjectName(QStringLiteral("标签EX2"));
    标签EX2->setFont(messageFont());
    标签EX2->setTextFormat(Qt::PlainText);
    标签EX2->setWordWrap(true);
    标签EX2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    按钮EX1 = new QPushButton(QStringLiteral("确定"), frameControl);
    按钮EX1->setObjectName(QStringLiteral("按钮EX1"));
    按钮EX1->setFont(UiStyle::font(10));
    按钮EX1->setCursor(Qt::PointingHandCursor);

    按钮EX2 = new QPushButton(QStringLiteral("取消"), frameControl);
    按钮EX2->setObjectName(QStringLiteral("按钮EX2"));
    按钮EX2->setFont(UiStyle::font(10));
    按钮EX2->setCursor(Qt::PointingHandCursor);

    图片按钮EX1 = new QPushButton(frameControl);
    图片按钮EX1->setObjectName(QStringLiteral("图片按钮EX1"));
    图片按钮EX1->setGeometry(381, 23, 25, 26);
    图片按钮EX1->setAccessibleName(QStringLiteral("关闭"));
    图片按钮EX1->setToolTip(QStringLiteral("关闭"));
    图片按钮EX1->setFlat(true);
    图片按钮EX1->setFocusPolicy(Qt::NoFocus);
    图片按钮EX1->setCursor(Qt::PointingHandCursor);
    图片按钮EX1->setIconSize(QSize(20, 20));

    connect(按钮EX1, &QPushButton::clicked, this, &MessageWindow::confirm);
    connect(按钮EX2, &QPushButton::clicked, this, &QWidget::close);
    connect(图片按钮EX1, &QPushButton::clicked, this, &QWidget::close);

    // Height rule: the message's measured height below the label's top plus 75, never below the design.
    const QString message = normalisedLineBreaks(parameters.message);
    const int textHeight = measureMessageHeight(message);
    const int windowHeight =
        qMax(designHeight, static_cast<int>(std::trunc(messageTop + double(textHeight) + 75)));
    const int labelHeight = qMax(minimumMessageHeight, textHeight);
    setFixedSize(designWidth, windowHeight);
    frameControl->setGeometry(rect()); // a hidden window reports its new size only when shown
    标签EX2->setGeometry(messageLeft, messageTop, messageWidth, labelHeight);
    const int buttonTop = windowHeight - (designHeight - 161);
    按钮EX1->setGeometry(confirmLeft, buttonTop, buttonWidth, buttonHeight);
    按钮EX2->setGeometry(cancelLeft, buttonTop, buttonWidth, buttonHeight);

    if (owner) {
        const QRect ownerRect = outerRect(owner);
        move(static_cast<int>(std::trunc(ownerRect.left() + (ownerRect.width() - designWidth) / 2.0)),
             static_cast<int>(std::trunc(ownerRect.top() + (ownerRect.height() - windowHeight) / 2.0)));
    }

    applyTheme(parameters.theme, parameters.confirmStyle);
    applyButtonLayout(parameters.buttonLayout);

    if (ownerFrame) {
        if (parameters.maskMode == 2) {
            m_mask =
                new MaskOverlay(ownerFrame, QStringLiteral("滤镜_遮罩"), parameters.maskRect,
                                QColor(0, 0, 0, 50), static_cast<int>(std::trunc(2.0 * parameters.blur)));
        } else if (parameters.maskMode == 1) {
            m_mask = new MaskOverlay(ownerFrame, QStringLiteral("图片_遮罩"), parameters.maskRect,
                                     QColor::fromRgba(parameters.maskColor), 0);
        }
    }

    const qreal ratio = owner ? owner->devicePixelRatioF() : qApp->devicePixelRatio();
    图片框EX1->setPixmap(
        UiPictures::render(UiPictures::messageIconPath(parameters.icon), QSize(60, 60), ratio));
    图片框EX1->setAccessibleName(iconDescription(parameters.icon));
    标签EX1->setText(parameters.title);
    标签EX2->setText(message);

    按钮EX1->setDefault(true);
    按钮EX1->setFocus();
}

MessageWindow::~MessageWindow()
{
    if (m_result)
        *m_result = m_confirmed ? 1 : 0;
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
    const QRect box(messageLeft, messageTop, messageWidth, std::numeric_limits<int>::max() / 4);
    return metrics
        .boundingRect(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, normalisedLineBreaks(message))
        .height();
}

void MessageWindow::setPresetAnswerForTesting(std::optional<int> answer)
{
    presetAnswer() = answer;
}

std::optional<int> MessageWindow::presetAnswerForTesting()
{
    return presetAnswer();
}

std::optional<MessageWindowParameters> MessageWindow::lastShownForTesting()
{
    return lastShown();
}

void MessageWindow::recordShown(const MessageWindowParameters& parameters)
{
    lastShown() = parameters;
}

void MessageWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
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

void MessageWindow::applyTheme(int theme, int confirmStyle)
{
    const bool dark = theme == 1;
    const QRgb textColour = dark ? 0xFFFFFFFF : UiStyle::text;
    setTextColour(标签EX1, textColour);
    setTextColour(标签EX2, textColour);

    if (dark) {
        frame()->setColors(QColor::fromRgba(UiStyle::darkWindowBackground),
                           QColor::fromRgba(UiStyle::darkBorder));
        按钮EX2->setStyleSheet(
            buttonSheet(UiStyle::darkControl, 0xFF474E58, 0xFF343941, 0xFF4A515B, 0xFFFFFFFF));
    } else {
        frame()->setColors(QColor::fromRgba(UiStyle::windowBackground), QColor::fromRgba(UiStyle::border));
        按钮EX2->setStyleSheet(buttonSheet(UiStyle::windowBackground, UiStyle::pageBackground, 0xFFE9EDF2,
                                           UiStyle::border, UiStyle::secondaryText));
    }
    图片按钮EX1->setIcon(
        QIcon(UiPictures::render(UiPictures::closePath(dark), QSize(20, 20), qApp->devicePixelRatio())));
    图片按钮EX1->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));

    switch (confirmStyle) {
    case 1:
        按钮EX1->setStyleSheet(
            buttonSheet(UiStyle::success, 0xFF3CC483, 0xFF22A065, UiStyle::success, 0xFFFFFFFF));
        break;
    case 2:
        按钮EX1->setStyleSheet(
            buttonSheet(UiStyle::danger, 0xFFF46B68, 0xFFD9403D, UiStyle::danger, 0xFFFFFFFF));
        break;
    default:
        按钮EX1->setStyleSheet(
            buttonSheet(UiStyle::accent, 0xFF5A90FE, 0xFF2C66E0, UiStyle::accent, 0xFFFFFFFF));
        break;
    }
}

void MessageWindow::applyButtonLayout(int layout)
{
    switch (layout) {
    case 1:
        按钮EX2->hide();
        break;
    case 2:
        按钮EX1->setText(QStringLiteral("是"));
        按钮EX2->setText(QStringLiteral("否"));
        break;
    case 3:
        按钮EX1->setText(QStringLiteral("我知道了"));
        按钮EX2->hide();
        break;
    case 4:
        按钮EX1->setText(QStringLiteral("朕知道了"));
        按钮EX2->hide();
        break;
    default:
        break;
    }
    按钮EX1->setAccessibleName(按钮EX1->text());
    按钮EX2->setAccessibleName(按钮EX2->text());
}

int showMessageWindow(QWidget* owner, const QString& title, int icon, const QString& message,
                      int buttonLayout, int theme, int confirmStyle, int maskMode, const QRect& maskRect,
                      QRgb maskColor, int blur)
{
    // Windows live on the user-interface thread only.
    if (!qApp || QThread::currentThread() != qApp->thread())
        return -1;
    WindowFrame* frame = MessageWindow::ownerFrame(owner);
    if (!frame)
        return -1;

    const MessageWindowParameters parameters{title,        icon,     message,  buttonLayout, theme,
                                             confirmStyle, maskMode, maskRect, maskColor,    blur};
    MessageWindow::recordShown(parameters);
    if (const std::optional<int> preset = MessageWindow::presetAnswerForTesting())
        return *preset;

    int result = -1;
    QPointer<MessageWindow> window = new MessageWindow(parameters, owner, frame, &result);
    QEventLoop loop;
    bool destroyed = false;
    QObject::connect(window.data(), &QObject::destroyed, &loop, [&] {
        destroyed = true;
        loop.quit();
    });
    window->show();
    window->raise();
    window->activateWindow();
    if (!destroyed)
        loop.exec();
    // The loop also ends when the application quits: close the window then, which counts as a cancel.
    delete window.data();
    return result;
}
