#include "events/EventEditorWindow.h"

#include "common/Clock.h"
#include "core/personal/EventStore.h"
#include "events/DateTimePicker.h"
#include "ui/MessageWindow.h"
#include "ui/Toast.h"
#include "ui/UiStyle.h"
#include "widgets/DialogTitleStrip.h"
#include "widgets/EscapeCloses.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace {

constexpr int margin = 24;
constexpr int markWidth = 12;
constexpr int captionWidth = 72;
constexpr int editHeight = 32;
constexpr int rowStep = 42;
constexpr int buttonWidth = 120;
constexpr int buttonHeight = 36;
// The picker button beside each time box: as high as the box, square.
constexpr int pickerSide = editHeight;
constexpr int pickerGap = 6;
constexpr int warningWidth = 190;

const QString editorCaption = QStringLiteral("Vantrel_比赛信息");
const QString dropInputQuestion = QStringLiteral("是否放弃已填写的赛事信息？");
const QString timeFormatHint = QStringLiteral("格式：2026年12月18日 10:00");

// Whether no rule reads the time text: not a time that the phases, the reminders and the export read,
// nor a time left open (blank, "未填写", or "未知" as the form's hint suggests for what is not known).
bool isUnreadableTime(const QString& text)
{
    QString time = text.trimmed();
    if (time.isEmpty() || time == notFilledTime || time == u"未知")
        return false;
    // The save turns full-width colons into ASCII ones before anything reads the time.
    time.replace(QChar(u'：'), QLatin1Char(':'));
    return !isReadableMoment(eventTimeMoment(time));
}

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
    // The hint ends where the format warning, at the right end of its row, begins.
    const int warningLeft = groupWidth - groupPadding - warningWidth;
    m_timeHint->setGeometry(groupPadding + markWidth, 28, warningLeft - 8 - groupPadding - markWidth, 20);
    m_timeFormatWarning = new QLabel(timeFormatHint, m_timesGroup);
    m_timeFormatWarning->setObjectName(QStringLiteral("标签EX_时间格式提示"));
    m_timeFormatWarning->setProperty("warning", true);
    m_timeFormatWarning->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_timeFormatWarning->setGeometry(warningLeft, 28, warningWidth, 20);
    m_timeFormatWarning->hide();
    int inner = 56;
    const int pickerLeft = groupWidth - groupPadding - pickerSide;
    const auto timeEdit = [&](const QString& caption) {
        QLineEdit* edit = addEdit(m_timesGroup, caption, false, groupPadding, inner, pickerLeft - pickerGap);
        // The form the hint asks for, as an example in the empty box.
        edit->setPlaceholderText(QStringLiteral("2024年08月01日 18:45"));
        auto* picker = new QToolButton(m_timesGroup);
        picker->setObjectName(QStringLiteral("按钮_选择") + caption);
        picker->setProperty("picker", true);
        picker->setIcon(pickerIcon());
        picker->setAccessibleName(QStringLiteral("选择") + caption + QStringLiteral("时间"));
        picker->setToolTip(QStringLiteral("选择日期和时间（Alt+↓）"));
        picker->setCursor(Qt::PointingHandCursor);
        // Tab stays on the boxes; the keyboard opens the picker with Alt+Down in the box.
        picker->setFocusPolicy(Qt::NoFocus);
        picker->setGeometry(pickerLeft, inner, pickerSide, editHeight);
        connect(picker, &QToolButton::clicked, this, [this, edit] { openPicker(edit); });
        auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Down), edit);
        shortcut->setContext(Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, edit] { openPicker(edit); });
        m_pickerButtons.append(picker);
        // Marked when the user leaves the box; a mark goes as soon as the text is readable.
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { markTime(edit); });
        connect(edit, &QLineEdit::textChanged, this, [this, edit] {
            if (isMarkedUnreadable(edit))
                markTime(edit);
        });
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

QList<QLineEdit*> EventEditorWindow::timeEdits() const
{
    return {m_registrationStartEdit, m_registrationEndEdit, m_competitionStartEdit, m_competitionEndEdit};
}

bool EventEditorWindow::isMarkedUnreadable(const QLineEdit* timeEdit)
{
    return timeEdit->property("invalid").toBool();
}

void EventEditorWindow::markTime(QLineEdit* timeEdit)
{
    const bool unreadable = isUnreadableTime(timeEdit->text());
    if (unreadable != isMarkedUnreadable(timeEdit)) {
        timeEdit->setProperty("invalid", unreadable);
        // The style sheet's frame follows the property only when the box is polished again.
        timeEdit->style()->unpolish(timeEdit);
        timeEdit->style()->polish(timeEdit);
        timeEdit->update();
        timeEdit->setToolTip(unreadable ? timeFormatHint : QString());
        timeEdit->setAccessibleDescription(unreadable ? timeFormatHint : QString());
    }
    const QList<QLineEdit*> times = timeEdits();
    m_timeFormatWarning->setVisible(std::any_of(times.begin(), times.end(), isMarkedUnreadable));
}

void EventEditorWindow::markAllTimes()
{
    for (QLineEdit* edit : timeEdits())
        markTime(edit);
}

void EventEditorWindow::openPicker(QLineEdit* timeEdit)
{
    const QDateTime typed = eventTimeMoment(timeEdit->text().trimmed());
    QDateTime start = Clock::now();
    start.setTime(QTime(start.time().hour(), 0));
    auto* picker = new DateTimePicker(timeEdit);
    picker->setMoment(isReadableMoment(typed) ? typed : start);
    const QPointer<QLineEdit> box = timeEdit;
    connect(picker, &DateTimePicker::chosen, this, [this, box](const QDateTime& moment) {
        if (!box)
            return;
        box->setText(editorTimeText(moment));
        box->setFocus(Qt::OtherFocusReason);
        markTime(box);
    });
    picker->popUpBelow(timeEdit);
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
    markAllTimes();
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
    // What is saved stays marked where no rule reads it; the save goes on.
    markAllTimes();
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
