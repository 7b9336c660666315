// The personal list inside the real main window: the start-up loader, the page navigation and a Data
// folder written on Windows.

#include "app/PictureButton.h"
#include "app/SplashWindow.h"
#include "common/Clock.h"
#include "common/CodePage.h"
#include "common/DataFiles.h"
#include "core/personal/EventStore.h"
#include "events/PersonalEventList.h"
#include "feeds/HomePage.h"
#include "tests/app/ShellFixture.h"
#include "widgets/DomesticDetailWindow.h"
#include "widgets/ValueLabel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QThread>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// The fixture's times lie around this moment.
const QDateTime fixedNow(QDate(2026, 3, 10), QTime(12, 0));

bool copyFixture(const QString& fixture, const QString& target)
{
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::remove(target);
    return QFile::copy(fixturePath(fixture), target) &&
           QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QStringList rowTexts(const QTreeWidget* list, int row)
{
    QStringList texts;
    const QTreeWidgetItem* item = list->topLevelItem(row);
    for (int column = 0; item && column < list->columnCount(); ++column)
        texts << item->text(column);
    return texts;
}

class PersonalEventsStartupTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Clock::setFixedNowForTesting(fixedNow);
    }
    void TearDown() override
    {
        Clock::setFixedNowForTesting({});
        ShellFixture::TearDown();
    }

    // The Data folder of a Windows user: grss.ini and one sheet saved under its name in other letter case.
    void installWindowsData()
    {
        ASSERT_TRUE(copyFixture(u"events/windows-grss.ini"_s, EventStore::profilePath()));
        ASSERT_TRUE(copyFixture(u"events/windows-sheet.txt"_s,
                                EventStore::sheetDirectory() + u"/hackthebox cyber apocalypse.txt"_s));
    }
};

TEST_F(PersonalEventsStartupTest, LoaderFillsTheListOnTheUiThreadWhileTheSplashIsUp)
{
    installWindowsData();
    options.showSplash = true;
    MainWindow* window = startProgram();
    QPointer<SplashWindow> splash;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<SplashWindow*>(top))
            splash = found;
    }
    ASSERT_FALSE(splash.isNull());

    // The loader runs on its worker from the window's creation on; its rows reach the list through the
    // event loop, which has not run yet.
    QTreeWidget* list = window->eventsPage()->list();
    ASSERT_EQ(list->topLevelItemCount(), 0);
    int fills = 0;
    bool filledOnUiThread = false;
    bool splashUpWhenFilled = false;
    bool completeWhenFilled = true;
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list, [&] {
        ++fills;
        filledOnUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        splashUpWhenFilled = splash && splash->isVisible();
        completeWhenFilled = app->startupComplete();
    });
    ASSERT_TRUE(waitFor([&] { return app->startupComplete(); }, 15000));

    EXPECT_EQ(fills, 1);
    EXPECT_TRUE(filledOnUiThread);
    EXPECT_TRUE(splashUpWhenFilled);
    EXPECT_FALSE(completeWhenFilled);
    EXPECT_TRUE(splash.isNull());

    // The Windows file's events with the phases of now (2026-03-10 12:00); the duplicate section in
    // other letter case is the first one's.
    ASSERT_EQ(list->topLevelItemCount(), 4);
    EXPECT_EQ(rowTexts(list, 0), (QStringList{u"HackTheBox Cyber Apocalypse"_s, u"2026年03月01日 09:00"_s,
                                              u"2026年03月20日 18:00"_s, u"2026年03月21日 09:00"_s,
                                              u"2026年03月25日 21:00"_s, u"报名进行中"_s}));
    EXPECT_EQ(rowTexts(list, 1).value(5), u"比赛已结束"_s);
    EXPECT_EQ(rowTexts(list, 2),
              (QStringList{u"ＡＢＣ杯（决赛）"_s, QString(), QString(), u"2026年03月10日 08:00"_s,
                           u"2026年03月11日 20:00"_s, u"比赛进行中"_s}));
    EXPECT_EQ(rowTexts(list, 3),
              (QStringList{u"未填时间"_s, u"未填写"_s, QString(), QString(), QString(), u"信息暂缺"_s}));

    // The phases were written back before start-up completed, so the home page counts what the list
    // shows.
    EXPECT_EQ(control<QLabel>(u"标签EX_个人_报名进行"_s)->text(), u"1个"_s);
    EXPECT_EQ(control<QLabel>(u"标签EX_个人_报名结束"_s)->text(), u"0个"_s);
    EXPECT_EQ(control<QLabel>(u"标签EX_个人_比赛进行"_s)->text(), u"1个"_s);

    // Only the 比赛状态 lines changed: every other byte of the file, comments, blanks around "=", the
    // line without "=", the duplicate section, stays as Windows wrote it.
    QByteArray expected = readFileBytes(fixturePath(u"events/windows-grss.ini"_s));
    const auto replace = [&](const QString& from, const QString& to) {
        const QByteArray before = CodePage::fromUnicode(from);
        ASSERT_EQ(expected.count(before), 1) << from.toStdString();
        expected.replace(before, CodePage::fromUnicode(to));
    };
    replace(u"比赛状态=报名进行中\r\n"_s, u"比赛状态=比赛已结束\r\n"_s);
    replace(u"比赛状态 = 比赛已结束\r\n"_s, u"比赛状态=报名进行中\r\n"_s);
    replace(u"比赛结束 = 2026年03月11日 20:00\r\n"_s,
            u"比赛结束 = 2026年03月11日 20:00\r\n比赛状态=比赛进行中\r\n"_s);
    EXPECT_EQ(readFileBytes(EventStore::profilePath()), expected);

    // The sheet saved under the name in other letter case is the event's.
    list->setCurrentItem(list->topLevelItem(0));
    window->eventsPage()->detailsButton()->click();
    DomesticDetailWindow* details = DomesticDetailWindow::findOpen();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->notesLabel()->text(), u"个人赛"_s);
    EXPECT_EQ(details->registrationEndLabel()->text(), u"2026年03月20日18时00分"_s);
}

