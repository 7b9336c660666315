#include "core/personal/EventActions.h"

#include "common/AppPaths.h"
#include "common/ProfileFile.h"
#include "common/TextExtract.h"
#include "core/competition/StatusTexts.h"
#include "core/personal/EventStatus.h"
#include "core/personal/EventStore.h"
#include "core/personal/SubscriptionFile.h"

#include <QSet>
#include <algorithm>
#include <optional>

namespace {

// A profile value cannot hold a line break: it would end the line and break the file.
QString withoutLineBreaks(QString value)
{
    value.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

// A time as the editor stores it: full-width colons made ASCII, a blank time as "未填写".
QString storedEditorTime(QString time)
{
    time = withoutLineBreaks(time);
    time.replace(QChar(u'：'), QLatin1Char(':'));
    return time.isEmpty() ? notFilledTime : time;
}

bool isPhase(const QString& status)
{
    return status == StatusTexts::registrationNotOpen || status == StatusTexts::registrationOpen ||
           status == StatusTexts::registrationClosed || status == StatusTexts::competitionRunning ||
           status == StatusTexts::competitionOver;
}

} // namespace

QList<EventRow> EventActions::readEventRows()
{
    AppPaths::createDataDirectory();
    const QList<PersonalEvent> events = EventStore::readAllEvents();
    QSet<QString> reminded;
    for (const QString& name : ReminderList::names())
        reminded.insert(nameKey(name));
    QList<EventRow> rows;
    rows.reserve(events.size());
    QList<std::pair<QString, QString>> changedPhases;
    for (const PersonalEvent& event : events) {
        EventRow row{event.name, event.times, {}, reminded.contains(nameKey(event.name))};
        row.type = event.比赛类型;
        row.link = event.比赛链接;
        // eventPhase turns the times it is given into their canonical forms; the row keeps the stored
        // texts.
        EventTimes canonical = event.times;
        row.status = eventPhase(canonical);
        // Only a phase that changed is stored, and all of them at once: a list of many events whose
        // phases moved on rewrites grss.ini once, not once per event.
        if (!row.status.isEmpty() && row.status != event.比赛状态)
            changedPhases.append({event.name, row.status});
        rows.append(row);
    }
    EventStore::writeEventStatuses(changedPhases);
    // The calendar file follows the changes made by the actions below; the fill makes it when it is not
    // there yet (a first start, a removed file). Comparing it with the events on every fill would cost
    // an export of them all each time the list is looked at.
    SubscriptionFile::makeIfMissing();
    return rows;
}

QString EventActions::eventNameProblem(const QString& name)
{
    const QString trimmed = profileName(name);
    if (trimmed.isEmpty())
        return QStringLiteral("名称不能只含空白！");
    if (trimmed == u"." || trimmed == u"..")
        return QStringLiteral("名称不能是“.”或“..”！");
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (const QChar c : trimmed) {
        if (forbidden.contains(c))
            return QStringLiteral("名称不能包含“") + c + QStringLiteral("”！");
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            return QStringLiteral("名称不能含换行或控制符！");
    }
    if (!EventStore::isValidEventName(trimmed))
        return QStringLiteral("名称过长，无法保存！");
    return {};
}

namespace {
// What a save changed in the sheets and the reminder list, to put back when a later write fails, so
// that a failed save leaves every event as it was.
class SaveUndo
{
public:
    SaveUndo(const QString& name, const QString& oldName)
        : m_name(name), m_oldName(oldName), m_sheet(EventStore::existingEventSheet(name)),
          m_oldSheet(oldName.isEmpty() ? std::nullopt : EventStore::existingEventSheet(oldName)),
          m_reminders(ReminderList::snapshot())
    {}

    void sheetWritten() { m_sheetWritten = true; }
    void remindersWritten() { m_remindersWritten = true; }
    void oldSheetRemoved() { m_oldSheetRemoved = true; }

