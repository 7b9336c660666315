// The calendars' marks of the user's own events in the running program: they follow a copy from a
// calendar, a save in the editor and a delete on 我的赛事, whichever page makes it.
#include "core/personal/EventStore.h"
#include "events/EventEditorWindow.h"
#include "events/PersonalEventList.h"
#include "tests/app/ShellFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

const QString marked = u"已在我的赛事"_s;

QTreeWidgetItem* rowNamed(const QTreeWidget* list, const QString& name)
{
    const QList<QTreeWidgetItem*> found = list->findItems(name, Qt::MatchExactly, 0);
    return found.size() == 1 ? found.first() : nullptr;
}

QString markOf(const QTreeWidget* list, const QString& name)
{
    const QTreeWidgetItem* item = rowNamed(list, name);
    return item ? item->data(0, Qt::AccessibleDescriptionRole).toString() : u"(no such row)"_s;
}

EventEditorWindow* openEditor()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* editor = qobject_cast<EventEditorWindow*>(widget); editor && editor->isVisible())
            return editor;
    }
    return nullptr;
}

class YourEventMarks : public ShellFixture
{
};

} // namespace

TEST_F(YourEventMarks, FollowACopyASaveAndADeleteOnAnyPage)
{
    MainWindow* window = startMainWindow();
    ASSERT_NE(window, nullptr);
    auto* domestic = control<QTreeWidget>(u"超级列表框EX1"_s);
    auto* international = control<QTreeWidget>(u"超级列表框EX2"_s);
    const QString domesticName = u"第三届星河杯网络安全挑战赛"_s;
    const QString internationalName = u"Kestrel Finals 2026"_s;
    ASSERT_NE(rowNamed(domestic, domesticName), nullptr);
    EXPECT_EQ(markOf(domestic, domesticName), QString());
    EXPECT_EQ(markOf(international, internationalName), QString());

    // A copy from the domestic calendar marks its row.
    window->switchPage(MainWindow::DomesticPageIndex);
    domestic->setCurrentItem(rowNamed(domestic, domesticName));
    control<QPushButton>(u"按钮EX5"_s)->click();
    EXPECT_TRUE(waitFor([&] { return markOf(domestic, domesticName) == marked; }, 5000));

    // An event saved in the editor under an international competition's name, in another letter case,
    // marks that row.
    window->switchPage(MainWindow::EventsPageIndex);
    control<QPushButton>(u"按钮EX_添加赛事"_s)->click();
    EventEditorWindow* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->findChild<QLineEdit*>(u"编辑框EX_比赛名称"_s)->setText(u"kestrel finals 2026"_s);
    editor->findChild<QLineEdit*>(u"编辑框EX_比赛类型"_s)->setText(u"Attack-Defense"_s);
    editor->saveButton()->click();
    EXPECT_TRUE(waitFor([&] { return markOf(international, internationalName) == marked; }, 5000));

    // A delete on 我的赛事 takes the domestic mark away and leaves the other.
    auto* personal = control<QTreeWidget>(u"超级列表框EX3"_s);
    personal->setCurrentItem(rowNamed(personal, domesticName));
    ASSERT_EQ(window->eventsPage()->selectedEventName(), domesticName);
    PresetDialogs::answer(DialogKind::MessageWindow, 1);
    control<QPushButton>(u"按钮EX7"_s)->click();
    EXPECT_FALSE(EventStore::listEvents().contains(domesticName));
    EXPECT_TRUE(waitFor([&] { return markOf(domestic, domesticName).isEmpty(); }, 5000));
    EXPECT_EQ(markOf(international, internationalName), marked);

    EXPECT_TRUE(exitProgram());
}
