#include "common/Clock.h"
#include "core/personal/EventStore.h"
#include "events/DateTimePicker.h"
#include "events/EventEditorWindow.h"
#include "tests/feeds/FeedPagesTestSupport.h"
#include "ui/UiStyle.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCalendarWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

const QString formatHint = u"格式：2026年12月18日 10:00"_s;

DateTimePicker* openPicker(const QWidget* editor)
{
    for (DateTimePicker* picker : editor->findChildren<DateTimePicker*>()) {
        if (picker->isVisible())
            return picker;
    }
    return nullptr;
}

// The pixel in the middle of a box's left frame line, as drawn.
QColor leftFrameColour(QWidget* box)
{
    return box->grab().toImage().pixelColor(0, box->height() / 2);
}

bool isRed(const QColor& colour)
{
    return colour.red() > colour.green() + 60 && colour.red() > colour.blue() + 60;
}

class EventEditorTimesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(waitFor([] { return Toast::currentWindow() == nullptr; }, 2000));
        Clock::setFixedNowForTesting(QDateTime(QDate(2026, 3, 10), QTime(12, 34, 56)));
        mainWindow.setObjectName(u"MainWindow"_s);
        mainWindow.setGeometry(100, 80, 1163, 692);
        mainWindow.show();
        editor = new EventEditorWindow(&mainWindow);
        editor->present();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    }
    void TearDown() override
    {
        Clock::setFixedNowForTesting({});
        delete editor;
    }

    QList<QLineEdit*> timeEdits() const
    {
        return {editor->registrationStartEdit(), editor->registrationEndEdit(),
                editor->competitionStartEdit(), editor->competitionEndEdit()};
    }
    // Types into a time box and leaves it with Enter, as a user does (the text goes in as an input
    // method gives it, Chinese characters included).
    void typeTime(QLineEdit* box, const QString& text)
    {
        box->clear();
        box->setFocus();
        box->insert(text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    TempProgramDirectory programDirectory;
    FramelessWindow mainWindow;
    QPointer<EventEditorWindow> editor;
};

TEST_F(EventEditorTimesTest, PickerButtonsSitBesideTheBoxesWhichKeepTheirDesignPlaces)
{
    // The window and the boxes keep their design size and places; the boxes give up room to the buttons.
    EXPECT_EQ(editor->size(), QSize(520, 538));
    const QStringList captions{u"报名开始"_s, u"报名截止"_s, u"比赛开始"_s, u"比赛结束"_s};
    const QList<QToolButton*> buttons = editor->pickerButtons();
    ASSERT_EQ(buttons.size(), 4);
    const QRect group = editor->timesGroup()->rect();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(captions[i].toStdString());
        const QLineEdit* box = timeEdits()[i];
        EXPECT_EQ(box->pos(), QPoint(108, 56 + 42 * i));
        QToolButton* button = buttons[i];
        EXPECT_EQ(button->parentWidget(), editor->timesGroup());
        EXPECT_EQ(button->y(), box->y());
        EXPECT_EQ(button->height(), box->height());
        EXPECT_GT(button->x(), box->geometry().right());
        EXPECT_TRUE(group.contains(button->geometry()));
        QAccessibleInterface* readOut = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(readOut, nullptr);
        EXPECT_EQ(readOut->role(), QAccessible::Button);
        EXPECT_EQ(readOut->text(QAccessible::Name), u"选择"_s + captions[i] + u"时间"_s);
    }
    // Both hints of the times group show whole.
    for (const QLabel* hint : {editor->timeHint(), editor->timeFormatWarning()}) {
        EXPECT_LE(hint->fontMetrics().horizontalAdvance(hint->text()), hint->width())
            << hint->text().toStdString();
        EXPECT_TRUE(group.contains(hint->geometry()));
    }
    EXPECT_EQ(editor->timeHint()->pos(), QPoint(28, 28));
    EXPECT_FALSE(editor->timeHint()->geometry().intersects(editor->timeFormatWarning()->geometry()));
    EXPECT_EQ(editor->timeFormatWarning()->text(), formatHint);
    EXPECT_FALSE(editor->timeFormatWarning()->isVisible());
}

