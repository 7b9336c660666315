#pragma once

#include "core/competition/CompetitionSheet.h"

#include <QString>

class QWidget;

// "添加到我的赛事" of both calendar pages, once the page has read the selected competition: a name that
// cannot name an event is refused with an error toast; when an event of the same name (EventStore's
// naming rule) is already in the personal events, the message window asks
// "该赛事已在我的赛事中，是否用日历中的信息覆盖？" and 取消 leaves everything as it was; then the
// competition is copied (EventActions::copyCalendarCompetition, `statusText` written when it is a phase)
// and "赛事添加成功！" or the error is reported. Question and toasts belong to `mainWindow`. True when
// the copy was stored.
bool copyToPersonalEvents(QWidget* mainWindow, const CompetitionSheet& competition,
                          const QString& statusText);
