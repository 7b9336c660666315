#pragma once

class QLabel;
class QToolButton;
class FramelessWindow;

// The title strip of the program's information windows: the title "比赛信息" (标题) at the top left,
// a close button (关闭按钮) at the top right, and the strip as the window's drag area.
struct DialogTitleStrip
{
    QLabel* titleLabel = nullptr;
    QToolButton* closeButton = nullptr;
};

// Puts the strip on the window's frame, which is `windowWidth` wide with `margin` at either side. The
// caller connects the close button.
DialogTitleStrip addDialogTitleStrip(FramelessWindow* window, int windowWidth, int margin);
