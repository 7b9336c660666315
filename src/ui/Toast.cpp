#include "ui/Toast.h"

#include "ui/Animators.h"
#include "ui/ToastWindow.h"
#include "ui/UiPictures.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <cmath>

namespace {

constexpr EasingCurve animationCurve = EasingCurve::CubicOut;
constexpr int animationDuration = 150;
constexpr int alphaStep = 18;
constexpr int firstInstanceId = 1000000;
constexpr int lastInstanceId = 9000000;

// One set of toast state for the whole program: at most one toast exists.
struct ToastState
{
    QPointer<ToastWindow> window;
    QPointer<QWidget> anchor;
    int offsetX = 0;
    int alpha = 0;
    int instanceId = 0;
    bool shadow = false;
    // A toast whose display time ended while it was still dropping: it lifts as soon as the drop ends.
    QPointer<ToastWindow> liftAfterDrop;
};

ToastState& state()
{
    static ToastState current;
    return current;
}

void applyAlpha(QWidget* window, int alpha)
{
    const int opacity = alpha < 0 || alpha > 255 ? 255 : alpha;
    window->setWindowOpacity(opacity / 255.0);
}

QRect anchorRect(const QWidget* anchor)
{
    if (!anchor) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry() : QRect();
    }
    return anchor->isWindow() ? anchor->frameGeometry()
                              : QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
}

// Shrinks the current toast to nothing while it fades out, then destroys it. Refused (false) while the
// animator still runs a drop or an earlier lift.
bool startLift()
{
    const QPointer<ToastWindow> window = state().window;
    if (!window)
        return false;
    return toastAnimator().start(
        0, ToastWindow::designHeight, animationCurve,
        [window](double value, double) {
            if (!window)
                return;
            window->setContentHeight(static_cast<int>(ToastWindow::designHeight - value));
            state().alpha -= alphaStep;
            applyAlpha(window, state().alpha);
        },
        [window] { delete window.data(); }, std::nullopt, animationDuration);
}

int drawInstanceId(int previous)
{
    int id = previous;
    while (id == previous)
        id = QRandomGenerator::global()->bounded(firstInstanceId, lastInstanceId + 1);
    return id;
}

} // namespace

void Toast::show(ToastIcon icon, const QString& text, QWidget* anchor, int offsetX, int displayMs,
                 bool closeButton, bool shadow)
{
    if (!qApp || QThread::currentThread() != qApp->thread())
        return;
    ToastState& s = state();

    // A new toast ends the current one at once, whatever its phase. Its drop or lift belongs to the old
    // window, so stop it too: the new toast gets its own.
    delete s.window.data();
    toastAnimator().setInterval(0);

    s.liftAfterDrop = nullptr;
    s.alpha = 0;
    s.anchor = anchor;
    s.offsetX = offsetX;
    s.shadow = shadow;
    s.instanceId = drawInstanceId(s.instanceId);
    const int myInstanceId = s.instanceId;

    auto* window = new ToastWindow(shadow);
    s.window = window;
    const qreal ratio = anchor ? anchor->devicePixelRatioF() : qApp->devicePixelRatio();
    window->showMessage(
        UiPictures::render(icon == ToastIcon::Error ? UiPictures::errorPath() : UiPictures::successPath(),
                           QSize(28, 28), ratio),
        icon == ToastIcon::Error ? QStringLiteral("错误") : QStringLiteral("成功"), text, closeButton);
    QObject::connect(window, &ToastWindow::closeClicked, window, [] { startLift(); });

    const QRect outer = anchorRect(anchor);
    window->placeContent(QPoint(outer.left() + offsetX, outer.top() + topOffset), 0);
    window->setWindowOpacity(0.0);
    window->show();

    if (s.window) {
        const QPointer<ToastWindow> dropping = s.window;
        toastAnimator().start(
            0, ToastWindow::designHeight, animationCurve,
            [dropping](double value, double) {
                if (!dropping)
                    return;
                dropping->setContentHeight(static_cast<int>(value));
                state().alpha += alphaStep;
                applyAlpha(dropping, state().alpha);
            },
            [dropping] {
                if (dropping && state().liftAfterDrop == dropping) {
                    state().liftAfterDrop = nullptr;
                    startLift();
                }
            },
            std::nullopt, animationDuration);
    }

    // The display time runs on the toast's own timer, so the caller goes on at once. Only this toast is
    // lifted by it: a toast that replaces this one takes its window, and the timer, with it. A display
    // time shorter than the drop would otherwise leave the toast up for good: lift it once it has dropped.
    auto* displayTimer = new QTimer(window);
    displayTimer->setObjectName(QStringLiteral("时钟_显示"));
    displayTimer->setSingleShot(true);
    QObject::connect(displayTimer, &QTimer::timeout, window, [myInstanceId] {
        ToastState& current = state();
        if (current.window && current.instanceId == myInstanceId && !startLift() &&
            toastAnimator().isRunning())
            current.liftAfterDrop = current.window;
    });
    displayTimer->start(displayMs);
}

int Toast::centredOffset(const QWidget* anchor)
{
    const int width = anchor ? anchorRect(anchor).width() : 0;
    return static_cast<int>(std::trunc(width / 2.0 - ToastWindow::designWidth / 2.0));
}

QWidget* Toast::currentWindow()
{
    return state().window.data();
}

QRect Toast::currentContentGeometry()
{
    const ToastWindow* window = state().window.data();
    return window ? window->contentGeometry() : QRect();
}

int Toast::currentInstanceId()
{
    return state().instanceId;
}

void showSuccessToast(QWidget* anchor, const QString& text)
{
    Toast::show(ToastIcon::Success, text, anchor, Toast::centredOffset(anchor), Toast::displayMs, true, true);
}

void showErrorToast(QWidget* anchor, const QString& text)
{
    Toast::show(ToastIcon::Error, text, anchor, Toast::centredOffset(anchor), Toast::displayMs, true, true);
}
