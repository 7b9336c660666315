#pragma once

#include <QRect>
#include <QString>

class QWidget;

enum class ToastIcon
{
    Success = 1, // a white tick on a green disc
    Error = 2,   // a white cross on a red disc
};

// A notice that drops in at the top edge of an anchor window, stays a while and lifts away. At most one
// toast exists: a new toast replaces the current one at once.
class Toast
{
public:
    static constexpr int displayMs = 1000;
    static constexpr int topOffset = 30;

    // Shows a toast 30 pixels below the anchor's top edge and offsetX pixels from its left edge, for
    // displayMs after it begins to drop; then it lifts away. Returns at once: the toast runs on its own
    // timers. Does nothing unless called on the user-interface thread.
    static void show(ToastIcon icon, const QString& text, QWidget* anchor, int offsetX, int displayMs,
                     bool closeButton, bool shadow);

    // Centring offset of the 238-pixel toast on the anchor: trunc(anchor width / 2 − 119).
    static int centredOffset(const QWidget* anchor);

    // The current toast window (null when no toast exists), its strip's place on the screen and the
    // instance id of the current toast.
    static QWidget* currentWindow();
    static QRect currentContentGeometry();
    static int currentInstanceId();
};

// The toasts every page uses: centred on the anchor, shown for a second, with close button and shadow.
void showSuccessToast(QWidget* anchor, const QString& text);
void showErrorToast(QWidget* anchor, const QString& text);
