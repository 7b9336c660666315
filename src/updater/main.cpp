// The updater: started without arguments from the program directory by the program, which ends
// right after. See UpdateRun for what it does.
//   --unattended         no windows: the outcome goes to the log, standard error and the exit code
//   --step-pause-ms=N    (tests) a pause before every step of the file replacement
#include "common/AppPaths.h"
#include "common/DialogAnswers.h"
#include "common/InstanceKey.h"
#include "common/ModalWait.h"
#include "common/UiThread.h"
#include "common/Worker.h"
#include "platform/SingleInstanceLock.h"
#include "updater/Installer.h"
#include "updater/ProgramLauncher.h"
#include "updater/ProgressWindow.h"
#include "updater/UpdateLog.h"
#include "updater/UpdateRun.h"
#include "updater/UpdaterPaths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace {
int exitCodeOf(UpdateRun::Outcome outcome)
{
    switch (outcome) {
    case UpdateRun::Outcome::Updated:
        return 0;
    case UpdateRun::Outcome::UpToDate:
        return 10;
    case UpdateRun::Outcome::Failed:
        return 1;
    case UpdateRun::Outcome::Cancelled:
        return 2;
    case UpdateRun::Outcome::ProgramStillRunning:
        return 3;
    }
    return 1;
}

// Back to where the user was: the program runs again, unless a copy of it already does (the updater
// was started by hand while it ran).
void startOldProgram(const UpdateRun& run, const QString& dir)
{
    if (!run.shouldStartOldProgram())
        return;
    SingleInstanceLock probe;
    if (!probe.tryAcquire(instanceKeyFor(dir)))
        return;
    probe.release();
    ProgramLauncher::start(dir + QLatin1Char('/') + UpdaterPaths::mainProgram, dir);
}

int runUnattended(int argc, char** argv, int stepPauseMs)
{
    QCoreApplication app(argc, argv);
    Installer::setStepPauseForTesting(stepPauseMs);
    const QString dir = AppPaths::programDirectory();
    UpdateRun run({dir}, {});
    const UpdateRun::Outcome outcome = run.run();
    std::fprintf(stderr, "%s\n", run.message().toLocal8Bit().constData());
    startOldProgram(run, dir);
    return exitCodeOf(outcome);
}

int runWithWindow(int argc, char** argv, int stepPauseMs)
{
    QApplication app(argc, argv);
    Installer::setStepPauseForTesting(stepPauseMs);
    const QString dir = AppPaths::programDirectory();

    // The window outlives the worker (waited for below), so it can guard the calls handed to it.
    ProgressWindow window;
    UpdateRun::Observer observer;
    observer.stage = [&window](UpdateRun::Stage stage) {
        postToUi(&window, [&window, stage] { window.showStage(stage); });
    };
    observer.version = [&window](const QString& version) {
        postToUi(&window, [&window, version] { window.showVersion(version); });
    };
    observer.progress = [&window](qint64 received, qint64 total) {
        postToUi(&window, [&window, received, total] { window.showProgress(received, total); });
    };
    UpdateRun run({dir}, observer);
    QObject::connect(&window, &ProgressWindow::cancelRequested, &window, [&run] { run.cancel(); });

    UpdateRun::Outcome outcome = UpdateRun::Outcome::Failed;
    Worker* worker = Worker::start(
        QStringLiteral("updateRun"),
        [&] {
            outcome = run.run();
            postToUi(nullptr, [] { QCoreApplication::exit(0); });
        },
        Worker::Ownership::Caller);
    window.show();
    app.exec();
    worker->wait();
    delete worker;
    window.finishRun();

    if (outcome != UpdateRun::Outcome::Updated) {
        window.hide();
        const QString title = QStringLiteral("Vantrel 更新");
        if (!DialogAnswers::presetAnswer({DialogKind::UpdaterMessage, title, run.message(), {}})) {
            QMessageBox box(outcome == UpdateRun::Outcome::UpToDate ||
                                    outcome == UpdateRun::Outcome::Cancelled
                                ? QMessageBox::Information
                                : QMessageBox::Warning,
                            title, run.message(), QMessageBox::Ok);
            box.setObjectName(QStringLiteral("updaterMessage"));
            box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
            box.setWindowModality(Qt::ApplicationModal);
            box.show();
            waitForSignal(&box, &QDialog::finished);
        }
    }
    startOldProgram(run, dir);
    return exitCodeOf(outcome);
}
} // namespace

int main(int argc, char** argv)
{
    bool unattended = false;
    int stepPauseMs = 0;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--unattended")
            unattended = true;
        else if (argument.startsWith("--step-pause-ms="))
            stepPauseMs = qBound(0, argument.mid(16).toInt(), 10'000);
    }
    return unattended ? runUnattended(argc, argv, stepPauseMs) : runWithWindow(argc, argv, stepPauseMs);
}
