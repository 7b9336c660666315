#pragma once

#include "ui/WindowFrame.h"

class QLabel;
class SpinnerPicture;

// The small "please wait" window shown while a feed is refreshed, until the refresh calls finish().
// Modeless; owned by `owner` (the main window), so it also goes away with it.
class NoticeWindow : public FramelessWindow
{
    Q_OBJECT

public:
    static constexpr int designWidth = 257;
    static constexpr int designHeight = 63;

    explicit NoticeWindow(QWidget* owner);

    // The refresh has ended: the window closes and destroys itself.
    void finish();

private:
    SpinnerPicture* m_spinnerPicture = nullptr; // 图片框EX1
    QLabel* m_textLabel = nullptr;              // 标签EX1
};
