#pragma once

#include "WindowFrame.h"

#include <functional>

class QLabel;
class QTimer;
class SpinnerPicture;

// The small "please wait" window shown while a feed is refreshed. Once a second it asks `done`; when
// that answers true it stops its timer and destroys itself. Modeless; owned by `owner` (the main window),
// so it also goes away with it.
class NoticeWindow : public FramelessWindow
{
    Q_OBJECT

public:
    static constexpr int designWidth = 257;
    static constexpr int designHeight = 63;
    static constexpr int tickMs = 1000;

    NoticeWindow(QWidget* owner, std::function<bool()> done);

    SpinnerPicture* spinnerPicture = nullptr;
    QLabel* textLabel = nullptr;
    QTimer* doneCheckTimer = nullptr;

private:
    void tick();

    std::function<bool()> m_done;
};
