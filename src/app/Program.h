#pragma once

#include <functional>

class Application;

namespace Program {
// The process: the Qt application, the program's life (Application) and the exit code. `started`, when
// given, is called once start-up has made the main window, before the event loop runs (test programs use
// it to drive the real program).
int run(int& argc, char** argv, const std::function<void(Application&)>& started = {});
} // namespace Program
