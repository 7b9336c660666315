// The push panel of the settings page on the offscreen platform, against a push endpoint on the local
// test server: the endpoint box with its save and test buttons, the three push switches with their keys,
// flags, timers and toasts, and the endpoint kept out of every output.
#include "common/CodePage.h"
#include "core/config/SettingsStore.h"
#include "core/personal/ReminderList.h"
#include "notify/ReminderScheduler.h"
#include "settings/SettingsPage.h"
#include "tests/notify/PushTestSupport.h"
#include "tests/settings/PushPanelTestSupport.h"
#include "tests/support/TestSupport.h"
#include "ui/SwitchButton.h"
#include "ui/Toast.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTimer>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString pushSection = SettingsStore::Section::微信推送;

// A main window stand-in with the page in it, the two reminder timers and their scheduler wired to the
// reminder switches' signals as the main window wires them, in a fresh program directory.
class PushPanelTest : public testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(program.dataPath()));
        window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        window.setGeometry(100, 80, 1163, 692);
        page = new SettingsPage(&window, &window);
        page->move(151, 42);
        registrationTimer.setObjectName(u"时钟_微信推送_报名通知"_s);
        competitionTimer.setObjectName(u"时钟_微信推送_比赛通知"_s);
        QObject::connect(page, &SettingsPage::registrationReminderChanged, &scheduler,
                         [this](bool on) { scheduler.setReminderOn(ReminderKind::Registration, on); });
        QObject::connect(page, &SettingsPage::competitionReminderChanged, &scheduler,
                         [this](bool on) { scheduler.setReminderOn(ReminderKind::Competition, on); });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override { delete Toast::currentWindow(); }

    static QString stored(const QString& key)
    {
        return SettingsStore::readText(pushSection, key, u"(missing)"_s);
    }

    // Clicks and returns the toasts shown while the click was handled.
    // Clicks and returns the toasts the click shows, once a test push it started has been answered.
    QStringList clickAndWatch(QAbstractButton* button)
    {
        ToastWatcher watcher;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(waitFor([this] { return !page->isTestingEndpoint(); }, 15000));
        return watcher.toasts();
    }

    TempProgramDirectory program;
    TestHttpServer server;
    template <class T> T* control(const QString& name) const { return page->findChild<T*>(name); }
    QLineEdit* endpointEdit() const { return control<QLineEdit>(u"编辑框EX_接口"_s); }
    QPushButton* saveButton() const { return control<QPushButton>(u"按钮EX_微信推送_保存"_s); }
    QPushButton* testButton() const { return control<QPushButton>(u"按钮EX_微信推送_测试接口"_s); }

    QWidget window;
    SettingsPage* page = nullptr;
    QTimer registrationTimer;
    QTimer competitionTimer;
    ReminderScheduler scheduler{&registrationTimer, &competitionTimer};
};

