/*
 * Carries out the personal-event page's actions against EventStore and ReminderList: filling list
 * rows with phases computed now, checking names, saving the editor's fields, copying a calendar
 * competition, deleting, reading a sheet back and switching reminders. Values lose their line
 * breaks before they reach a profile. Each save writes the fields, the sheet text and, for a
 * listed event, the reminder times. The results are combined as "call() && written", so every
 * write still runs after an earlier one fails, and any failure fails the action.
 */
#include "EventActions.h"

#include "AppPaths.h"
#include "EventStatus.h"
#include "EventStore.h"
#include "ProfileFile.h"
#include "StatusTexts.h"
#include "TextExtract.h"

#include <QSet>

namespace {

// A profile value cannot hold a line break: it would end the line and break the file.
QString withoutLineBreaks(QString value)
{
    // CR LF is replaced first, so a Windows line break becomes one blank rather than two.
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
    // Only an empty text becomes "未填写"; a time of blanks alone is kept as typed.
    return time.isEmpty() ? notFilledTime : time;
}

bool isPhase(const QString& status)
{
    // Only these five texts count as phases; statusUnknownText or anything else is never stored by
    // copyCalendarCompetition.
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
        reminded.insert(name.toCaseFolded());
    QList<EventRow> rows;
    rows.reserve(events.size());
    for (const PersonalEvent& event : events) {
        EventRow row{event.name,
                     event.报名开始,
                     event.报名截止,
                     event.比赛开始,
                     event.比赛结束,
                     {},
                     reminded.contains(event.name.toCaseFolded())};
        // eventPhase turns the times it is given into their canonical forms; the row keeps the
        // stored texts.
        QString registrationStart = event.报名开始;
        QString registrationEnd = event.报名截止;
        QString competitionStart = event.比赛开始;
        QString competitionEnd = event.比赛结束;
        // computeEventStatus's rules and its write-back, with the stored phase already at hand: only a
        // phase that changed rewrites grss.ini.
        row.status = eventPhase(registrationStart, registrationEnd, competitionStart, competitionEnd);
        // An empty phase leaves the stored 比赛状态 alone, and the row is added whether or not the
        // write-back succeeds.
        if (!row.status.isEmpty() && row.status != event.比赛状态)
            EventStore::writeEventField(event.name, EventKeys::比赛状态, row.status);
        rows.append(row);
    }
    return rows;
}

QString EventActions::eventNameProblem(const QString& name)
{
    // Every later test runs on the trimmed name, so " a " and "a" are judged alike.
    const QString trimmed = profileName(name);
    if (trimmed.isEmpty())
        return QStringLiteral("名称不能只含空白！");
    if (trimmed == u"." || trimmed == u"..")
        return QStringLiteral("名称不能是“.”或“..”！");
    // These are the characters that Windows file names cannot hold.
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (const QChar c : trimmed) {
        if (forbidden.contains(c))
            return QStringLiteral("名称不能包含“") + c + QStringLiteral("”！");
        // Other_Control covers tabs and the other C0 and C1 controls; the two separator categories
        // are the Unicode line and paragraph separators.
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            return QStringLiteral("名称不能含换行或控制符！");
    }
    if (!EventStore::isValidEventName(trimmed))
        return QStringLiteral("名称过长，无法保存！");
    return {};
}

ActionOutcome EventActions::saveEditedEvent(const EditorFields& fields)
{
    // These tests see the raw fields, so a name of blanks alone passes here and is refused by
    // eventNameProblem.
    if (fields.name.isEmpty() || fields.type.isEmpty())
        return {false, QStringLiteral("未填写必填项！")};
    if (const QString problem = eventNameProblem(fields.name); !problem.isEmpty())
        return {false, problem};

    const QString name = profileName(fields.name);
    const QString link = withoutLineBreaks(fields.link);
    const QString type = withoutLineBreaks(fields.type);
    const QString notes = withoutLineBreaks(fields.notes);
    QString registrationStart = storedEditorTime(fields.registrationStart);
    QString registrationEnd = storedEditorTime(fields.registrationEnd);
    QString competitionStart = storedEditorTime(fields.competitionStart);
    QString competitionEnd = storedEditorTime(fields.competitionEnd);

    // The profile gets the times as the editor gave them, before computeEventStatus rewrites the
    // four variables into canonical forms.
    bool written = EventStore::writeEventFields(name, {
                                                          {EventKeys::报名开始, registrationStart},
                                                          {EventKeys::报名截止, registrationEnd},
                                                          {EventKeys::比赛开始, competitionStart},
                                                          {EventKeys::比赛结束, competitionEnd},
                                                      });
    // Also turns the four times into their canonical forms, which the sheet carries.
    const QString status =
        computeEventStatus(name, registrationStart, registrationEnd, competitionStart, competitionEnd);
    // Unlike computeEventStatus's own write, this one also stores an empty status, which clears a
    // phase that no longer applies.
    written = EventStore::writeEventFields(name,
                                           {
                                               {EventKeys::比赛状态, status},
                                               {EventKeys::比赛链接, link},
                                               {EventKeys::比赛类型, type},
                                               {EventKeys::其他说明, notes},
                                           }) &&
              written;
    // The times here are already canonical, so the sheet and the profile can hold different texts
    // for the same time.
    const CompetitionSheet sheet{
        name, link, type, registrationStart, registrationEnd, competitionStart, competitionEnd, notes};
    written = EventStore::writeEventSheet(name, competitionSheetText(sheet)) && written;
    // updateIfListed gets the canonical times; an event that is not listed is left out of the
    // reminder list.
    written =
        ReminderList::updateIfListed(name, ReminderList::reminderTimesOf(registrationStart, registrationEnd,
                                                                         competitionStart, competitionEnd)) &&
        written;
    // The writes that succeeded stay in place; nothing is undone.
    if (!written)
        return {false, QStringLiteral("赛事保存失败！")};
    return {true, {}};
}

ActionOutcome EventActions::copyCalendarCompetition(const CompetitionSheet& competition,
                                                    const QString& statusText)
{
    if (const QString problem = eventNameProblem(competition.name); !problem.isEmpty())
        return {false, problem};
    const QString name = profileName(competition.name);
    // The times skip storedEditorTime: full-width colons stay, and an empty time stays empty
    // rather than "未填写".
    EventFieldList fields = {
        {EventKeys::报名开始, withoutLineBreaks(competition.registrationStart)},
        {EventKeys::报名截止, withoutLineBreaks(competition.registrationEnd)},
        {EventKeys::比赛开始, withoutLineBreaks(competition.competitionStart)},
        {EventKeys::比赛结束, withoutLineBreaks(competition.competitionEnd)},
        {EventKeys::比赛链接, withoutLineBreaks(competition.link)},
        {EventKeys::比赛类型, withoutLineBreaks(competition.type)},
        {EventKeys::其他说明, withoutLineBreaks(competition.notes)},
    };
    // A status that is not a phase leaves the existing 比赛状态 of an overwritten event unchanged.
    if (isPhase(statusText))
        fields.append({EventKeys::比赛状态, statusText});
    bool written = EventStore::writeEventFields(name, fields);
    CompetitionSheet sheet = competition;
    // The sheet keeps the calendar's texts but takes the trimmed name, so its name matches the
    // section it is stored under.
    sheet.name = name;
    written = EventStore::writeEventSheet(name, competitionSheetText(sheet)) && written;
    // The reminder times are built from the calendar's raw texts, not the line-break-free ones
    // written above.
    written =
        ReminderList::updateIfListed(
            name, ReminderList::reminderTimesOf(competition.registrationStart, competition.registrationEnd,
                                                competition.competitionStart, competition.competitionEnd)) &&
        written;
    if (!written)
        return {false, QStringLiteral("赛事添加失败！")};
    return {true, {}};
}

bool EventActions::deleteEvent(const QString& name)
{
    const bool removed = EventStore::removeEvent(name);
    // The section is removed first, and the reminder removal runs even when that removal fails.
    return ReminderList::remove(name) && removed;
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
    sheet.registrationStart = between(u"报名开始：");
    sheet.registrationEnd = between(u"报名截止：");
    sheet.competitionStart = between(u"比赛开始：");
    sheet.competitionEnd = between(u"比赛结束：");
    // The notes run to the end of the text, so notes over several lines survive.
    sheet.notes = TextRightOf(sheetText, QStringLiteral("其他说明："));
    return sheet;
}

EventActions::ReminderChange EventActions::toggleReminder(const QString& name)
{
    // Membership alone decides the direction; a failed removal gives Failed and never falls
    // through to an add.
    if (ReminderList::contains(name))
        return ReminderList::remove(name) ? ReminderChange::Removed : ReminderChange::Failed;
    // The times come from the store at the moment of the switch, so the reminder gets the event's
    // current stored texts.
    const PersonalEvent event = EventStore::readEvent(name);
    const ReminderList::Times times =
        ReminderList::reminderTimesOf(event.报名开始, event.报名截止, event.比赛开始, event.比赛结束);
    return ReminderList::add(name, times) ? ReminderChange::Added : ReminderChange::Failed;
}
