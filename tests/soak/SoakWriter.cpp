// A writer process of the kill soak: every writer thread of the plan (SoakPlan.h) writes through the
// program's stores for ever, until the soak kills the process.
// Usage: soak_writer <program directory> <log file>
// Like the program, it makes Data when missing and removes the temporary files of interrupted writes
// before it writes anything.
#include "common/AppPaths.h"
#include "common/DataFiles.h"
#include "core/config/SettingsStore.h"
#include "tests/soak/SoakPlan.h"

#include <QCoreApplication>
#include <thread>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 3)
        return 2;
    AppPaths::setProgramDirectoryForTesting(QString::fromLocal8Bit(argv[1]));
    Soak::Log* log = Soak::mapLog(QString::fromLocal8Bit(argv[2]), false);
    if (!log)
        return 3;
    SettingsStore::ensureDataDirectory();
    removeLeftoverTemporaryFiles(AppPaths::dataDirectory());

    std::vector<std::thread> writers;
    for (int thread = 0; thread < Soak::threadCount; ++thread)
        writers.emplace_back([log, thread] { Soak::runWriter(*log, thread); });
    for (std::thread& writer : writers)
        writer.join();
    return 4; // every thread stopped on a failed write
}
