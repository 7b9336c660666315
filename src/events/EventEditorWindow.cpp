#include "EventEditorWindow.h"

#include "DialogTitleStrip.h"
#include "MessageWindow.h"
#include "ProfileFile.h"
#include "Toast.h"
#include "UiStyle.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int margin = 24;
constexpr int markWidth = 12;
constexpr int captionWidth = 72;
constexpr int editHeight = 32;
constexpr int rowStep = 42;
constexpr int buttonWidth = 120;
constexpr int buttonHeight = 36;

const QString editorCaption = QStringLiteral("Vantrel_比赛信息");
const QString dropInputQuestion = QStringLiteral("是否放弃已填写的赛事信息？");

} // namespace

EventEditorWindow::EventEditorWindow(QWidget* mainWindow)
    // A dialog of the main window: the window manager keeps it above its owner while it is open.
    : FramelessWindow(mainWindow ? mainWindow->window() : nullptr, QStringLiteral("窗口EX1"), Qt::Dialog),
      m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("EventEditorWindow"));
    setWindowTitle(editorCaption);
    setAccessibleName(editorCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    setStyleSheet(UiStyle::pageStyleSheet());
    const DialogTitleStrip strip = addDialogTitleStrip(this, windowWidth, margin);
    titleLabel = strip.titleLabel;
    closeButton = strip.closeButton;
    closeButton->setFocusPolicy(Qt::NoFocus);
    connect(closeButton, &QToolButton::clicked, this, &EventEditorWindow::closeAskingFirst);

    const int right = windowWidth - margin;
    int y = 64;
    nameEdit = addEdit(frame(), QStringLiteral("比赛名称"), true, margin, y, right);
    typeEdit = addEdit(frame(), QStringLiteral("比赛类型"), true, margin, y += rowStep, right);
    linkEdit = addEdit(frame(), QStringLiteral("比赛链接"), false, margin, y += rowStep, right);
    notesEdit = addEdit(frame(), QStringLiteral("其他说明"), false, margin, y += rowStep, right);

    timesGroup = new QGroupBox(QStringLiteral("赛事时间"), frame());
    timesGroup->setObjectName(QStringLiteral("赛事时间"));
    const int groupTop = y + rowStep + 4;
    const int groupPadding = 16;
    const int groupWidth = right - margin;
    timeHint = new QLabel(QStringLiteral("时间填写规范：2024年08月01日 18:45"), timesGroup);
    timeHint->setObjectName(QStringLiteral("标签EX_时间规范"));
    timeHint->setProperty("caption", true);
    timeHint->setGeometry(groupPadding + markWidth, 28, groupWidth - 2 * groupPadding - markWidth, 20);
    int inner = 56;
    const auto timeEdit = [&](const QString& caption) {
        QLineEdit* edit = addEdit(timesGroup, caption, false, groupPadding, inner, groupWidth - groupPadding);
        // The form the hint asks for, as an example in the empty box.
        edit->setPlaceholderText(QStringLiteral("2024年08月01日 18:45"));
        inner += rowStep;
        return edit;
    };
    registrationStartEdit = timeEdit(QStringLiteral("报名开始"));
    registrationEndEdit = timeEdit(QStringLiteral("报名截止"));
    competitionStartEdit = timeEdit(QStringLiteral("比赛开始"));
    competitionEndEdit = timeEdit(QStringLiteral("比赛结束"));
    const int groupHeight = inner - rowStep + editHeight + 14;
    timesGroup->setGeometry(margin, groupTop, groupWidth, groupHeight);

    const int buttonTop = groupTop + groupHeight + 14;
    requiredHint = new QLabel(QStringLiteral("标记 * 为必填项，未知填“未知”即可"), frame());
    requiredHint->setObjectName(QStringLiteral("标签EX_必填说明"));
    requiredHint->setProperty("caption", true);
    requiredHint->setGeometry(margin, buttonTop, right - margin - buttonWidth - 12, buttonHeight);

    saveButton =
        UiStyle::createAccentButton(QStringLiteral("按钮EX_添加赛事"), QStringLiteral("保存赛事"), frame());
    saveButton->setGeometry(right - buttonWidth, buttonTop, buttonWidth, buttonHeight);
    // Enter on the focused button saves, as a click does; Enter in an edit box never reaches it.
    saveButton->setAutoDefault(true);
    connect(saveButton, &QPushButton::clicked, this, &EventEditorWindow::save);
    setFixedSize(windowWidth, buttonTop + buttonHeight + margin);

    const QList<QLineEdit*> order = edits();
    for (qsizetype i = 0; i < order.size(); ++i) {
        QWidget* next = i + 1 < order.size() ? static_cast<QWidget*>(order[i + 1]) : saveButton;
        setTabOrder(order[i], next);
        connect(order[i], &QLineEdit::returnPressed, next, [next] { next->setFocus(Qt::TabFocusReason); });
    }
    nameEdit->setFocus();
}

