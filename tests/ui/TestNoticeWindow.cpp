#include "NoticeWindow.h"

#include "SpinnerPicture.h"

#include <QAccessible>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(NoticeWindow, ClosesAtTheFirstTickAfterTheFlagIsSet)
{
    FramelessWindow owner;
    owner.setGeometry(100, 100, 1163, 692);
    owner.show();
    bool feedRefreshDone = false;
    int asked = 0;
    QPointer<NoticeWindow> notice = new NoticeWindow(&owner, [&] {
        ++asked;
        return feedRefreshDone;
    });
    notice->show();

    EXPECT_EQ(notice->size(), QSize(257, 63));
    EXPECT_EQ(notice->spinnerPicture->geometry(), QRect(7, 6, 50, 50));
    EXPECT_EQ(notice->textLabel->geometry(), QRect(61, 18, 200, 30));
    EXPECT_EQ(notice->textLabel->text(), QStringLiteral("数据刷新中，请稍后..."));
    EXPECT_EQ(notice->doneCheckTimer->interval(), 1000);
    EXPECT_TRUE(notice->doneCheckTimer->isActive());
    EXPECT_EQ(notice->parentWidget(), &owner);
    EXPECT_FALSE(notice->isModal());

    // The first tick finds the refresh still running.
    ASSERT_TRUE(waitFor([&] { return asked >= 1; }, 5000));
    QTest::qWait(20);
    EXPECT_FALSE(notice.isNull());

    feedRefreshDone = true;
    EXPECT_TRUE(waitFor([&] { return notice.isNull(); }, 5000));
    EXPECT_EQ(asked, 2);
}

TEST(NoticeWindow, GoesAwayWithItsOwner)
{
    auto* owner = new FramelessWindow;
    QPointer<NoticeWindow> notice = new NoticeWindow(owner, [] { return false; });
    notice->show();
    delete owner;
    EXPECT_TRUE(notice.isNull());
}

TEST(NoticeWindow, IsReadAsAWindowNamedByWhatItWaitsFor)
{
    FramelessWindow owner;
    auto* notice = new NoticeWindow(&owner, [] { return false; });
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(notice);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Window);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("数据刷新中，请稍后..."));
    delete notice;
}

} // namespace
