#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QWidget>

class QTimer;

// The window animations of the shell: the blinds that reveal and conceal the splash, and the collapse of
// a window that the system asks to close. Each runs on a timer of its own, so nothing waits or sleeps
// while it plays: an animation emits finished() from the event loop once its last frame has been shown
// (or its window has gone) and then deletes itself.
class WindowAnimation : public QObject
{
    Q_OBJECT
public:
    // Reveals the window strip by strip (steps + 1 strips, trunc(steps / 2) + 1 frames, stepDelayMs
    // apart) and remembers the parameters for concealBlinds. The final shape is left in place.
    static WindowAnimation* revealBlinds(QWidget* window, int stepDelayMs, int steps);
    // The same frames with each shape the window minus the strips. Without an earlier reveal there are
    // no frames at all: it finishes at once (from the event loop).
    static WindowAnimation* concealBlinds(QWidget* window);
    // One of three collapse styles toward the centre of the screen, 20 steps 10 ms apart; style 0 picks
    // one at random.
    static WindowAnimation* shrinkAway(QWidget* window, int style = 0);

    // Frame `frame` (0..pitch) of a blinds animation with `steps` strips on a window `width` wide.
    static QRegion blindsRegion(int width, int steps, int frame);
    // Geometry of step i (1..20) of shrinkAway for a window of size w × h (current size cw × ch).
    static QRect shrinkStep(int style, int i, int w, int h, int cw, int ch, const QSize& screen);

signals:
    void finished();

private:
    enum class Kind
    {
        Reveal,
        Conceal,
        Shrink
    };
    WindowAnimation(QWidget* window, Kind kind, int intervalMs, int frames);
    void showFirstFrame();
    void tick();
    void showFrame(int frame);
    void finish();

    QPointer<QWidget> m_window;
    const Kind m_kind;
    const int m_frames;
    int m_frame = 0; // the next frame to show
    bool m_finished = false;
    QTimer* m_timer = nullptr;
    // Shrink only: the style and the window's size when it began.
    int m_style = 1;
    QSize m_startSize;
};
