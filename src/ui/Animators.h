#pragma once

#include "ui/TweenAnimator.h"

// The program's two long-lived animators, created on first use (on the user-interface thread) and kept
// until the program ends.
TweenAnimator& pageSlideAnimator(); // page slides of the main window
TweenAnimator& toastAnimator();     // the toast's drop and lift
