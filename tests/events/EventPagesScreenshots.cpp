// Renders the page "我的赛事", the event editor and an event's details into PNG files for the
// documentation. Usage: EventPagesScreenshots [output folder] (default: the current folder). Runs on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "common/Clock.h"
#include "core/personal/EventActions.h"
#include "core/personal/ReminderList.h"
#include "events/DateTimePicker.h"
#include "events/EventEditorWindow.h"
#include "events/PersonalEventList.h"
#include "tests/support/TestSupport.h"
#include "ui/UiStyle.h"
#include "ui/WindowFrame.h"
#include "widgets/DomesticDetailWindow.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <cstdio>

namespace {

bool save(QWidget* widget, const QString& folder, const QString& name)
{
    // Pending events are handled first so that earlier show, resize and selection calls are laid
    // out and painted before the grab; the result is printed whether or not the PNG could be
    // written.
    QCoreApplication::processEvents();
    const QString path = QDir(folder).filePath(name);
    const bool saved = widget->grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

// Decodes the literal's bytes as UTF-8, so the Chinese texts below come through as written.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is set only when the variable is unset, so a caller's choice still
    // wins and no display is needed by default.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    UiStyle::applyApplicationLook();
    // A missing folder is created along with its parents; a failure here is not checked and shows
    // up later as a failed save.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);

    TempProgramDirectory programDirectory;
    // With now fixed at 2026-12-12 09:30, each event's times lie at the same distance from now on
    // every run, so the screenshots stay the same.
    Clock::setFixedNowForTesting(QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
    // Each entry holds the name, type, link and notes, then registration start, registration end,
    // competition start and competition end; the last entry gives only a name and a type.
    const EditorFields events[] = {
        {u8("第三届星河杯网络安全挑战赛"), u8("线上赛"), u8("https://xinghe-cup.example.com/2026"),
         u8("个人赛，解题模式，需实名报名。"), u8("2026年12月01日 09:00"), u8("2026年12月25日 18:00"),
         u8("2026年12月27日 09:00"), u8("2026年12月27日 21:00")},
        {u8("磐石杯工业互联网安全大赛"), u8("线上赛"), u8("https://panshi-cup.example.com/"),
         u8("48 小时解题赛"), u8("2026年11月20日 09:00"), u8("2026年12月08日 18:00"),
         u8("2026年12月12日 09:00"), u8("2026年12月14日 09:00")},
        {u8("青岚 CTF 2026"), u8("线下赛"), u8("https://qinglan.example.org/"), u8("决赛在杭州"),
         u8("2026年10月01日 09:00"), u8("2026年11月01日 18:00"), u8("2026年12月20日 09:00"),
         u8("2026年12月21日 18:00")},
        {u8("HackTheBox Cyber Apocalypse"), u8("个人赛"), u8("https://ctf.hackthebox.example/"), u8("未知"),
         u8("2027年01月05日 09:00"), u8("2027年03月01日 18:00"), u8("2027年03月10日 21:00"),
         u8("2027年03月15日 21:00")},
        {u8("铸剑杯（待定）"), u8("未知"), QString(), QString(), QString(), QString(), QString(), QString()},
    };
    for (const EditorFields& event : events)
        EventActions::saveEditedEvent(event);
    // Toggles the reminder of the first event only.
    EventActions::toggleReminder(events[0].name);

    FramelessWindow mainWindow;
    mainWindow.setObjectName(QStringLiteral("MainWindow"));
    mainWindow.setGeometry(100, 60, 1163, 692);
    mainWindow.show();
    PersonalEventList page(&mainWindow);
    page.resize(1000, 640);
    page.show();
    // The list is filled from the store, and the second row is selected so that the modify and
    // details buttons act on that event.
    page.refresh();
    page.list()->setCurrentItem(page.list()->topLevelItem(1));
    bool ok = save(&page, folder, QStringLiteral("events-page.png"));

    page.modifyButton()->click();
    EventEditorWindow* editor = page.editor();
    // If clicking did not leave an editor open, the run counts as failed and the editor shots are
    // skipped.
    ok = ok && editor;
    if (editor) {
        editor->nameEdit()->setFocus();
        ok &= save(editor, folder, QStringLiteral("event-editor.png"));
        // A time no rule reads is marked, and the picker of the competition start is open.
        editor->setFields({u8("磐石杯工业互联网安全大赛"), u8("线上赛"),
                           u8("https://panshi-cup.example.com/"), u8("48 小时解题赛"),
                           u8("2026年11月20日 09:00"), u8("12月8号晚上"), u8("2026年12月12日 09:00"),
                           u8("2026年12月14日 09:00")});
        ok &= save(editor, folder, QStringLiteral("event-editor-marked.png"));
        editor->openPicker(editor->competitionStartEdit());
        // The picker is searched for among all the editor's descendants; if none is found, the run
        // is marked failed.
        if (auto* picker = editor->findChild<DateTimePicker*>())
            ok &= save(picker, folder, QStringLiteral("event-editor-picker.png"));
        else
            ok = false;
    }

    page.detailsButton()->click();
    if (DomesticDetailWindow* window = DomesticDetailWindow::findOpen())
        ok &= save(window, folder, QStringLiteral("event-detail.png"));
    else
        ok = false;
    // Exits with 1 if any image was not written or any window was not found.
    return ok ? 0 : 1;
}