    // Puts back, in the reverse order, what was changed.
    void undo() const
    {
        if (m_oldSheetRemoved && m_oldSheet)
            EventStore::writeEventSheet(m_oldName, *m_oldSheet);
        if (m_remindersWritten)
            ReminderList::restore(m_reminders);
        if (m_sheetWritten) {
            if (m_sheet)
                EventStore::writeEventSheet(m_name, *m_sheet);
            else
                EventStore::removeEventSheet(m_name);
        }
    }

private:
    QString m_name;
    QString m_oldName;
    std::optional<QString> m_sheet;
    std::optional<QString> m_oldSheet;
    ReminderList::Snapshot m_reminders;
    bool m_sheetWritten = false;
    bool m_remindersWritten = false;
    bool m_oldSheetRemoved = false;
};
} // namespace

ActionOutcome EventActions::saveEditedEvent(const EditorFields& fields, const QString& openedName)
{
    if (fields.name.isEmpty() || fields.type.isEmpty())
        return {false, QStringLiteral("未填写必填项！")};
    if (const QString problem = eventNameProblem(fields.name); !problem.isEmpty())
        return {false, problem};

    // The event opened keeps its stored name when the name typed is one with it; any other name that is
    // one with a stored event is that event.
    const QString oldName = openedName.isEmpty() ? QString() : EventStore::storedName(openedName);
    const QString name = !oldName.isEmpty() && isSameName(oldName, fields.name)
                             ? oldName
                             : EventStore::storedName(fields.name);
    const bool moving = !oldName.isEmpty() && !isSameName(oldName, name);

    PersonalEvent event;
    event.name = name;
    event.比赛链接 = withoutLineBreaks(fields.link);
    event.比赛类型 = withoutLineBreaks(fields.type);
    event.其他说明 = withoutLineBreaks(fields.notes);
    for (int i = 0; i < EventTimes::count; ++i)
        event.times[i] = storedEditorTime(fields.times[i]);
    // Also turns the four times into their canonical forms, which the sheet carries.
    EventTimes canonical = event.times;
    event.比赛状态 = eventPhase(canonical);
    const EventTimes reminderTimes = ReminderList::reminderTimesOf(event.times);

    // The new sheet and reminder section first, then the old sheet goes, and last one rewrite of
    // grss.ini stores the event and drops its old section: until that rewrite the old event is whole,
    // and a failure on the way puts back what was changed.
    SaveUndo undo(name, moving ? oldName : QString());
    const auto failed = [&undo] {
        undo.undo();
        return ActionOutcome{false, QStringLiteral("赛事保存失败！")};
    };
    if (!EventStore::writeEventSheet(
            name, competitionSheetText({name, event.比赛链接, event.比赛类型, canonical, event.其他说明})))
        return failed();
    undo.sheetWritten();
    const bool listed = ReminderList::contains(moving ? oldName : name);
    if (listed) {
        const bool remindersWritten = moving ? ReminderList::move(oldName, name, reminderTimes)
                                             : ReminderList::updateIfListed(name, reminderTimes);
        if (!remindersWritten)
            return failed();
        undo.remindersWritten();
    }
    if (moving) {
        undo.oldSheetRemoved();
        if (!EventStore::removeEventSheet(oldName))
            return failed();
    }
    if (!EventStore::saveEvent(event, moving ? oldName : QString()))
        return failed();
    SubscriptionFile::update(); // a calendar file that cannot be written does not fail the save
    return {true, {}};
}

bool EventActions::isPersonalEvent(const QString& name)
{
    const QStringList names = EventStore::listEvents();
    return std::any_of(names.begin(), names.end(),
                       [&name](const QString& stored) { return isSameName(stored, name); });
}

ActionOutcome EventActions::copyCalendarCompetition(const CompetitionSheet& competition,
                                                    const QString& statusText)
{
    if (const QString problem = eventNameProblem(competition.name); !problem.isEmpty())
        return {false, problem};
    const QString name = EventStore::storedName(competition.name);
    EventFieldList fields;
    for (int i = 0; i < EventTimes::count; ++i)
        fields.append({EventTimes::key(i), withoutLineBreaks(competition.times[i])});
    fields.append({EventKeys::比赛链接, withoutLineBreaks(competition.link)});
    fields.append({EventKeys::比赛类型, withoutLineBreaks(competition.type)});
    fields.append({EventKeys::其他说明, withoutLineBreaks(competition.notes)});
    if (isPhase(statusText))
        fields.append({EventKeys::比赛状态, statusText});
    bool written = EventStore::writeEventFields(name, fields);
    CompetitionSheet sheet = competition;
    sheet.name = name;
    written = written && EventStore::writeEventSheet(name, competitionSheetText(sheet));
    written = written && ReminderList::updateIfListed(name, ReminderList::reminderTimesOf(competition.times));
    SubscriptionFile::update();
    if (!written)
        return {false, QStringLiteral("赛事添加失败！")};
    return {true, {}};
}

bool EventActions::deleteEvent(const QString& name)
{
    const bool removed = EventStore::removeEvent(name);
    // Whatever became of the reminder-list section, the user is told what became of the event.
    ReminderList::remove(name);
    SubscriptionFile::update();
    return removed;
}

CompetitionSheet EventActions::sheetValues(const QString& sheetText)
{
    const QString lineEnd = QStringLiteral("\r\n");
    const auto between = [&](const char16_t* label) {
        return TextBetween(sheetText, QString::fromUtf16(label), lineEnd);
    };
    CompetitionSheet sheet;
    sheet.name = between(u"比赛名称：");
    sheet.link = between(u"比赛链接：");
    sheet.type = between(u"比赛类型：");
    sheet.times.registrationStart = between(u"报名开始：");
    sheet.times.registrationEnd = between(u"报名截止：");
    sheet.times.competitionStart = between(u"比赛开始：");
    sheet.times.competitionEnd = between(u"比赛结束：");
    sheet.notes = TextRightOf(sheetText, QStringLiteral("其他说明："));
    return sheet;
}

EventActions::ReminderChange EventActions::toggleReminder(const QString& name)
{
    if (ReminderList::contains(name))
        return ReminderList::remove(name) ? ReminderChange::Removed : ReminderChange::Failed;
    const PersonalEvent event = EventStore::readEvent(EventStore::storedName(name));
    return ReminderList::add(event.name, ReminderList::reminderTimesOf(event.times)) ? ReminderChange::Added
                                                                                     : ReminderChange::Failed;
}
