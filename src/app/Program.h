#pragma once

#include <functional>

class MainWindow;

namespace Program {
// The whole run of the program: start-up behind the splash, the event loop, and the exit. `started`,
// when given, is called once the main window exists, before the event loop runs (test programs use it
// to drive the real program). Returns the process exit code.
int run(int& argc, char** argv, const std::function<void(MainWindow&)>& started = {});
} // namespace Program
