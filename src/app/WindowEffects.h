#pragma once

#include <QRegion>

class QWidget;

// The blinds that reveal and conceal the splash: strips `pitch` apart that grow from 0 to `pitch`
// pixels high, one frame at a time.
namespace WindowEffects {
// Frame `frame` (0..pitch) of a blinds animation with `steps` strips on a window `width` wide.
QRegion blindsRegion(int width, int steps, int frame);

// Reveals the window strip by strip (steps + 1 strips, trunc(steps / 2) + 1 frames, stepDelayMs apart)
// and remembers the parameters for concealBlinds. The final shape is left in place.
void revealBlinds(QWidget* window, int stepDelayMs, int steps);
// The same frames with each shape the window minus the strips. Without an earlier reveal there are no
// frames at all.
void concealBlinds(QWidget* window);

// The closing animation of a window that the system asks to close: one of three collapse styles toward
// the centre of the screen, 20 steps 10 ms apart. style 0 picks one at random.
void shrinkAway(QWidget* window, int style = 0);
// Geometry of step i (1..20) of shrinkAway for a window of size w × h (current size cw × ch).
QRect shrinkStep(int style, int i, int w, int h, int cw, int ch, const QSize& screen);
} // namespace WindowEffects
