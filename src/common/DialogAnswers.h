#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

// Every dialog the program can open asks here first whether an answer is preset. Tests set an answerer
// so that no test ever waits for a window; the program never does, and then every dialog is shown.

enum class DialogKind
{
    MessageWindow,    // the program's own message window (answer: 1 confirmed, 0 otherwise)
    TaskDialog,       // a task dialog (answer: 1 OK, 2 Cancel)
    SecondCopyNotice, // the notice of a second copy started from the same directory (answer: 1)
    UpdaterMessage,   // the updater's closing message (answer: 1)
    SaveFileDialog,   // a file to save to (answer: the path; an empty one cancels)
};

struct DialogRequest
{
    DialogKind kind = DialogKind::MessageWindow;
    QString title;    // the window title or heading
    QString text;     // the message or content
    QVariant details; // what else the dialog shows, in the dialog's own type (its parameters)
};

namespace DialogAnswers {
// Returns the answer, or nothing to let the dialog be shown.
using Answerer = std::function<std::optional<QVariant>(const DialogRequest&)>;

// The preset answer to the request, if any. Any thread.
std::optional<QVariant> presetAnswer(const DialogRequest& request);

// Tests only: the answerer sees every request (and may record it). An empty one shows every dialog.
void setAnswererForTesting(Answerer answerer);
} // namespace DialogAnswers
