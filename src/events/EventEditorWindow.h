#pragma once

#include "core/personal/EventActions.h"
#include "ui/WindowFrame.h"

#include <QList>
#include <QPointer>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The form for adding and editing a personal event, captioned "Vantrel_比赛信息": eight edit boxes
// (name and type marked as required), the two hints and the save button. Non-modal and owned by the
// main window, which it stays above; destroyed when closed.
//
// Keyboard: Tab goes through the edit boxes in form order, then to the save button; Enter in an edit
// box moves to the next one (in the last one to the save button, so Enter never saves by surprise);
// Esc, the × and a close by the system ask first when something was typed.
//
// Each time box has a button beside it (and Alt+Down in the box) that opens a DateTimePicker; what is
// chosen there is written into the box in the form "2026年12月18日 10:00". Typing stays possible. A time
// box whose text no rule reads (anything but a time, a blank, "未填写" or "未知") is marked once the user
// leaves it, when a picker fills it, when the editor is filled and on save: a red frame, the hint
// "格式：2026年12月18日 10:00" in the times group, and the same hint as the box's tooltip and accessible
// description. The mark goes as soon as the text is readable; saving a marked text is still allowed.
class EventEditorWindow : public FramelessWindow
{
    Q_OBJECT

public:
    static constexpr int windowWidth = 520;

    // `mainWindow` owns the window and anchors the report of a successful save.
    explicit EventEditorWindow(QWidget* mainWindow);

    // The edit boxes in form order: name, type, link, notes, then the four times.
    QList<QLineEdit*> edits() const;
    EditorFields fields() const;
    // Puts the texts into the edit boxes; from now on they count as not typed. A name given is the
    // event being edited: a save under another name moves that event (EventActions::saveEditedEvent).
    void setFields(const EditorFields& fields);
    // Whether the edit boxes hold something else than what they were opened with.
    bool hasUnsavedInput() const;

    // The save button: saves through EventActions::saveEditedEvent, the event the editor was opened on
    // being the name given to setFields. On success emits saved(), closes and reports "赛事保存成功！" on
    // the main window; otherwise reports the error on this window and stays open with what was typed.
    void save();

    // Closes the window, asking first whether to drop what was typed when something was typed. True
    // when the window was closed.
    bool closeAskingFirst();

    // The handler of a time box's picker button and of Alt+Down in the box: opens a DateTimePicker below
    // the box at the time it holds (now, to the hour, when it holds none) and writes the choice into it.
    void openPicker(QLineEdit* timeEdit);

    // The controls, for the windows that place them and for tests.
    QLabel* titleLabel() const { return m_titleLabel; }
    QToolButton* closeButton() const { return m_closeButton; }
    QLineEdit* nameEdit() const { return m_nameEdit; }   // 编辑框EX_比赛名称
    QLineEdit* typeEdit() const { return m_typeEdit; }   // 编辑框EX_比赛类型
    QLineEdit* linkEdit() const { return m_linkEdit; }   // 编辑框EX_比赛链接
    QLineEdit* notesEdit() const { return m_notesEdit; } // 编辑框EX_其他说明
    QGroupBox* timesGroup() const { return m_timesGroup; }
    QLineEdit* registrationStartEdit() const { return m_registrationStartEdit; } // 编辑框EX_报名开始
    QLineEdit* registrationEndEdit() const { return m_registrationEndEdit; }     // 编辑框EX_报名截止
    QLineEdit* competitionStartEdit() const { return m_competitionStartEdit; }   // 编辑框EX_比赛开始
    QLineEdit* competitionEndEdit() const { return m_competitionEndEdit; }       // 编辑框EX_比赛结束
    QLabel* timeHint() const { return m_timeHint; }
    // The picker button beside each time box, in form order, and the hint shown while a box is marked.
    QList<QToolButton*> pickerButtons() const { return m_pickerButtons; }
    QLabel* timeFormatWarning() const { return m_timeFormatWarning; }
    // Whether a time box is marked as unreadable.
    static bool isMarkedUnreadable(const QLineEdit* timeEdit);
    QLabel* requiredHint() const { return m_requiredHint; }
    QPushButton* saveButton() const { return m_saveButton; } // 按钮EX_添加赛事

signals:
    // After a successful save, before the window closes; `name` is the name the event was saved under.
    void saved(const QString& name);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_titleLabel = nullptr;
    QToolButton* m_closeButton = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_typeEdit = nullptr;
    QLineEdit* m_linkEdit = nullptr;
    QLineEdit* m_notesEdit = nullptr;
    QGroupBox* m_timesGroup = nullptr;
    QLineEdit* m_registrationStartEdit = nullptr;
    QLineEdit* m_registrationEndEdit = nullptr;
    QLineEdit* m_competitionStartEdit = nullptr;
    QLineEdit* m_competitionEndEdit = nullptr;
    QLabel* m_timeHint = nullptr;
    QList<QToolButton*> m_pickerButtons;
    QLabel* m_timeFormatWarning = nullptr;
    QLabel* m_requiredHint = nullptr;
    QPushButton* m_saveButton = nullptr;

    QLineEdit* addEdit(QWidget* container, const QString& caption, bool required, int x, int y, int right);
    QList<QLineEdit*> timeEdits() const;
    // Marks the time box when its text is unreadable and clears the mark when it is not; shows the hint
    // while any box is marked.
    void markTime(QLineEdit* timeEdit);
    void markAllTimes();

    QPointer<QWidget> m_mainWindow;
    EditorFields m_opened;
    bool m_closeConfirmed = false;
    bool m_asking = false;
};
