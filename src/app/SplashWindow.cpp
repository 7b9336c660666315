#include "SplashWindow.h"

#include "MainWindow.h"
#include "SettingsStore.h"
#include "UiPictures.h"
#include "UiStyle.h"
#include "WindowEffects.h"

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
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(splashWidth, splashHeight);

    logoPicture = new QLabel(this);
    logoPicture->setObjectName(QStringLiteral("图片框EX1"));
    logoPicture->setGeometry(24, 22, 72, 72);
    logoPicture->setPixmap(UiPictures::logo(72));
    logoPicture->setAccessibleName(QStringLiteral("Vantrel"));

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

    stagePicture = new QLabel(this);
    stagePicture->setObjectName(QStringLiteral("图片框EX2"));
    stagePicture->setGeometry(24, 108, 352, 24);
    stagePicture->setAccessibleName(QStringLiteral("加载进度"));

    // Centre on the primary screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

MainWindow* SplashWindow::startUp()
{
    SettingsStore::ensureDataDirectory();
    // Only "开" starts in the background; a missing value reads as "关".
    const bool backgroundStart = SettingsStore::read(SettingsStore::Setting::后台运行);
    if (!backgroundStart)
        WindowEffects::revealBlinds(this, 2, 33);
    else
        setVisible(false);
    // The main window owns itself: the exit paths destroy it.
    return new MainWindow(this, backgroundStart);
}

void SplashWindow::showStage(const QString& text)
{
    stagePicture->setPixmap(UiPictures::stagePicture(text, stagePicture->size()));
    stagePicture->setAccessibleDescription(text);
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
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.fillRect(QRect(0, 0, width(), 3), UiStyle::colour(UiStyle::accent));
}

void SplashWindow::closeEvent(QCloseEvent* event)
{
    // Only the system closes the splash this way; the program itself deletes it.
    if (!m_closing && event->spontaneous()) {
        m_closing = true;
        WindowEffects::shrinkAway(this);
    }
    event->accept();
}
