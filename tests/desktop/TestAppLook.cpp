// The program's look with its own style sheet applied: fonts that are drawn as measured, style rules that
// stay in their window, and only what acts on a click looks clickable.

#include "app/AboutPage.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/PictureButton.h"
#include "app/SplashWindow.h"
#include "app/WindowEffects.h"
#include "common/HttpRequest.h"
#include "common/ModalWait.h"
#include "common/Worker.h"
#include "core/config/SettingsStore.h"
#include "feeds/HomePage.h"
#include "tests/support/PresetDialogs.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestSupport.h"
#include "ui/MessageWindow.h"
#include "ui/TaskDialogBox.h"
#include "ui/UiStyle.h"
#include "ui/WindowFrame.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The picture of a widget as drawn, with the mouse over it or not.
QImage picture(QWidget* widget, bool hovered)
{
    // Sets the under-mouse state and sends the matching enter or leave event, so both the style
    // sheet and the widget's own code see the hover change.
    widget->setAttribute(Qt::WA_UnderMouse, hovered);
    if (hovered) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
    }
    // Re-polishing applies the style sheet again, so hover-dependent rules take effect before the
    // grab.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    return widget->grab().toImage();
}

// Compares colours without their alpha. The qMax guard makes an empty image give 0 instead of
// dividing by zero.
double shareOfColour(const QImage& image, QRgb colour)
{
    qsizetype matching = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            matching += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
    return double(matching) / double(qMax(1, image.width() * image.height()));
}

class AppLookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UiStyle::applyApplicationLook();
        PresetDialogs::show(DialogKind::MessageWindow);
        PresetDialogs::show(DialogKind::TaskDialog);
    }
};

TEST_F(AppLookTest, TheMessageWindowIsSizedByTheFontItDraws)
{
    FramelessWindow owner;
    owner.setGeometry(100, 100, 900, 600);
    owner.show();
    const QString message =
        QStringLiteral("这是一段很长的提示文字，用来检查消息窗口的高度规则。").repeated(6);

    struct Seen
    {
        bool open = false;
        QFont drawn;
        int labelTop = 0;
        int labelHeight = 0;
        int windowHeight = 0;
    } seen;
    // The message window is shown modally, so it is inspected and closed from a timer. Closing it
    // lets showMessageWindow return.
    QTimer::singleShot(100, [&] {
        auto* window = qobject_cast<MessageWindow*>(QApplication::activeModalWidget());
        // Falls back to the top-level widgets when no modal widget is active.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (!window)
                window = qobject_cast<MessageWindow*>(top);
        if (!window)
            return;
        window->ensurePolished();
        window->messageLabel()->ensurePolished();
        seen = {true, window->messageLabel()->font(), window->messageLabel()->y(),
                window->messageLabel()->height(), window->height()};
        window->close();
    });
    showMessageWindow(&owner, {.title = QStringLiteral("提示"),
                               .icon = MessageIcon::Information,
                               .message = message,
                               .buttons = MessageButtons::Confirm});
    ASSERT_TRUE(seen.open);

    // The label draws in the font the height rule measured with.
    EXPECT_EQ(seen.drawn, MessageWindow::messageFont());
    // The very large height means the measured rectangle is that of the whole wrapped message.
    // Dividing by 4 keeps the top plus the height within int.
    const QRect box(108, seen.labelTop, 285, std::numeric_limits<int>::max() / 4);
    const int drawnHeight = QFontMetrics(seen.drawn)
                                .boundingRect(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, message)
                                .height();
    ASSERT_GT(drawnHeight, 96); // long enough to make the window taller than its design
    EXPECT_EQ(seen.labelHeight, drawnHeight);
    // Example: a label top of 40 and a drawn height of 120 give an expected window height of
    // trunc(40 + 120 + 75) = 235.
    EXPECT_EQ(seen.windowHeight, static_cast<int>(std::trunc(seen.labelTop + double(drawnHeight) + 75)));
}

