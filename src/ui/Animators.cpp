/*
 * Each accessor returns one function-local static animator, built on its first call.
 */
#include "ui/Animators.h"

TweenAnimator& pageSlideAnimator()
{
    static TweenAnimator animator;
    return animator;
}

TweenAnimator& toastAnimator()
{
    static TweenAnimator animator;
    return animator;
}