TEST_F(EventEditorTimesTest, ThePickerWritesTheEditorsFormFromEveryWayOfOpeningIt)
{
    QLineEdit* box = editor->competitionStartEdit();
    QToolButton* button = editor->pickerButtons()[2];

    // An empty box: the picker opens below it at now, to the hour; 确定 writes the choice.
    button->click();
    DateTimePicker* picker = openPicker(editor);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->moment(), QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    EXPECT_GE(picker->y(), box->mapToGlobal(QPoint(0, box->height())).y());
    picker->calendar()->setSelectedDate(QDate(2026, 12, 18));
    picker->timeEdit()->setTime(QTime(10, 0));
    QPointer<DateTimePicker> watched(picker);
    picker->confirmButton()->click();
    EXPECT_EQ(box->text(), u"2026年12月18日 10:00"_s);
    ASSERT_TRUE(waitFor([&] { return watched.isNull(); }, 2000));

    // Alt+Down in a box that holds another form opens at its time; Enter on the date chooses.
    box->setText(u"2026-12-05 18:30"_s);
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    box->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), box);
    // Through the window, where shortcuts are looked up.
    QTest::keyClick(editor->windowHandle(), Qt::Key_Down, Qt::AltModifier);
    picker = openPicker(editor);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->moment(), QDateTime(QDate(2026, 12, 5), QTime(18, 30)));
    QTest::keyClick(picker->windowHandle(), Qt::Key_Right);
    QTest::keyClick(picker->windowHandle(), Qt::Key_Return);
    EXPECT_EQ(box->text(), u"2026年12月06日 18:30"_s);

    // Enter in the time field chooses too; a screen reader's press on the button opens the picker.
    QAccessibleInterface* readOut = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(readOut, nullptr);
    readOut->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(waitFor([&] { return openPicker(editor) != nullptr; }, 2000));
    picker = openPicker(editor);
    picker->timeEdit()->setTime(QTime(7, 5));
    QTest::keyClick(picker->timeEdit(), Qt::Key_Return);
    EXPECT_EQ(box->text(), u"2026年12月06日 07:05"_s);

    // Esc closes the picker alone: the box and the editor stay as they were.
    button->click();
    picker = openPicker(editor);
    ASSERT_NE(picker, nullptr);
    watched = picker;
    picker->calendar()->setSelectedDate(QDate(2027, 1, 1));
    QTest::keyClick(picker->windowHandle(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return watched.isNull(); }, 2000));
    EXPECT_EQ(box->text(), u"2026年12月06日 07:05"_s);
    EXPECT_TRUE(editor->isVisible());

    // Typing stays possible.
    typeTime(box, u"2027年01月02日 03:04"_s);
    EXPECT_EQ(box->text(), u"2027年01月02日 03:04"_s);
}

TEST_F(EventEditorTimesTest, TimesNoRuleReadsAreMarkedForEyesAndScreenReaders)
{
    struct Case
    {
        QString text;
        bool marked;
    };
    const Case cases[] = {
        {u"2026年12月18日 10:00"_s, false},
        {u"2026年12月18日 10：00"_s, false}, // a full-width colon, as the save takes it
        {u"2026年12月18日"_s, false},
        {u"2026-12-18 10:00"_s, false},
        {u"2026/12/18 10:00"_s, false},
        {u"未填写"_s, false},
        {u"未知"_s, false},
        {u"2026年13月01日 10:00"_s, true},
        {u"2026年02月30日 10:00"_s, true},
        {u"2026年12月18日 25:00"_s, true},
        {u"下周六上午"_s, true},
        {u"12月18日 10:00"_s, true},
    };
    QLineEdit* box = editor->registrationEndEdit();
    const QColor unmarkedFrame = leftFrameColour(editor->registrationStartEdit());
    ASSERT_FALSE(isRed(unmarkedFrame));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        typeTime(box, c.text);
        EXPECT_EQ(EventEditorWindow::isMarkedUnreadable(box), c.marked);
        EXPECT_EQ(editor->timeFormatWarning()->isVisible(), c.marked);
        EXPECT_EQ(isRed(leftFrameColour(box)), c.marked);
        EXPECT_EQ(box->toolTip(), c.marked ? formatHint : QString());
        QAccessibleInterface* readOut = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(readOut, nullptr);
        // Unmarked, the box describes itself by its example, as before.
        EXPECT_EQ(readOut->text(QAccessible::Description), c.marked ? formatHint : box->placeholderText());
    }

    // The mark goes as soon as the text reads, while typing; an empty box is never marked.
    typeTime(box, u"2026年1"_s);
    ASSERT_TRUE(EventEditorWindow::isMarkedUnreadable(box));
    box->insert(u"2月18日"_s);
    EXPECT_FALSE(EventEditorWindow::isMarkedUnreadable(box));
    EXPECT_FALSE(editor->timeFormatWarning()->isVisible());
    typeTime(box, QString());
    EXPECT_FALSE(EventEditorWindow::isMarkedUnreadable(box));
}

TEST_F(EventEditorTimesTest, AnEventOpenedWithAnUnreadableTimeIsMarkedAndStillSaves)
{
    editor->setFields(
        {u"星河杯"_s, u"线上赛"_s, {}, {}, {u"下周六"_s, u""_s, u"2026年12月18日 10:00"_s, u""_s}});
    EXPECT_TRUE(EventEditorWindow::isMarkedUnreadable(editor->registrationStartEdit()));
    EXPECT_FALSE(EventEditorWindow::isMarkedUnreadable(editor->competitionStartEdit()));
    EXPECT_TRUE(editor->timeFormatWarning()->isVisible());
    // Opening with a mark is no unsaved typing.
    EXPECT_FALSE(editor->hasUnsavedInput());

    editor->saveButton()->click();
    EXPECT_EQ(currentToastText(), u"赛事保存成功！"_s);
    EXPECT_EQ(EventStore::readEventField(u"星河杯"_s, u"报名开始"_s), u"下周六"_s);
    EXPECT_TRUE(waitFor([this] { return editor.isNull(); }, 2000));
}

} // namespace
