/*
 * GoogleTest cases for the modal message window that showMessageWindow opens over a
 * FramelessWindow owner. Because showMessageWindow blocks until the window closes, run() first
 * starts a 10 ms polling timer. The timer finds the visible MessageWindow among the top-level
 * widgets and hands it to a callback, which reads the window's state and closes it; the blocking
 * call then returns the result. The cases cover size and position, growth for long text, the
 * result of each way of closing, the mask over the owner, theme colours, and the -1 and
 * preset-answer paths that return without showing a window.
 */
#include "tests/support/PresetDialogs.h"
#include "tests/support/TestThread.h"
#include "ui/MaskOverlay.h"
#include "ui/MessageWindow.h"
#include "ui/WindowFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString exitQuestion = QStringLiteral("是否退出本软件？\r\n确定退出，取消置于托盘");

// Only a visible MessageWindow counts, so a window that is already hidden while closing is not
// found again; the result is null when none is open.
MessageWindow* openMessageWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<MessageWindow*>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

class MessageWindowTest : public ::testing::Test
{
protected:
    // Every test gets a fresh 800x600 owner at 50,60; the centring numbers below depend on this
    // geometry, and the owner must be exposed before a window is opened over it.
    void SetUp() override
    {
        owner = new FramelessWindow;
        owner->setGeometry(50, 60, 800, 600);
        owner->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(owner));
    }

    void TearDown() override
    {
        // owner is a QPointer, so when a test has already deleted it, this deletes null and does
        // nothing.
        delete owner.data();
        // Puts MessageWindow dialogs back in show mode, the counterpart of PresetDialogs::answer,
        // so a preset answer left by one test does not reach the next.
        PresetDialogs::show(DialogKind::MessageWindow);
    }

    // Opens the window and hands it to `act` once it is shown; `act` must close it. Returns the result.
    int run(const std::function<void(MessageWindow*)>& act, const QString& message = exitQuestion,
            MessageButtons buttons = MessageButtons::ConfirmCancel, MessageTheme theme = MessageTheme::Light,
            const QRect& maskRect = QRect(0, 0, 0, 0))
    {
        // Reset on each call, because a test may call run more than once.
        acted = false;
        QTimer* poll = new QTimer;
        poll->setInterval(10);
        // The timer stops and deletes itself on the first pass that finds a window, so act runs
        // once even though the modal call keeps processing events; act runs inside that call,
        // which is why closing the window lets the call below return.
        QObject::connect(poll, &QTimer::timeout, [this, poll, act] {
            if (MessageWindow* window = openMessageWindow()) {
                poll->stop();
                poll->deleteLater();
                acted = true;
                act(window);
            }
        });
        poll->start();
        // maskRect defaults to an empty rectangle, which the mask test shows leads to a mask over
        // the whole frame.
        return showMessageWindow(owner, {.title = QStringLiteral("提示"),
                                         .message = message,
                                         .buttons = buttons,
                                         .theme = theme,
                                         .maskRect = maskRect});
    }

    QPointer<FramelessWindow> owner;
    bool acted = false;
};

// With the 800x600 owner and the 430x225 window the offsets are (800 − 430) / 2 = 185 and (600 −
// 225) / 2 = 187.5, which is truncated to 187.
TEST_F(MessageWindowTest, OneLineKeepsTheDesignHeightAndSitsCentredOnTheOwner)
{
    QSize size;
    QPoint position;
    int labelHeight = 0;
    QString title;
    QString text;
    const int result = run([&](MessageWindow* window) {
        size = window->size();
        position = window->pos();
        labelHeight = window->messageLabel()->height();
        title = window->titleLabel()->text();
        text = window->messageLabel()->text();
        window->close();
    });
    EXPECT_TRUE(acted);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(size, QSize(430, 225));
    EXPECT_EQ(labelHeight, 100);
    // trunc(owner left + (owner width − 430) / 2), trunc(owner top + (owner height − 225) / 2)
    EXPECT_EQ(position, QPoint(50 + 185, 60 + 187));
    EXPECT_EQ(title, QStringLiteral("提示"));
    // The message was passed with CR LF; the label shows it with a single LF.
    EXPECT_EQ(text, QStringLiteral("是否退出本软件？\n确定退出，取消置于托盘"));
}

