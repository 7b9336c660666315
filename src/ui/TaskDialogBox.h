#pragma once

#include <QFont>
#include <QString>
#include <optional>

class QWidget;

enum class TaskDialogKind
{
    Success,  // OK, success icon
    Error,    // OK, error icon
    Question, // OK and Cancel, information icon
};

// Shows a modal task dialog titled "Vantrel" with a heading (an empty one becomes "叮叮(〃'▽'〃)") and a
// content text, over `owner`'s window when one is given. Returns 1 for OK, 2 for Cancel (closing a
// question counts as Cancel), −1 when no dialog could be shown.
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

struct Shown
{
    TaskDialogKind kind = TaskDialogKind::Success;
    QString heading; // as shown, after the empty-heading replacement
    QString content; // as shown, after the cut of a long content
};

// When set, TaskDialogBox answers with this value at once and shows nothing.
void setPresetAnswerForTesting(std::optional<int> answer);
// The last dialog asked for (shown or answered by the preset); reset with clearLastShownForTesting().
std::optional<Shown> lastShownForTesting();
void clearLastShownForTesting();

} // namespace TaskDialog
