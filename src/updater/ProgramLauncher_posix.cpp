#include "updater/ProgramLauncher.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
pid_t spawn(const QString& program, const QString& programDirectory)
{
    const QByteArray path = QFile::encodeName(program);
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_init(&actions);
    // A session of its own: the program does not end with the updater's terminal or process group.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_addchdir_np(&actions, QFile::encodeName(programDirectory).constData());
    char* argv[] = {const_cast<char*>(path.constData()), nullptr};
    pid_t pid = -1;
    const int status = posix_spawn(&pid, path.constData(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return status == 0 ? pid : -1;
}
} // namespace

bool ProgramLauncher::start(const QString& program, const QString& programDirectory)
{
    return spawn(program, programDirectory) > 0;
}

ProgramLauncher::Start ProgramLauncher::startAndWatch(const QString& program, const QString& programDirectory,
                                                      int boundMs)
{
    const pid_t pid = spawn(program, programDirectory);
    if (pid <= 0)
        return Start::Failed;
    // The program is watched as a child, not through its instance lock: probing the lock could make
    // the starting program believe another copy runs.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < boundMs) {
        int status = 0;
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Start::Running : Start::Failed;
        QThread::msleep(20);
    }
    return Start::Running;
}
