#include "update/WindowUpdateHost.h"

#include "common/UiThread.h"
#include "platform/ProcessLaunch.h"
#include "ui/MessageWindow.h"
#include "ui/TaskDialogBox.h"

#include <memory>

namespace {
TaskDialogKind dialogKind(UpdateMessageKind kind)
{
    switch (kind) {
    case UpdateMessageKind::Success:
        return TaskDialogKind::Success;
    case UpdateMessageKind::Error:
        return TaskDialogKind::Error;
    case UpdateMessageKind::Question:
        return TaskDialogKind::Question;
    }
    return TaskDialogKind::Error;
}
} // namespace

WindowUpdateHost::WindowUpdateHost(Bindings bindings) : m_bindings(std::move(bindings)) {}

int WindowUpdateHost::showMessage(const UpdateMessage& message)
{
    // The dialog may still be open when a worker stops waiting for it (shutdown): everything the call on
    // the user-interface thread uses is its own copy, or shared.
    auto answer = std::make_shared<int>(-1);
    const bool answered = runOnUiAndWait(
        [answer, message, mainWindow = m_bindings.mainWindow, ending = m_bindings.programEnding] {
            if (ending && ending())
                return;
            QWidget* owner = nullptr;
            if (message.owner == UpdateMessageOwner::MainWindow) {
                if (!mainWindow)
                    return;
                owner = mainWindow.data();
            }
            *answer = TaskDialogBox(dialogKind(message.kind), message.heading, message.body, owner);
        });
    return answered ? *answer : -1;
}

void WindowUpdateHost::showErrorNotice(const QString& title, const QString& text)
{
    runOnUiAndWait([title, text, mainWindow = m_bindings.mainWindow, ending = m_bindings.programEnding] {
        if (!mainWindow || (ending && ending()))
            return;
        showMessageWindow(
            mainWindow.data(),
            {.title = title, .icon = MessageIcon::Error, .message = text, .buttons = MessageButtons::GotIt});
    });
}

void WindowUpdateHost::setAnnouncementText(const QString& text)
{
    if (m_bindings.setAnnouncementText)
        runOnUi(nullptr, [set = m_bindings.setAnnouncementText, text] { set(text); });
}

void WindowUpdateHost::markUpdateDeclined()
{
    if (m_bindings.markUpdateDeclined)
        runOnUi(nullptr, m_bindings.markUpdateDeclined);
}

void WindowUpdateHost::launchUpdater()
{
    // Whatever the start achieved (refused elevation, missing file), the program ends.
    ProcessLaunch::launchUpdater(m_bindings.programDirectory);
    // From the event loop, never from inside the handler or dialog that decided it: the main window
    // must not be destroyed under a caller that still uses it.
    if (m_bindings.endProgram)
        postToUi(nullptr, m_bindings.endProgram);
}

bool WindowUpdateHost::autoUpdateOn() const
{
    return m_autoUpdateOn;
}

bool WindowUpdateHost::newVersionPushOn() const
{
    return m_newVersionPushOn;
}

QString WindowUpdateHost::pushEndpoint() const
{
    return m_bindings.pushEndpoint ? m_bindings.pushEndpoint() : QString();
}
