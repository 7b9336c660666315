#pragma once

// What the desktop the program runs on can show.
namespace DesktopCapabilities {
// True when windows with translucent parts are composited over what lies beneath them (drop shadows,
// fades). Without a compositing manager on X11 the translucent parts would show black.
bool translucentWindows();
} // namespace DesktopCapabilities
