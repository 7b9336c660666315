// Test program: the real program (the same start-up, event loop and exit as vantrel), driven into one
// situation named by its first argument, which it reports on stdout so that a test in another process
// can act at that moment (send a termination signal, check what is shown).
//
//   running             reports "running" once start-up has completed
//   question            opens the close question "是否退出本软件？" and reports "question-open" from inside
//                       the question's own event loop
//   slide               starts a page slide and reports "sliding" while it runs
//   second-copy [close] reports "notice-open" and what the second-copy notice shows; with "close", then
//                       clicks its button
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/PictureButton.h"
#include "app/Program.h"
#include "app/SplashWindow.h"
#include "ui/Animators.h"
#include "ui/MessageWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

namespace {

void report(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Calls `step` every 10 ms on the UI thread (also from inside nested event loops) until it returns true.
void everyTick(QObject* context, std::function<bool()> step)
{
    auto* timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step = std::move(step)] {
        if (step())
            timer->deleteLater();
    });
    timer->start(10);
}

template <class T> T* visibleWindow(const QString& objectName)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* match = qobject_cast<T*>(window);
            match && match->isVisible() && match->objectName() == objectName)
            return match;
    }
    return nullptr;
}

// Start-up has completed and the splash is gone: the program sits in its main event loop.
bool startedUp(const Application* program)
{
    if (!program->startupComplete())
        return false;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<SplashWindow*>(window))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const QByteArray scenario = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    const bool closeNotice = argc > 2 && QByteArray(argv[2]) == "close";

    return Program::run(argc, argv, [&](Application& application) {
        Application* program = &application;
        MainWindow* main = application.mainWindow();
        if (scenario == "running") {
            everyTick(qApp, [program] {
                if (!startedUp(program))
                    return false;
                report(QStringLiteral("running"));
                return true;
            });
        } else if (scenario == "question") {
            everyTick(qApp, [program, main] {
                if (!startedUp(program))
                    return false;
                everyTick(qApp, [] {
                    if (!visibleWindow<MessageWindow>(QStringLiteral("MessageWindow")))
                        return false;
                    report(QStringLiteral("question-open"));
                    return true;
                });
                // Clicked from the main event loop: the question then runs its own loop above it.
                QMetaObject::invokeMethod(main->findChild<PictureButton*>(QStringLiteral("图片按钮EX_关闭")),
                                          &QAbstractButton::click, Qt::QueuedConnection);
                return true;
            });
        } else if (scenario == "slide") {
            everyTick(qApp, [program, main] {
                if (!startedUp(program))
                    return false;
                main->setPageAnimationOn(true);
                main->findChild<PictureButton*>(QStringLiteral("图片按钮EX_国内比赛"))->click();
                if (pageSlideAnimator().isRunning())
                    report(QStringLiteral("sliding"));
                return true;
            });
        } else if (scenario == "second-copy") {
            everyTick(qApp, [closeNotice] {
                QMessageBox* notice = visibleWindow<QMessageBox>(QStringLiteral("友情提醒"));
                if (!notice)
                    return false;
                QStringList buttons;
                for (QAbstractButton* button : notice->buttons())
                    buttons.append(button->text());
                report(QStringLiteral("notice-open|%1|%2|%3")
                           .arg(notice->windowTitle(),
                                notice->text().replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n")),
                                buttons.join(QLatin1Char(','))));
                if (closeNotice)
                    QTimer::singleShot(100, notice, [notice] { notice->buttons().constFirst()->click(); });
                return true;
            });
        }
    });
}