TEST_F(MessageWindowTest, ALongMessageMakesTheWindowTallerByItsMeasuredHeight)
{
    // Twelve copies of the sentence make the text taller than the 100-pixel label, which the
    // ASSERT_GT checks before the window is opened.
    const QString message = QString(QStringLiteral("这是一段很长的说明文字，")).repeated(12);
    const int measured = MessageWindow::measureMessageHeight(message);
    ASSERT_GT(measured, 100);
    int height = 0;
    int labelHeight = 0;
    int confirmBottomGap = 0;
    run(
        [&](MessageWindow* window) {
            height = window->height();
            labelHeight = window->messageLabel()->height();
            confirmBottomGap = window->height() - window->confirmButton()->geometry().top();
            window->close();
        },
        message);
    // The height is the measured label height plus 54 + 75 = 129 pixels; a measured height of 150,
    // for example, expects 279.
    EXPECT_EQ(height, 54 + measured + 75);
    EXPECT_EQ(labelHeight, measured);
    // The confirm button's top is at 161 in the 225-pixel window, so the 64-pixel gap must hold at
    // any height.
    EXPECT_EQ(confirmBottomGap, 225 - 161); // the buttons keep their distance from the bottom edge
}

// One way of closing: the button set shown, the action that closes the window, the result run must
// return, and the captions the buttons must carry.
struct CloseCase
{
    const char* name;
    MessageButtons buttons;
    std::function<void(MessageWindow*)> act;
    int expected;
    const char* confirmCaption;
    const char* cancelCaption; // empty: the cancel button is hidden
};

class MessageWindowCloseTest : public MessageWindowTest, public ::testing::WithParamInterface<CloseCase>
{
};

// The captions are read before act runs because act closes the window; the confirm button's
// accessible name must equal its caption.
TEST_P(MessageWindowCloseTest, GivesTheResultOfHowItWasClosed)
{
    const CloseCase& c = GetParam();
    QString confirmCaption;
    QString cancelCaption;
    bool cancelVisible = false;
    QString confirmAccessibleName;
    const int result = run(
        [&](MessageWindow* window) {
            confirmCaption = window->confirmButton()->text();
            confirmAccessibleName = window->confirmButton()->accessibleName();
            cancelCaption = window->cancelButton()->text();
            cancelVisible = window->cancelButton()->isVisible();
            c.act(window);
        },
        exitQuestion, c.buttons);
    EXPECT_EQ(result, c.expected);
    const QString expectedConfirm = QString::fromUtf8(c.confirmCaption);
    const QString expectedCancel = QString::fromUtf8(c.cancelCaption);
    EXPECT_EQ(confirmCaption, expectedConfirm);
    EXPECT_EQ(confirmAccessibleName, expectedConfirm);
    // For a single-button set the cancel button must be hidden, and its caption is not checked.
    EXPECT_EQ(cancelVisible, !expectedCancel.isEmpty());
    if (!expectedCancel.isEmpty()) {
        EXPECT_EQ(cancelCaption, expectedCancel);
    }
    EXPECT_EQ(openMessageWindow(), nullptr);
}