TEST_F(PushPanelTest, PanelHoldsTheEndpointRowAndItsLabelledSwitches)
{
    QWidget* panel = page->findChild<QWidget*>(u"图片框EX26"_s);
    ASSERT_NE(panel, nullptr);
    auto* edit = page->findChild<QLineEdit*>(u"编辑框EX_接口"_s);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->parentWidget(), panel);
    EXPECT_EQ(edit->accessibleName(), u"接口"_s);
    auto* endpointLabel = control<QLabel>(u"标签EX_接口"_s);
    ASSERT_NE(endpointLabel, nullptr);
    EXPECT_EQ(endpointLabel->text(), u"接口"_s);
    EXPECT_EQ(endpointLabel->buddy(), edit);
    EXPECT_LE(endpointLabel->geometry().right(), edit->geometry().left());

    const struct
    {
        QString name;
        QString caption;
    } buttons[] = {{u"按钮EX_微信推送_保存"_s, u"保存"_s},
                   {u"按钮EX_微信推送_测试接口"_s, u"测试接口"_s},
                   {u"按钮EX_微信推送_查看帮助"_s, u"查看帮助"_s}};
    int left = edit->geometry().right();
    for (const auto& b : buttons) {
        auto* button = page->findChild<QPushButton*>(b.name);
        ASSERT_NE(button, nullptr) << b.name.toStdString();
        EXPECT_EQ(button->text(), b.caption);
        EXPECT_EQ(button->parentWidget(), panel);
        EXPECT_GT(button->x(), left); // in one row, left to right
        EXPECT_EQ(button->geometry().center().y(), edit->geometry().center().y());
        left = button->geometry().right();
    }
    // "查看帮助" does nothing, and does not offer itself: no hand cursor, no focus, no click.
    QPushButton* help = control<QPushButton>(u"按钮EX_微信推送_查看帮助"_s);
    EXPECT_FALSE(help->isEnabled());
    EXPECT_EQ(help->focusPolicy(), Qt::NoFocus);
    EXPECT_NE(help->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(testButton()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(clickAndWatch(help).isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());

    const struct
    {
        QString name;
        QString caption;
    } switches[] = {{u"滑动按钮EX_新版本通知"_s, u"新版本通知"_s},
                    {u"滑动按钮EX_报名通知"_s, u"赛事报名通知"_s},
                    {u"滑动按钮EX_比赛通知"_s, u"赛事比赛通知"_s},
                    {u"滑动按钮EX_只提醒一次"_s, u"只提醒一次"_s}};
    for (const auto& s : switches) {
        auto* button = page->findChild<SwitchButton*>(s.name);
        ASSERT_NE(button, nullptr) << s.name.toStdString();
        EXPECT_EQ(button->parentWidget(), panel);
        EXPECT_EQ(button->accessibleName(), s.caption);
        EXPECT_GT(button->y(), edit->geometry().bottom());
        EXPECT_TRUE(panel->rect().contains(button->geometry()));
    }
}

TEST_F(PushPanelTest, StoredSettingsFillTheEndpointAndEveryPushStartsOff)
{
    // Written by the switches of an earlier run; this run begins with all three pushes off anyway.
    const QString endpoint = u"https://push.example.com/send/SCT12345?channel=9"_s;
    SettingsStore::writeText(pushSection, SettingsStore::Key::接口, endpoint);
    for (const QString& key :
         {SettingsStore::Key::新版本通知, SettingsStore::Key::报名通知, SettingsStore::Key::比赛通知})
        SettingsStore::writeFlag(pushSection, key, true);
    const QByteArray fileBefore = readFileBytes(SettingsStore::confPath());
    QStringList pushReports;
    for (void (SettingsPage::*signal)(bool) :
         {&SettingsPage::newVersionPushChanged, &SettingsPage::registrationReminderChanged,
          &SettingsPage::competitionReminderChanged})
        QObject::connect(page, signal, page,
                         [&pushReports](bool on) { pushReports.append(on ? u"开"_s : u"关"_s); });

    page->applyStoredSettings();

    EXPECT_EQ(endpointEdit()->text(), endpoint);
    for (const QString& name :
         {u"滑动按钮EX_新版本通知"_s, u"滑动按钮EX_报名通知"_s, u"滑动按钮EX_比赛通知"_s})
        EXPECT_FALSE(control<SwitchButton>(name)->isChecked()) << name.toStdString();
    // Nothing turns a push on: the stored "开" is not passed on.
    EXPECT_TRUE(pushReports.isEmpty()) << pushReports.join(u',').toStdString();
    EXPECT_EQ(readFileBytes(SettingsStore::confPath()), fileBefore); // read only
}

TEST_F(PushPanelTest, WithoutASavedEndpointTheBoxIsEmpty)
{
    endpointEdit()->setText(u"left over"_s);
    page->applyStoredSettings();
    EXPECT_TRUE(endpointEdit()->text().isEmpty());
    EXPECT_FALSE(QFile::exists(SettingsStore::confPath()));
}

TEST_F(PushPanelTest, SaveStoresTheBoxAsTypedInAPrivateFileAndRefusesAnEmptyBox)
{
    EXPECT_EQ(clickAndWatch(saveButton()), QStringList{u"错误 请输入您的接口信息！"_s});
    EXPECT_FALSE(QFile::exists(SettingsStore::confPath()));

    const QString endpoint = u"https://push.example.com/send/SCT12345?channel=9&note=周报"_s;
    QTest::keyClicks(endpointEdit(), u"https://push.example.com/send/SCT12345?channel=9&note="_s);
    endpointEdit()->insert(u"周报"_s); // as an input method hands it over
    EXPECT_EQ(clickAndWatch(saveButton()), QStringList{u"成功 接口信息保存成功！"_s});
    EXPECT_EQ(stored(SettingsStore::Key::接口), endpoint);
    // The section and key names are stored in code page 936, as Windows writes them.
    EXPECT_TRUE(
        readFileBytes(SettingsStore::confPath()).contains(CodePage::fromUnicode(u"[微信推送]\r\n接口="_s)));
    // The endpoint carries the user's token: only the owner may read the file.
    EXPECT_EQ(QFile::permissions(SettingsStore::confPath()) & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);

    // Emptying the box and saving keeps what was saved.
    endpointEdit()->clear();
    EXPECT_EQ(clickAndWatch(saveButton()), QStringList{u"错误 请输入您的接口信息！"_s});
    EXPECT_EQ(stored(SettingsStore::Key::接口), endpoint);
}

TEST_F(PushPanelTest, ASaveThatCannotBeWrittenIsNotReportedAsSaved)
{
    // Something that is not a file stands where conf.ini belongs.
    ASSERT_TRUE(QDir().mkpath(SettingsStore::confPath()));
    endpointEdit()->setText(u"https://push.example.com/send/SCT12345"_s);
    EXPECT_EQ(clickAndWatch(saveButton()), QStringList{u"错误 接口信息保存失败！"_s});
}

struct TestButtonCase
{
    const char* label;
    QByteArray answer; // empty: nothing listens at the endpoint
    QString typedPath; // appended to the server's address
    bool succeeded;
};

void PrintTo(const TestButtonCase& c, std::ostream* os)
{
    *os << c.label;
}

class TestButton : public PushPanelTest, public testing::WithParamInterface<TestButtonCase>
{
};

// "测试接口" sends the test message to the text in the box, saved or not, and reports the answer.
TEST_P(TestButton, SendsTheTestMessageToTheTypedEndpointAndReportsTheAnswer)
{
    const TestButtonCase& c = GetParam();
    PushEndpoint saved(server, u"/saved"_s);
    SettingsStore::writeText(pushSection, SettingsStore::Key::接口, saved.url());
    page->applyStoredSettings();
    QString typed;
    if (c.answer.isEmpty()) {
        typed = u"http://127.0.0.1:%1"_s.arg(closedLocalPort()) + c.typedPath;
    } else {
        typed = server.baseUrl() + c.typedPath;
        PushEndpoint answering(server, c.typedPath, c.answer);
    }
    endpointEdit()->setText(typed);

    const QStringList toasts = clickAndWatch(testButton());

    EXPECT_EQ(toasts, QStringList{c.succeeded ? u"成功 微信推送测试成功！"_s : u"错误 微信推送测试失败！"_s});
    EXPECT_FALSE(page->isTestingEndpoint());
    const QList<ReceivedPush> pushes = receivedPushes(server);
    if (!c.answer.isEmpty()) {
        ASSERT_EQ(pushes.size(), 1);
        EXPECT_EQ(pushes[0].title, u"【Vantrel】测试消息"_s);
        EXPECT_EQ(pushes[0].content, u"Vantrel微信推送测试"_s);
        EXPECT_EQ(QUrl::fromPercentEncoding(pushes[0].path.toLatin1()), c.typedPath);
    } else {
        EXPECT_TRUE(pushes.isEmpty());
    }
    EXPECT_EQ(stored(SettingsStore::Key::接口), saved.url()); // testing saves nothing
}

INSTANTIATE_TEST_SUITE_P(
    Table, TestButton,
    testing::Values(TestButtonCase{"accepted", "推送成功", u"/typed/SCT1"_s, true},
                    TestButtonCase{"a trailing blank is kept", "{\"msg\":\"推送成功\"}", u"/typed/SCT1 "_s,
                                   true},
                    TestButtonCase{"another success word is a failure", "发送成功", u"/typed/SCT1"_s, false},
                    TestButtonCase{"nobody at the endpoint", {}, u"/typed/SCT1"_s, false}));

TEST_F(PushPanelTest, AnEmptyBoxIsTestedAsTheBareQueryAndFails)
{
    endpointEdit()->clear();
    EXPECT_EQ(clickAndWatch(testButton()), QStringList{u"错误 微信推送测试失败！"_s});
    EXPECT_TRUE(server.requests().isEmpty());
}

struct PushSwitchCase
{
    QString switchName;
    QString key;
    void (SettingsPage::*signal)(bool);
    QTimer PushPanelTest::*timer; // null: the switch drives no timer
    QString onToast;
    QString offToast;
};

class PushSwitch : public PushPanelTest, public testing::WithParamInterface<int>
{
};

const PushSwitchCase pushSwitchCases[] = {
    {u"滑动按钮EX_新版本通知"_s, SettingsStore::Key::新版本通知, &SettingsPage::newVersionPushChanged,
     nullptr, u"成功 已开启微信推送-新版本通知！"_s, u"成功 已关闭微信推送-新版本通知！"_s},
    {u"滑动按钮EX_报名通知"_s, SettingsStore::Key::报名通知, &SettingsPage::registrationReminderChanged,
     &PushPanelTest::registrationTimer, u"成功 已开启微信推送-报名通知！"_s,
     u"成功 已关闭微信推送-报名通知！"_s},
    {u"滑动按钮EX_比赛通知"_s, SettingsStore::Key::比赛通知, &SettingsPage::competitionReminderChanged,
     &PushPanelTest::competitionTimer, u"成功 已开启微信推送-比赛通知！"_s,
     u"成功 已关闭微信推送-比赛通知！"_s},
    {u"滑动按钮EX_只提醒一次"_s, SettingsStore::Key::只提醒一次, &SettingsPage::remindOnceChanged, nullptr,
     u"成功 已开启微信推送-只提醒一次！"_s, u"成功 已关闭微信推送-只提醒一次！"_s},
};

TEST_P(PushSwitch, StoresItsKeyReportsItsStateAndConfirmsTheNewState)
{
    const PushSwitchCase& c = pushSwitchCases[GetParam()];
    page->applyStoredSettings();
    auto* button = control<SwitchButton>(c.switchName);
    ASSERT_NE(button, nullptr);
    // What each of the switches' signals reports, as "<switch>=开|关".
    QStringList reports;
    for (const PushSwitchCase& any : pushSwitchCases) {
        QObject::connect(page, any.signal, page, [&reports, name = any.switchName](bool on) {
            reports.append(name + (on ? u"=开"_s : u"=关"_s));
        });
    }

    EXPECT_EQ(clickAndWatch(button), QStringList{c.onToast});
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(stored(c.key), u"开"_s);
    EXPECT_EQ(reports, QStringList{c.switchName + u"=开"_s});
    if (c.timer) {
        EXPECT_TRUE((this->*c.timer).isActive());
        EXPECT_EQ((this->*c.timer).interval(), 60000);
    }
    // The others are untouched.
    for (const PushSwitchCase& other : pushSwitchCases) {
        if (&other == &c)
            continue;
        EXPECT_EQ(stored(other.key), u"(missing)"_s);
        if (other.timer) {
            EXPECT_FALSE((this->*other.timer).isActive());
        }
    }

    EXPECT_EQ(clickAndWatch(button), QStringList{c.offToast});
    EXPECT_FALSE(button->isChecked());
    EXPECT_EQ(stored(c.key), u"关"_s);
    EXPECT_EQ(reports, (QStringList{c.switchName + u"=开"_s, c.switchName + u"=关"_s}));
    if (c.timer) {
        EXPECT_FALSE((this->*c.timer).isActive());
    }
}

const char* const pushSwitchNames[] = {"NewVersion", "Registration", "Competition", "RemindOnce"};

INSTANTIATE_TEST_SUITE_P(Table, PushSwitch, testing::Values(0, 1, 2, 3),
                         [](const testing::TestParamInfo<int>& row) {
                             return std::string(pushSwitchNames[row.param]);
                         });

// The endpoint holds the user's token: saving it, testing it and the reminders sending to it write
// nothing about it to the standard output, the standard error or Qt's message log.
class CapturedOutput
{
public:
    CapturedOutput()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        m_file.open();
        m_savedOut = ::dup(STDOUT_FILENO);
        m_savedErr = ::dup(STDERR_FILENO);
        ::dup2(m_file.handle(), STDOUT_FILENO);
        ::dup2(m_file.handle(), STDERR_FILENO);
        s_messages.clear();
        m_previousHandler =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
                QMutexLocker lock(&s_mutex);
                s_messages.append(text);
            });
    }
    ~CapturedOutput() { restore(); }
    void restore()
    {
        if (m_savedOut < 0)
            return;
        qInstallMessageHandler(m_previousHandler);
        std::fflush(stdout);
        std::fflush(stderr);
        ::dup2(m_savedOut, STDOUT_FILENO);
        ::dup2(m_savedErr, STDERR_FILENO);
        ::close(m_savedOut);
        ::close(m_savedErr);
        m_savedOut = m_savedErr = -1;
    }
    QByteArray output() { return readFileBytes(m_file.fileName()); }
    static QStringList messages()
    {
        QMutexLocker lock(&s_mutex);
        return s_messages;
    }