TEST_F(PersonalEventsStartupTest, ChoosingThePageRefillsTheListBeforeItShows)
{
    MainWindow* window = startMainWindow();
    ASSERT_TRUE(app->startupComplete());
    QTreeWidget* list = window->eventsPage()->list();
    EXPECT_EQ(list->topLevelItemCount(), 0);
    auto* pages = control<QStackedWidget>(u"选择夹EX1"_s);
    auto* eventsButton = control<PictureButton>(u"图片按钮EX_我的赛事"_s);

    EventStore::writeEventField(u"新赛事"_s, u"报名开始"_s, u"2026年04月01日 09:00"_s);
    eventsButton->click();
    EXPECT_EQ(pages->currentWidget(), window->eventsPage());
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(rowTexts(list, 0).value(5), u"报名未开始"_s);
    EXPECT_EQ(EventStore::readEventField(u"新赛事"_s, u"比赛状态"_s), u"报名未开始"_s);

    control<PictureButton>(u"图片按钮EX_首页介绍"_s)->click();
    EventStore::writeEventField(u"又一个"_s, u"比赛结束"_s, u"2026年01月01日"_s);
    control<QToolButton>(u"图片按钮EX_挑转2"_s)->click();
    EXPECT_EQ(pages->currentWidget(), window->eventsPage());
    EXPECT_TRUE(eventsButton->isSelected());
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(rowTexts(list, 1).value(5), u"比赛已结束"_s);

    // The editor belongs to the main window and goes with it.
    window->eventsPage()->addButton()->click();
    const QPointer<EventEditorWindow> editor(window->eventsPage()->editor());
    ASSERT_FALSE(editor.isNull());
    EXPECT_EQ(editor->parentWidget(), window);
    ASSERT_TRUE(exitProgram());
    EXPECT_TRUE(editor.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
