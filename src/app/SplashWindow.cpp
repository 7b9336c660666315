#include "SplashWindow.h"

#include "MainWindow.h"
#include "Pictures.h"
#include "SettingsStore.h"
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

    图片框EX1 = new QLabel(this);
    图片框EX1->setObjectName(QStringLiteral("图片框EX1"));
    图片框EX1->setGeometry(24, 22, 72, 72);
    图片框EX1->setPixmap(Pictures::logo(72));
    图片框EX1->setAccessibleName(QStringLiteral("Vantrel"));

    auto* title = new QLabel(QStringLiteral("Vantrel"), this);
    title->setObjectName(QStringLiteral("标签EX_标题"));
    title->setGeometry(112, 26, 260, 36);
    title->setFont(UiStyle::pixelFont(26, true));
    title->setStyleSheet(QStringLiteral("color: #242424;"));
    auto* subtitle = new QLabel(QStringLiteral("CTF 赛事日历 · 我的赛事 · 微信推送"), this);
    subtitle->setObjectName(QStringLiteral("标签EX_副标题"));
    subtitle->setGeometry(113, 64, 270, 22);
    subtitle->setFont(UiStyle::bodyFont());
    subtitle->setStyleSheet(QStringLiteral("color: #7A828E;"));

    图片框EX2 = new QLabel(this);
    图片框EX2->setObjectName(QStringLiteral("图片框EX2"));
    图片框EX2->setGeometry(24, 108, 352, 24);
    图片框EX2->setAccessibleName(QStringLiteral("加载进度"));

    // Centre on the primary screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

MainWindow* SplashWindow::startUp()
{
    SettingsStore::ensureDataDirectory();
    // The comparison is exact: only "开" starts in the background.
    const bool backgroundStart =
        SettingsStore::readText(SettingsStore::Section::常规设置, SettingsStore::Key::后台运行,
                                SettingsStore::FlagOff) == SettingsStore::FlagOn;
    if (!backgroundStart)
        WindowEffects::revealBlinds(this, 2, 33);
    else
        setVisible(false);
    // The main window owns itself: the exit paths destroy it.
    return new MainWindow(this, backgroundStart);
}

void SplashWindow::showStage(const QString& text)
{
    图片框EX2->setPixmap(Pictures::stagePicture(text, 图片框EX2->size()));
    图片框EX2->setAccessibleDescription(text);
}

void SplashWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    background.setColorAt(1, QColor(0xF1, 0xF5, 0xFE));
    painter.fillRect(rect(), background);
    painter.setPen(QColor(0xE3, 0xE6, 0xEA));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.fillRect(QRect(0, 0, width(), 3), QColor(0x3A, 0x7A, 0xFE));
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