void click(QWidget* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// Confirm gives 1; cancel, no, the close button and Escape give 0. Enter gives 1 even with focus
// on cancel, from the keypad, and when the key goes to the message label or to the window itself.
const CloseCase closeCases[] = {
    {"confirm_button", MessageButtons::ConfirmCancel, [](MessageWindow* w) { click(w->confirmButton()); }, 1,
     "确定", "取消"},
    {"cancel_button", MessageButtons::ConfirmCancel, [](MessageWindow* w) { click(w->cancelButton()); }, 0,
     "确定", "取消"},
    {"close_button", MessageButtons::ConfirmCancel, [](MessageWindow* w) { click(w->closeButton()); }, 0,
     "确定", "取消"},
    {"escape", MessageButtons::ConfirmCancel,
     [](MessageWindow* w) { QTest::keyClick(w->confirmButton(), Qt::Key_Escape); }, 0, "确定", "取消"},
    {"enter_with_focus_on_cancel", MessageButtons::ConfirmCancel,
     [](MessageWindow* w) {
         w->cancelButton()->setFocus();
         QTest::keyClick(w->cancelButton(), Qt::Key_Return);
     },
     1, "确定", "取消"},
    {"keypad_enter_ok_only", MessageButtons::Confirm,
     [](MessageWindow* w) { QTest::keyClick(w, Qt::Key_Enter); }, 1, "确定", ""},
    {"enter_yes_no", MessageButtons::YesNo,
     [](MessageWindow* w) { QTest::keyClick(w->messageLabel(), Qt::Key_Return); }, 1, "是", "否"},
    {"no_button", MessageButtons::YesNo, [](MessageWindow* w) { click(w->cancelButton()); }, 0, "是", "否"},
    {"enter_got_it", MessageButtons::GotIt, [](MessageWindow* w) { QTest::keyClick(w, Qt::Key_Return); }, 1,
     "我知道了", ""},
    {"close_imperial_got_it", MessageButtons::ImperialGotIt,
     [](MessageWindow* w) { click(w->closeButton()); }, 0, "朕知道了", ""},
};

// Each case is named after its name field, so a failure is reported as, for example,
// Ways/MessageWindowCloseTest.GivesTheResultOfHowItWasClosed/escape.
INSTANTIATE_TEST_SUITE_P(Ways, MessageWindowCloseTest, ::testing::ValuesIn(closeCases),
                         [](const ::testing::TestParamInfo<CloseCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

TEST_F(MessageWindowTest, TheMaskCoversTheOwnerWhileOpenAndIsRemovedOnClose)
{
    QRect fullMask;
    bool fullMaskVisible = false;
    run([&](MessageWindow* window) {
        // The mask is looked up by its object name on the owner's frame while the window is open;
        // if it is missing, the rectangle stays null and the check below fails.
        if (auto* mask = owner->frame()->findChild<MaskOverlay*>(QStringLiteral("滤镜_遮罩"))) {
            fullMask = mask->geometry();
            fullMaskVisible = mask->isVisible();
        }
        click(window->confirmButton());
    });
    EXPECT_EQ(fullMask, owner->frame()->rect());
    EXPECT_TRUE(fullMaskVisible);
    // findChild searches recursively, so no MaskOverlay may remain anywhere under the owner once
    // the window has closed.
    EXPECT_EQ(owner->findChild<MaskOverlay*>(), nullptr);

    QRect partialMask;
    run(
        [&](MessageWindow* window) {
            if (auto* mask = owner->frame()->findChild<MaskOverlay*>(QStringLiteral("滤镜_遮罩")))
                partialMask = mask->geometry();
            window->close();
        },
        exitQuestion, MessageButtons::ConfirmCancel, MessageTheme::Light, QRect(10, 20, 300, 200));
    EXPECT_EQ(partialMask, QRect(10, 20, 300, 200));
    EXPECT_EQ(owner->findChild<MaskOverlay*>(), nullptr);
}

TEST_F(MessageWindowTest, ThemesColourTheTexts)
{
    // The light theme colours the text 0x242424 and the dark theme white; the theme number is
    // printed so a failure names its pass.
    for (const auto& [theme, colour] : {std::pair{MessageTheme::Light, QColor(0x24, 0x24, 0x24)},
                                        std::pair{MessageTheme::Dark, QColor(Qt::white)}}) {
        QColor titleColour;
        QColor messageColour;
        run(
            [&](MessageWindow* window) {
                titleColour = window->titleLabel()->palette().color(QPalette::WindowText);
                messageColour = window->messageLabel()->palette().color(QPalette::WindowText);
                window->close();
            },
            exitQuestion, MessageButtons::ConfirmCancel, theme);
        EXPECT_EQ(titleColour, colour) << "theme " << static_cast<int>(theme);
        EXPECT_EQ(messageColour, colour) << "theme " << static_cast<int>(theme);
    }
}

TEST_F(MessageWindowTest, OwnerGoingAwayClosesItWithZero)
{
    // Deleting the owner from inside the callback must end the modal call with 0 and take the
    // window with it.
    const int result = run([&](MessageWindow*) { delete owner.data(); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(openMessageWindow(), nullptr);
}

// Only an owner with exactly one WindowFrame as a direct child is accepted: null, no frame, two
// frames, or a frame found only in a grandchild all give -1.
TEST_F(MessageWindowTest, BadOwnersGiveMinusOneWithoutShowingAnything)
{
    QWidget noFrame;
    QWidget twoFrames;
    new WindowFrame(&twoFrames);
    new WindowFrame(&twoFrames);
    QWidget nestedFrame; // a frame further down does not count
    new WindowFrame(new QWidget(&nestedFrame));

    // Each bad owner is tried in show mode and with a preset answer of 1; it must give -1 even
    // when an answer is preset.
    for (std::optional<int> preset : {std::optional<int>(), std::optional<int>(1)}) {
        if (preset)
            PresetDialogs::answer(DialogKind::MessageWindow, *preset);
        else
            PresetDialogs::show(DialogKind::MessageWindow);
        for (QWidget* badOwner : {static_cast<QWidget*>(nullptr), &noFrame, &twoFrames, &nestedFrame}) {
            QElapsedTimer clock;
            clock.start();
            EXPECT_EQ(showMessageWindow(badOwner, {.title = QStringLiteral("提示"), .message = exitQuestion}),
                      -1);
            EXPECT_LT(clock.elapsed(), 1000); // at once, without waiting for an answer
        }
    }
    EXPECT_EQ(openMessageWindow(), nullptr);
}

TEST_F(MessageWindowTest, OffTheUserInterfaceThreadItGivesMinusOne)
{
    int result = 0;
    // Called from a thread other than the user interface thread; joinTestThread also orders the
    // write of result before the read below.
    QThread* worker = startTestThread([&] {
        result = showMessageWindow(owner, {.title = QStringLiteral("提示"), .message = exitQuestion});
    });
    ASSERT_TRUE(joinTestThread(worker, 2000));
    // startTestThread leaves the Worker to the caller, so the test deletes it after the join.
    delete worker;
    EXPECT_EQ(result, -1);
    EXPECT_EQ(owner->findChild<MaskOverlay*>(), nullptr);
}

TEST_F(MessageWindowTest, PresetAnswerReturnsAtOnceAndRecordsTheRequest)
{
    // With a preset answer the call returns it at once, without a window or a mask, and
    // PresetDialogs keeps the parameters it received; trying both 1 and 0 makes a constant result
    // fail.
    for (int answer : {1, 0}) {
        PresetDialogs::answer(DialogKind::MessageWindow, answer);
        EXPECT_EQ(showMessageWindow(owner, {.title = QStringLiteral("删除"),
                                            .icon = MessageIcon::Warning,
                                            .message = QStringLiteral("确定删除？"),
                                            .buttons = MessageButtons::YesNo,
                                            .theme = MessageTheme::Dark,
                                            .confirmStyle = ConfirmButtonStyle::Danger}),
                  answer);
        EXPECT_EQ(openMessageWindow(), nullptr);
        EXPECT_EQ(owner->findChild<MaskOverlay*>(), nullptr);
        const std::optional<MessageWindowParameters> shown =
            PresetDialogs::last<MessageWindowParameters>(DialogKind::MessageWindow);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->title, QStringLiteral("删除"));
        EXPECT_EQ(shown->message, QStringLiteral("确定删除？"));
        EXPECT_EQ(shown->icon, MessageIcon::Warning);
        EXPECT_EQ(shown->buttons, MessageButtons::YesNo);
    }
}

} // namespace