QLineEdit* EventEditorWindow::addEdit(QWidget* container, const QString& caption, bool required, int x, int y,
                                      int right)
{
    if (required) {
        auto* mark = new QLabel(QStringLiteral("*"), container);
        mark->setObjectName(QStringLiteral("必填标记_") + caption);
        mark->setProperty("required", true);
        mark->setGeometry(x, y, markWidth, editHeight);
        mark->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    auto* captionLabel = new QLabel(caption, container);
    captionLabel->setObjectName(QStringLiteral("说明_") + caption);
    captionLabel->setProperty("caption", true);
    captionLabel->setGeometry(x + markWidth, y, captionWidth, editHeight);
    captionLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* edit = new QLineEdit(container);
    edit->setObjectName(QStringLiteral("编辑框EX_") + caption);
    edit->setAccessibleName(caption);
    if (required)
        edit->setAccessibleDescription(QStringLiteral("必填项"));
    captionLabel->setBuddy(edit);
    const int left = x + markWidth + captionWidth + 8;
    edit->setGeometry(left, y, right - left, editHeight);
    return edit;
}

QList<QLineEdit*> EventEditorWindow::edits() const
{
    return {nameEdit,
            typeEdit,
            linkEdit,
            notesEdit,
            registrationStartEdit,
            registrationEndEdit,
            competitionStartEdit,
            competitionEndEdit};
}

EditorFields EventEditorWindow::fields() const
{
    return {nameEdit->text(),
            typeEdit->text(),
            linkEdit->text(),
            notesEdit->text(),
            registrationStartEdit->text(),
            registrationEndEdit->text(),
            competitionStartEdit->text(),
            competitionEndEdit->text()};
}

void EventEditorWindow::setFields(const EditorFields& values)
{
    nameEdit->setText(values.name);
    typeEdit->setText(values.type);
    linkEdit->setText(values.link);
    notesEdit->setText(values.notes);
    registrationStartEdit->setText(values.registrationStart);
    registrationEndEdit->setText(values.registrationEnd);
    competitionStartEdit->setText(values.competitionStart);
    competitionEndEdit->setText(values.competitionEnd);
    for (QLineEdit* edit : edits())
        edit->setCursorPosition(0);
    m_opened = fields();
    nameEdit->setFocus();
}

bool EventEditorWindow::hasUnsavedInput() const
{
    return fields() != m_opened;
}

void EventEditorWindow::save()
{
    const EditorFields typed = fields();
    const ActionOutcome outcome = EventActions::saveEditedEvent(typed);
    if (!outcome.ok) {
        // The toast waits while events go on; nothing follows it.
        showErrorToast(this, outcome.error);
        return;
    }
    const QPointer<QWidget> mainWindow = m_mainWindow;
    m_opened = typed;
    emit saved(profileName(typed.name));
    m_closeConfirmed = true;
    close();
    // The window is on its way out: only the main window is used from here on.
    if (mainWindow)
        showSuccessToast(mainWindow, QStringLiteral("赛事保存成功！"));
}

bool EventEditorWindow::closeAskingFirst()
{
    if (m_asking)
        return false;
    if (hasUnsavedInput()) {
        const QPointer<EventEditorWindow> self(this);
        m_asking = true;
        const int answer = showMessageWindow(
            this,
            {.title = QStringLiteral("提示"), .icon = MessageIcon::Question, .message = dropInputQuestion});
        // The question's own event loop runs other handlers: the window may be gone.
        if (!self)
            return false;
        m_asking = false;
        if (answer != 1)
            return false;
    }
    m_closeConfirmed = true;
    close();
    return true;
}

void EventEditorWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        closeAskingFirst();
        return;
    }
    FramelessWindow::keyPressEvent(event);
}

void EventEditorWindow::closeEvent(QCloseEvent* event)
{
    if (m_closeConfirmed || !hasUnsavedInput()) {
        FramelessWindow::closeEvent(event);
        return;
    }
    // A close by the system (Alt+F4, the taskbar) with typed input: keep the window and ask once the
    // close has returned, never inside it.
    event->ignore();
    QTimer::singleShot(0, this, &EventEditorWindow::closeAskingFirst);
}
