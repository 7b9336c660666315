#pragma once

#include <functional>

class QWidget;

// Esc without modifiers in the window, on the window itself or on any control in it that leaves the key
// unused, runs `close` (which may ask first). The program's information windows (the event editor, the
// detail windows) close this way.
void closeOnEscape(QWidget* window, std::function<void()> close);
