// Photographs the settings page for the documentation: the page as it opens, the push panel in use, and the
// menu of a time's lead times. Run
// it on a real X display with a window manager (tests/desktop/run-on-desktop.sh): it grabs the screen, so the
// page looks as a user sees it. Usage: settings_screenshot [output folder]
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/PictureButton.h"
#include "core/config/SettingsStore.h"
#include "settings/SettingsPage.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestSupport.h"
#include "ui/SwitchButton.h"
#include "ui/UiStyle.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    UiStyle::applyApplicationLook();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);

    TempProgramDirectory programDirectory;
    TestHttpServer server;
    SettingsStore::ensureDataDirectory();
    SettingsStore::writeText(SettingsStore::Section::软件设置, SettingsStore::Key::FeedBaseUrl,
                             server.serveSampleCalendars());
    SettingsStore::writeText(SettingsStore::Section::软件设置, SettingsStore::Key::UpdateUrl,
                             server.serveCurrentUpdateDocument());
    // Some switches on, so both states show.
    SettingsStore::writeFlag(SettingsStore::Section::常规设置, SettingsStore::Key::内存优化, true);
    SettingsStore::writeFlag(SettingsStore::Section::常规设置, SettingsStore::Key::切换动画, false);

    Application program(Application::Options{.showSplash = false});
    program.start();
    MainWindow* window = program.mainWindow();
    while (!program.startupComplete())
        QTest::qWait(50);
    window->findChild<PictureButton*>(QStringLiteral("图片按钮EX_功能设置"))->click();
    const auto photograph = [&](const QString& fileName) {
        QTest::qWait(400);
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, window->x(), window->y(),
                                                                          window->width(), window->height());
        const QString path = QDir(folder).filePath(fileName);
        std::printf("%s %s\n", shot.save(path) ? "wrote" : "could not write", qPrintable(path));
    };
    photograph(QStringLiteral("settings-page.png"));

    // The push panel in use: an endpoint typed in, the registration reminders on (its toast gone).
    auto* endpointEdit = window->findChild<QLineEdit*>(QStringLiteral("编辑框EX_接口"));
    endpointEdit->setText(QStringLiteral("https://push.example.com/send/SCT1234567890abcdef"));
    window->findChild<SwitchButton*>(QStringLiteral("滑动按钮EX_报名通知"))->click();
    QTest::qWait(1500);
    endpointEdit->setFocus();
    endpointEdit->end(false);
    photograph(QStringLiteral("settings-push-panel.png"));

    // The lead times of the competition start, their menu open.
    window->findChild<QPushButton*>(QStringLiteral("按钮EX_提前提醒_比赛开始"))->click();
    photograph(QStringLiteral("settings-lead-times.png"));
    program.stop();
    return 0;
}