private:
    QTemporaryFile m_file;
    int m_savedOut = -1;
    int m_savedErr = -1;
    QtMessageHandler m_previousHandler = nullptr;
    static inline QMutex s_mutex;
    static inline QStringList s_messages;
};

TEST_F(PushPanelTest, TheEndpointIsNeverWrittenToAnyOutput)
{
    const QString token = u"SCTsecret7f3a9c"_s;
    PushEndpoint endpoint(server, u"/send/"_s + token);
    ASSERT_TRUE(writeReminderListFile(
        ReminderList::profilePath(),
        u"[甲杯]\n报名开始=2099年01月01日10时00分\n比赛开始=2099年01月02日10时00分\n"_s));

    CapturedOutput captured;
    endpointEdit()->setText(endpoint.url());
    clickAndWatch(saveButton());
    clickAndWatch(testButton());
    clickAndWatch(control<SwitchButton>(u"滑动按钮EX_报名通知"_s));
    scheduler.tick(ReminderKind::Registration);
    // The reminder goes out on a worker: wait for it, so that the count below does not race it.
    EXPECT_TRUE(waitFor([this] { return !scheduler.isSending(ReminderKind::Registration); }, 10000));
    // A dead endpoint too: failures say nothing either.
    endpointEdit()->setText(u"http://127.0.0.1:%1/send/"_s.arg(closedLocalPort()) + token);
    clickAndWatch(testButton());
    // The capture itself works: both kinds of output are caught.
    std::printf("stdout canary\n");
    qWarning("log canary");
    captured.restore();

    EXPECT_EQ(server.requests().size(), 2); // the test message and one reminder
    const QByteArray output = captured.output();
    ASSERT_TRUE(output.contains("stdout canary"));
    ASSERT_TRUE(CapturedOutput::messages().contains(u"log canary"_s));
    EXPECT_FALSE(output.contains(token.toLatin1())) << output.toStdString();
    for (const QString& message : CapturedOutput::messages())
        EXPECT_FALSE(message.contains(token)) << message.toStdString();
}

} // namespace
