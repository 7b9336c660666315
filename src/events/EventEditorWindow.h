#pragma once

#include "EventActions.h"
#include "WindowFrame.h"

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
    // Puts the texts into the edit boxes; from now on they count as not typed.
    void setFields(const EditorFields& fields);
    // Whether the edit boxes hold something else than what they were opened with.
    bool hasUnsavedInput() const;

    // The save button: saves through EventActions::saveEditedEvent. On success emits saved(), closes
    // and reports "赛事保存成功！" on the main window; otherwise reports the error on this window and stays
    // open with what was typed.
    void save();

    // Closes the window, asking first whether to drop what was typed when something was typed. True
    // when the window was closed.
    bool closeAskingFirst();

    QLabel* titleLabel = nullptr;
    QToolButton* closeButton = nullptr;
    QLineEdit* nameEdit = nullptr;  // 编辑框EX_比赛名称
    QLineEdit* typeEdit = nullptr;  // 编辑框EX_比赛类型
    QLineEdit* linkEdit = nullptr;  // 编辑框EX_比赛链接
    QLineEdit* notesEdit = nullptr; // 编辑框EX_其他说明
    QGroupBox* timesGroup = nullptr;
    QLineEdit* registrationStartEdit = nullptr; // 编辑框EX_报名开始
    QLineEdit* registrationEndEdit = nullptr;   // 编辑框EX_报名截止
    QLineEdit* competitionStartEdit = nullptr;  // 编辑框EX_比赛开始
    QLineEdit* competitionEndEdit = nullptr;    // 编辑框EX_比赛结束
    QLabel* timeHint = nullptr;
    QLabel* requiredHint = nullptr;
    QPushButton* saveButton = nullptr; // 按钮EX_添加赛事

signals:
    // After a successful save, before the window closes; `name` is the name the event was saved under.
    void saved(const QString& name);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLineEdit* addEdit(QWidget* container, const QString& caption, bool required, int x, int y, int right);

    QPointer<QWidget> m_mainWindow;
    EditorFields m_opened;
    bool m_closeConfirmed = false;
    bool m_asking = false;
};
