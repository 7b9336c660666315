#pragma once

#include <QFont>
#include <QMetaType>
#include <QString>

class QWidget;

enum class TaskDialogKind
{
    Success,  // OK, success icon
    Error,    // OK, error icon
    Question, // OK and Cancel, information icon
};

// Shows a modal task dialog titled "Vantrel" with a heading (an empty one becomes "叮叮(〃'▽'〃)") and a
// content text, over `owner`'s window when one is given. Returns 1 for OK, 2 for Cancel (closing a
// question counts as Cancel), −1 when no dialog could be shown. A preset answer (DialogAnswers, for tests)
// is returned without showing anything.
//
// The dialog always fits the screen with its buttons in view: a content text taller than the room it
// has scrolls inside the dialog, and a content longer than TaskDialog::maxContentChars characters is
// cut there, with "……" in place of the rest, so that laying it out takes a bounded time.
int TaskDialogBox(TaskDialogKind kind, const QString& heading, const QString& content,
                  QWidget* owner = nullptr);

namespace TaskDialog {

inline constexpr int ok = 1;
inline constexpr int cancel = 2;

inline constexpr qsizetype maxContentChars = 10'000;

// The font of the heading, larger and bolder than the content text.
QFont headingFont();

// What a task dialog shows: the details of its DialogAnswers request (kind TaskDialog).
struct Shown
{
    TaskDialogKind kind = TaskDialogKind::Success;
    QString heading; // as shown, after the empty-heading replacement
    QString content; // as shown, after the cut of a long content
};

} // namespace TaskDialog

Q_DECLARE_METATYPE(TaskDialog::Shown)
