/*
 * Copies a calendar competition into the personal events. It first checks that the name can name
 * an event, and asks before overwriting an event of the same name. Each outcome is reported with a
 * toast on the main window.
 */
#include "feeds/CalendarCopy.h"

#include "core/personal/EventActions.h"
#include "ui/MessageWindow.h"
#include "ui/Toast.h"

#include <QPointer>

bool copyToPersonalEvents(QWidget* mainWindow, const CompetitionSheet& competition, const QString& statusText)
{
    if (const QString problem = EventActions::eventNameProblem(competition.name); !problem.isEmpty()) {
        showErrorToast(mainWindow, problem);
        return false;
    }
    if (EventActions::isPersonalEvent(competition.name)) {
        const QPointer<QWidget> owner(mainWindow);
        // Only an answer of 1 goes on to the copy; any other answer returns false and stores
        // nothing.
        const int answer = showMessageWindow(
            mainWindow, {.title = QStringLiteral("提示"),
                         .message = QStringLiteral("该赛事已在我的赛事中，是否用日历中的信息覆盖？")});
        // The question's event loop runs other handlers meanwhile: the main window may be gone.
        if (!owner || answer != 1)
            return false;
    }
    // A failed copy returns false with its error shown, so the calling page signals a change only
    // on true.
    const ActionOutcome outcome = EventActions::copyCalendarCompetition(competition, statusText);
    if (outcome.ok)
        showSuccessToast(mainWindow, QStringLiteral("赛事添加成功！"));
    else
        showErrorToast(mainWindow, outcome.error);
    return outcome.ok;
}