TEST_F(AppLookTest, TheExitDialogsHeadingStandsOutFromItsText)
{
    struct Seen
    {
        bool open = false;
        QFont heading;
        QFont content;
    } seen;
    QTimer::singleShot(100, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Finds the labels by the object names QMessageBox gives its heading and informative text.
        auto* heading = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        auto* content = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
        if (heading && content) {
            heading->ensurePolished();
            content->ensurePolished();
            // The check is recorded as done only if the heading matches, so finding some other box
            // fails the assertion below.
            seen = {heading->text() == QStringLiteral("退出成功！"), heading->font(), content->font()};
        }
        // Clicking OK ends the dialog, and the call is then expected to return TaskDialog::ok.
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(TaskDialogBox(TaskDialogKind::Success, QStringLiteral("退出成功！"),
                            QStringLiteral("拜拜~下次再见！"), nullptr),
              TaskDialog::ok);
    ASSERT_TRUE(seen.open);
    EXPECT_EQ(seen.heading, TaskDialog::headingFont());
    EXPECT_GT(QFontMetrics(seen.heading).height(), QFontMetrics(seen.content).height());
    EXPECT_TRUE(seen.heading.bold());
    EXPECT_FALSE(seen.content.bold());
}

TEST_F(AppLookTest, TheSplashStripShowsItsPictureAndTheMainWindowKeepsItsSeparator)
{
    constexpr QRgb separatorGrey = 0xFFE3E6EA;
    SplashWindow splash;
    splash.showStage(QStringLiteral("国内CTF比赛数据加载中..."));
    splash.ensurePolished();
    const QImage strip = splash.findChild<QLabel*>(QStringLiteral("图片框EX2"))->grab().toImage();
    // Fewer than a fifth of the strip's pixels may be separator grey, so the rule for that object
    // name stays out of the splash.
    EXPECT_LT(shareOfColour(strip, separatorGrey), 0.2);

    // The rule is the main window's: there a control of that name is the grey separator line.
    QWidget mainWindow;
    mainWindow.setObjectName(QStringLiteral("MainWindow"));
    auto* separator = new QWidget(&mainWindow);
    separator->setObjectName(QStringLiteral("图片框EX2"));
    // Without WA_StyledBackground a plain QWidget does not paint the style sheet's background.
    separator->setAttribute(Qt::WA_StyledBackground);
    separator->setGeometry(146, 1, 4, 40);
    mainWindow.resize(300, 60);
    mainWindow.ensurePolished();
    EXPECT_GT(shareOfColour(separator->grab().toImage(), separatorGrey), 0.9);
}

TEST_F(AppLookTest, ASplashDestroyedDuringItsRevealEndsTheReveal)
{
    // The main window's workers run while the splash unfolds; an exit then destroys the splash.
    QPointer<SplashWindow> splash = new SplashWindow;
    // The QPointer becomes null when the splash is deleted, 10 ms into the reveal.
    QTimer::singleShot(10, [&] { delete splash.data(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(
        waitForSignal(WindowAnimation::revealBlinds(splash.data(), 2, 33), &WindowAnimation::finished));
    EXPECT_TRUE(splash.isNull());
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST_F(AppLookTest, AboutLinksWithoutAnActionDoNotLookClickable)
{
    AboutPage page;
    page.resize(1000, 640);
    page.show();
    struct Link
    {
        PictureButton* button;
        bool acts;
    };
    const auto button = [&page](const char* name) {
        return page.findChild<PictureButton*>(QString::fromUtf8(name));
    };
    // Only the first two links act on a click. The other two must show neither the hand cursor nor
    // a hover change.
    const Link links[] = {{button("图片按钮EX_首页介绍5"), true},
                          {button("图片按钮EX_首页介绍6"), true},
                          {button("图片按钮EX_首页介绍7"), false},
                          {button("图片按钮EX_首页介绍8"), false}};
    for (const Link& link : links) {
        ASSERT_NE(link.button, nullptr);
        SCOPED_TRACE(link.button->objectName().toStdString());
        EXPECT_EQ(link.button->cursor().shape() == Qt::PointingHandCursor, link.acts);
        const QImage idle = picture(link.button, false);
        const QImage hovered = picture(link.button, true);
        EXPECT_EQ(idle != hovered, link.acts);
        // Restores the unhovered state, so the next link's pictures are not affected by this one.
        picture(link.button, false);
    }
}

class ProgramWindowTest : public ::testing::Test
{
protected:
    // Points the feed and update addresses at the local test server before any program starts.
    void SetUp() override
    {
        // A main window closed by an earlier test has stopped every HTTP transfer of the process.
        resetHttpShutdownForTesting();
        UiStyle::applyApplicationLook();
        SettingsStore::ensureDataDirectory();
        SettingsStore::writeText(SettingsStore::Section::软件设置, SettingsStore::Key::FeedBaseUrl,
                                 server.serveSampleCalendars());
        SettingsStore::writeText(SettingsStore::Section::软件设置, SettingsStore::Key::UpdateUrl,
                                 server.serveCurrentUpdateDocument());
    }
    void TearDown() override
    {
        // The program is destroyed first, then workers still running are given up to 2000 ms to
        // stop, and finally the HTTP shutdown is reset so the next test can transfer again.
        program.reset();
        Worker::stopAll(2000);
        resetHttpShutdownForTesting();
    }

    MainWindow* startProgram()
    {
        // Keeps the application in the fixture so TearDown controls the order in which it is
        // destroyed.
        program = std::make_unique<Application>(Application::Options{.showSplash = false});
        program->start();
        return program->mainWindow();
    }

    // Members are destroyed in reverse order, so the server outlives the program.
    TempProgramDirectory programDirectory;
    TestHttpServer server;
    std::unique_ptr<Application> program;
};

TEST_F(ProgramWindowTest, TheVersionLabelIsReadAsItsTextAndLooksClickable)
{
    MainWindow* window = startProgram();
    window->show();
    QLabel* version = window->findChild<QLabel*>(QStringLiteral("标签EX_版本"));
    EXPECT_EQ(version->text(), QStringLiteral("Ver.1.1.0"));
    // A click checks for updates: it shows the hand and changes colour under the mouse.
    EXPECT_EQ(version->cursor().shape(), Qt::PointingHandCursor);
    // A hovered picture must differ from the idle one. The final call puts the label back into its
    // unhovered state.
    const QImage idle = picture(version, false);
    EXPECT_NE(idle, picture(version, true));
    picture(version, false);

    // Assistive tools must read the label as a button named by its text, with the update check as
    // its description.
    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(version);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->role(), QAccessible::Button);
    EXPECT_EQ(label->text(QAccessible::Name), QStringLiteral("Ver.1.1.0"));
    EXPECT_EQ(label->text(QAccessible::Description), QStringLiteral("检查更新"));

    QAccessibleInterface* main = QAccessible::queryAccessibleInterface(window);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->role(), QAccessible::Window);
    EXPECT_EQ(main->text(QAccessible::Name), QStringLiteral("Vantrel by.Dunmoor"));

    // The separator of the main window is still drawn by its rule.
    EXPECT_GT(
        shareOfColour(window->findChild<QWidget*>(QStringLiteral("图片框EX2"))->grab().toImage(), 0xFFE3E6EA),
        0.9);
}

TEST_F(ProgramWindowTest, StartUpCompletesAtTheFirstPollOnceTheLoadersHaveReported)
{
    // The calendars come from 127.0.0.1 at once: the statistics are ready before the first tick of the
    // one-second poll, which then completes start-up.
    QElapsedTimer clock;
    clock.start();
    MainWindow* window = startProgram();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program->startupComplete(); }, 5000));
    const qint64 elapsed = clock.elapsed();
    // The lower bound shows start-up waited for the first poll; the upper bound shows it finished
    // at that poll.
    EXPECT_GE(elapsed, 1000);
    EXPECT_LT(elapsed, 1700);
    EXPECT_TRUE(window->isVisible());
    // A count other than "0个" shows the sample calendars were loaded.
    EXPECT_NE(window->findChild<QLabel*>(QStringLiteral("标签EX_国内_报名进行"))->text(),
              QStringLiteral("0个"));
}

} // namespace
