/*
 * Tests for NoticeWindow, the notice shown over a FramelessWindow owner while data refreshes: its
 * fixed layout and text, that only finish() ends it, that it is deleted with its owner, and how
 * accessibility reports it.
 */
#include "ui/NoticeWindow.h"
#include "ui/SpinnerPicture.h"

#include <QAccessible>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(NoticeWindow, StaysUntilTheRefreshFinishesItThenGoesAtOnce)
{
    FramelessWindow owner;
    owner.setGeometry(100, 100, 1163, 692);
    owner.show();
    QPointer<NoticeWindow> notice = new NoticeWindow(&owner);
    notice->show();

    EXPECT_EQ(notice->size(), QSize(257, 63));
    EXPECT_EQ(notice->findChild<SpinnerPicture*>(u"图片框EX1"_s)->geometry(), QRect(7, 6, 50, 50));
    const auto* text = notice->findChild<QLabel*>(u"标签EX1"_s);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->geometry(), QRect(61, 18, 200, 30));
    EXPECT_EQ(text->text(), QStringLiteral("数据刷新中，请稍后..."));
    EXPECT_EQ(notice->parentWidget(), &owner);
    EXPECT_FALSE(notice->isModal());

    // Nothing but finish() ends it: a little longer than the old one-second tick.
    QTest::qWait(1200);
    ASSERT_FALSE(notice.isNull());
    EXPECT_TRUE(notice->isVisible());

    // finish hides the notice at once, but it is deleted only later, so the QPointer turns null
    // once waitFor has sent the posted deferred deletes.
    notice->finish();
    EXPECT_FALSE(notice->isVisible());
    EXPECT_TRUE(waitFor([&] { return notice.isNull(); }, 1000));
}

TEST(NoticeWindow, GoesAwayWithItsOwner)
{
    auto* owner = new FramelessWindow;
    QPointer<NoticeWindow> notice = new NoticeWindow(owner);
    notice->show();
    // The notice is a child of the owner, so deleting the owner deletes it too and the QPointer
    // turns null at once.
    delete owner;
    EXPECT_TRUE(notice.isNull());
}

TEST(NoticeWindow, IsReadAsAWindowNamedByWhatItWaitsFor)
{
    FramelessWindow owner;
    auto* notice = new NoticeWindow(&owner);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(notice);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Window);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("数据刷新中，请稍后..."));
    // Deleting the notice first removes it from the owner's children, so the owner on the stack
    // does not delete it a second time.
    delete notice;
}

} // namespace
