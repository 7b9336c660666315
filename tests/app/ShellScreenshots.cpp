// Renders the shell for the documentation: the splash half revealed, the main window on its home page
// and its about page, a toast over it and the exit question. Run it on a real X display (for example
// under xvfb-run): it photographs the screen, so window shapes, toasts and masks look as a user sees
// them.
// Usage: ShellScreenshots [output folder]

#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/PictureButton.h"
#include "app/SplashWindow.h"
#include "app/WindowEffects.h"
#include "core/config/SettingsStore.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestSupport.h"
#include "ui/Toast.h"
#include "ui/UiStyle.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {
void photograph(const QString& folder, const QString& name, const QRect& area)
{
    QCoreApplication::processEvents();
    QTest::qWait(150);
    const QPixmap shot =
        QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    const QString path = QDir(folder).filePath(name);
    std::printf("%s %s\n", shot.save(path) ? "wrote" : "could not write", qPrintable(path));
}

QRect around(const QWidget* window, int margin)
{
    return window->frameGeometry().adjusted(-margin, -margin, margin, margin);
}
} // namespace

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

    // The splash at frame 8 of its 17 blinds frames.
    auto* splash = new SplashWindow;
    splash->showStage(QStringLiteral("国内CTF比赛数据加载中..."));
    splash->setMask(WindowAnimation::blindsRegion(splash->width(), 33, 8));
    splash->show();
    photograph(folder, QStringLiteral("splash-reveal.png"), around(splash, 12));
    delete splash;

    Application program(Application::Options{.showSplash = false});
    program.start();
    MainWindow* window = program.mainWindow();
    while (!program.startupComplete())
        QTest::qWait(50);
    photograph(folder, QStringLiteral("main-home.png"), around(window, 0));
    window->switchPage(MainWindow::AboutPageIndex);
    QTest::qWait(800); // the page slides in
    photograph(folder, QStringLiteral("about-page.png"), around(window, 0));
    window->switchPage(MainWindow::HomePageIndex);
    QTest::qWait(800);

    QTimer::singleShot(450, &app,
                       [&] { photograph(folder, QStringLiteral("toast.png"), around(window, 0)); });
    showSuccessToast(window, QStringLiteral("刷新成功！"));
    QTest::qWait(400);

    QTimer::singleShot(600, &app, [&] {
        photograph(folder, QStringLiteral("exit-question.png"), around(window, 0));
        // Answer "取消": the program would go on in the tray.
        if (QWidget* question = QApplication::activeModalWidget()) {
            question->close();
        } else {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->objectName() == QLatin1String("MessageWindow"))
                    top->close();
            }
        }
    });
    QTest::mouseClick(window->findChild<QAbstractButton*>(QStringLiteral("图片按钮EX_关闭")), Qt::LeftButton);
    program.stop();
    return 0;
}
