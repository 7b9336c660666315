#include "EventEditorWindow.h"

#include "DialogTitleStrip.h"
#include "EscapeCloses.h"
#include "EventStore.h"
#include "MessageWindow.h"
#include "Toast.h"
#include "UiStyle.h"

#include <QCloseEvent>
#include <QGroupBox>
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
    m_titleLabel = strip.titleLabel;
    m_closeButton = strip.closeButton;
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    connect(m_closeButton, &QToolButton::clicked, this, &EventEditorWindow::closeAskingFirst);
    closeOnEscape(this, [this] { closeAskingFirst(); });

    const int right = windowWidth - margin;
    int y = 64;
    m_nameEdit = addEdit(frame(), QStringLiteral("比赛名称"), true, margin, y, right);
    m_typeEdit = addEdit(frame(), QStringLiteral("比赛类型"), true, margin, y += rowStep, right);
    m_linkEdit = addEdit(frame(), QStringLiteral("比赛链接"), false, margin, y += rowStep, right);
    m_notesEdit = addEdit(frame(), QStringLiteral("其他说明"), false, margin, y += rowStep, right);

    m_timesGroup = new QGroupBox(QStringLiteral("赛事时间"), frame());
    m_timesGroup->setObjectName(QStringLiteral("赛事时间"));
    const int groupTop = y + rowStep + 4;
    const int groupPadding = 16;
    const int groupWidth = right - margin;
    m_timeHint = new QLabel(QStringLiteral("时间填写规范：2024年08月01日 18:45"), m_timesGroup);
    m_timeHint->setObjectName(QStringLiteral("标签EX_时间规范"));
    m_timeHint->setProperty("caption", true);
    m_timeHint->setGeometry(groupPadding + markWidth, 28, groupWidth - 2 * groupPadding - markWidth, 20);
    int inner = 56;
    const auto timeEdit = [&](const QString& caption) {
        QLineEdit* edit =
            addEdit(m_timesGroup, caption, false, groupPadding, inner, groupWidth - groupPadding);
        // The form the hint asks for, as an example in the empty box.
        edit->setPlaceholderText(QStringLiteral("2024年08月01日 18:45"));
        inner += rowStep;
        return edit;
    };
    m_registrationStartEdit = timeEdit(QStringLiteral("报名开始"));
    m_registrationEndEdit = timeEdit(QStringLiteral("报名截止"));
    m_competitionStartEdit = timeEdit(QStringLiteral("比赛开始"));
    m_competitionEndEdit = timeEdit(QStringLiteral("比赛结束"));
    const int groupHeight = inner - rowStep + editHeight + 14;
    m_timesGroup->setGeometry(margin, groupTop, groupWidth, groupHeight);

    const int buttonTop = groupTop + groupHeight + 14;
    m_requiredHint = new QLabel(QStringLiteral("标记 * 为必填项，未知填“未知”即可"), frame());
    m_requiredHint->setObjectName(QStringLiteral("标签EX_必填说明"));
    m_requiredHint->setProperty("caption", true);
    m_requiredHint->setGeometry(margin, buttonTop, right - margin - buttonWidth - 12, buttonHeight);

    m_saveButton =
        UiStyle::createAccentButton(QStringLiteral("按钮EX_添加赛事"), QStringLiteral("保存赛事"), frame());
    m_saveButton->setGeometry(right - buttonWidth, buttonTop, buttonWidth, buttonHeight);
    // Enter on the focused button saves, as a click does; Enter in an edit box never reaches it.
    m_saveButton->setAutoDefault(true);
    connect(m_saveButton, &QPushButton::clicked, this, &EventEditorWindow::save);
    setFixedSize(windowWidth, buttonTop + buttonHeight + margin);

    const QList<QLineEdit*> order = edits();
    for (qsizetype i = 0; i < order.size(); ++i) {
        QWidget* next = i + 1 < order.size() ? static_cast<QWidget*>(order[i + 1]) : m_saveButton;
        setTabOrder(order[i], next);
        connect(order[i], &QLineEdit::returnPressed, next, [next] { next->setFocus(Qt::TabFocusReason); });
    }
    m_nameEdit->setFocus();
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
    return {m_nameEdit,
            m_typeEdit,
            m_linkEdit,
            m_notesEdit,
            m_registrationStartEdit,
            m_registrationEndEdit,
            m_competitionStartEdit,
            m_competitionEndEdit};
}

EditorFields EventEditorWindow::fields() const
{
    return {m_nameEdit->text(),
            m_typeEdit->text(),
            m_linkEdit->text(),
            m_notesEdit->text(),
            {m_registrationStartEdit->text(), m_registrationEndEdit->text(), m_competitionStartEdit->text(),
             m_competitionEndEdit->text()}};
}

void EventEditorWindow::setFields(const EditorFields& values)
{
    m_nameEdit->setText(values.name);
    m_typeEdit->setText(values.type);
    m_linkEdit->setText(values.link);
    m_notesEdit->setText(values.notes);
    m_registrationStartEdit->setText(values.times.registrationStart);
    m_registrationEndEdit->setText(values.times.registrationEnd);
    m_competitionStartEdit->setText(values.times.competitionStart);
    m_competitionEndEdit->setText(values.times.competitionEnd);
    for (QLineEdit* edit : edits())
        edit->setCursorPosition(0);
    m_opened = fields();
    m_nameEdit->setFocus();
}

bool EventEditorWindow::hasUnsavedInput() const
{
    return fields() != m_opened;
}

void EventEditorWindow::save()
{
    const EditorFields typed = fields();
    const ActionOutcome outcome = EventActions::saveEditedEvent(typed, m_opened.name);
    if (!outcome.ok) {
        // The toast waits while events go on; nothing follows it.
        showErrorToast(this, outcome.error);
        return;
    }
    const QPointer<QWidget> mainWindow = m_mainWindow;
    m_opened = typed;
    emit saved(EventStore::storedName(typed.name));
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
