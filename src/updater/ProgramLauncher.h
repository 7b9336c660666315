#pragma once

#include <QString>
#include <functional>

// Starting the program of the directory and telling whether it got going.
namespace ProgramLauncher {
enum class Start
{
    Running, // still runs after the bound, or ended normally (exit code 0) within it
    Failed,  // could not be started, or ended with an error or a signal within the bound
};

// Starts `program` in its own session (it outlives the updater) with the program directory as working
// folder, then watches it for up to boundMs.
Start startAndWatch(const QString& program, const QString& programDirectory, int boundMs);
// Starts it and does not watch.
bool start(const QString& program, const QString& programDirectory);
} // namespace ProgramLauncher
