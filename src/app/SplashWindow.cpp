/*
 * Builds the fixed 400×145 frameless, always-on-top splash: the logo, a title, a subtitle, and a
 * stage label whose picture showStage replaces. The splash paints its own gradient background and
 * border. A system close becomes a collapse animation followed by a real close, and
 * delete-on-close then destroys the window.
 */
#include "app/SplashWindow.h"

#include "app/WindowEffects.h"
#include "ui/UiPictures.h"
#include "ui/UiStyle.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace {
constexpr int splashWidth = 400;
constexpr int splashHeight = 145;
} // namespace

SplashWindow::SplashWindow() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SplashWindow"));
    setWindowTitle(QStringLiteral("Vantrel"));
    // Any accepted close deletes this window, so any pointer kept to it must be guarded.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(splashWidth, splashHeight);

    m_logoPicture = new QLabel(this);
    m_logoPicture->setObjectName(QStringLiteral("图片框EX1"));
    m_logoPicture->setGeometry(24, 22, 72, 72);
    m_logoPicture->setPixmap(UiPictures::logo(72));
    m_logoPicture->setAccessibleName(QStringLiteral("Vantrel"));

    auto* title = new QLabel(QStringLiteral("Vantrel"), this);
    title->setObjectName(QStringLiteral("标签EX_标题"));
    title->setGeometry(112, 26, 260, 36);
    title->setFont(UiStyle::pixelFont(26, true));
    UiStyle::setTextColour(title, UiStyle::text);
    auto* subtitle = new QLabel(QStringLiteral("CTF 赛事日历 · 我的赛事 · 微信推送"), this);
    subtitle->setObjectName(QStringLiteral("标签EX_副标题"));
    subtitle->setGeometry(113, 64, 270, 22);
    subtitle->setFont(UiStyle::bodyFont());
    UiStyle::setTextColour(subtitle, UiStyle::mutedText);

    m_stagePicture = new QLabel(this);
    m_stagePicture->setObjectName(QStringLiteral("图片框EX2"));
    m_stagePicture->setGeometry(24, 108, 352, 24);
    m_stagePicture->setAccessibleName(QStringLiteral("加载进度"));

    // Centre on the primary screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void SplashWindow::showStage(const QString& text)
{
    // Rendered at the label's own size, 352×24, so the picture fills the label exactly.
    m_stagePicture->setPixmap(UiPictures::stagePicture(text, m_stagePicture->size()));
    m_stagePicture->setAccessibleDescription(text);
}

void SplashWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, UiStyle::colour(UiStyle::windowBackground));
    background.setColorAt(1, UiStyle::colour(UiStyle::splashGradientEnd));
    painter.fillRect(rect(), background);
    painter.setPen(UiStyle::colour(UiStyle::border));
    // The rectangle is shrunk by one pixel on the right and bottom so the 1-pixel pen stays inside
    // the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // A 3-pixel accent bar across the top, painted over the border's top line.
    painter.fillRect(QRect(0, 0, width(), 3), UiStyle::colour(UiStyle::accent));
}

void SplashWindow::closeEvent(QCloseEvent* event)
{
    // The system asks the splash to close: it collapses first, then closes for good.
    if (event->spontaneous()) {
        event->ignore();
        // A repeated system close during the collapse starts no second animation.
        if (!m_closing) {
            m_closing = WindowAnimation::shrinkAway(this);
            // The close triggered by finished is not spontaneous, so it reaches the accept below
            // and the window is deleted.
            connect(m_closing, &WindowAnimation::finished, this, &QWidget::close);
        }
        return;
    }
    event->accept();
}
