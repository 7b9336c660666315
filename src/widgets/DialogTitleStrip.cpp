/*
 * Lays out the title label and the close button on a frameless window's frame, rounds the frame's
 * corners and makes the top strip the area that drags the window.
 */
#include "widgets/DialogTitleStrip.h"

#include "ui/UiPictures.h"
#include "ui/UiStyle.h"
#include "ui/WindowFrame.h"

#include <QIcon>
#include <QLabel>
#include <QToolButton>

namespace {
constexpr int titleBarHeight = 56;
constexpr int closeSize = 24;
constexpr int closeIconSize = 14;
} // namespace

DialogTitleStrip addDialogTitleStrip(FramelessWindow* window, int windowWidth, int margin)
{
    WindowFrame* frame = window->frame();
    frame->setCornerRadius(10);
    // The drag area is the full window width and the top 56 pixels.
    frame->setDragArea(QRect(0, 0, windowWidth, titleBarHeight));

    DialogTitleStrip strip;
    strip.titleLabel = new QLabel(QStringLiteral("比赛信息"), frame);
    strip.titleLabel->setObjectName(QStringLiteral("标题"));
    strip.titleLabel->setGeometry(margin, 16, 300, 30);
    strip.titleLabel->setFont(UiStyle::pixelFont(18, true));

    strip.closeButton = new QToolButton(frame);
    strip.closeButton->setObjectName(QStringLiteral("关闭按钮"));
    strip.closeButton->setAccessibleName(QStringLiteral("关闭"));
    strip.closeButton->setToolTip(QStringLiteral("关闭"));
    strip.closeButton->setCursor(Qt::PointingHandCursor);
    // The button's right edge is `margin` from the window's right edge: for windowWidth 600 and
    // margin 24 it sits at x 552.
    strip.closeButton->setGeometry(windowWidth - margin - closeSize, 18, closeSize, closeSize);
    strip.closeButton->setIconSize(QSize(closeIconSize, closeIconSize));
    // The icon is rendered for the window's device pixel ratio.
    strip.closeButton->setIcon(QIcon(UiPictures::render(
        UiPictures::closePath(false), QSize(closeIconSize, closeIconSize), window->devicePixelRatioF())));
    return strip;
}
