#include "core/calendars/InternationalCopy.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// The part as stored: as written when it names a time, "未填写" when it does not.
QString readablePart(const QString& part)
{
    const QString trimmed = part.trimmed();
    return isReadableMoment(eventTimeMoment(trimmed)) ? trimmed : notFilledTime;
}

} // namespace

CompetitionTimeSplit splitCompetitionTime(const QString& text)
{
    // A "-" with blanks on both sides, or blanks on one side and the start or the end of the text on
    // the other (a time missing there).
    static const QRegularExpression separator(QStringLiteral("(?:^|\\s+)-(?:\\s+|$)"),
                                              QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = separator.match(text);
    if (!match.hasMatch())
        return {readablePart(text), notFilledTime};
    return {readablePart(text.left(match.capturedStart())), readablePart(text.mid(match.capturedEnd()))};
}

CompetitionSheet personalCopyOf(const InternationalCompetition& competition)
{
    const CompetitionTimeSplit time = splitCompetitionTime(competition.比赛时间);
    QStringList notes;
    if (const QString organiser = competition.赛事主办.trimmed(); !organiser.isEmpty())
        notes << QStringLiteral("主办：") + organiser;
    if (const QString weight = competition.比赛权重.trimmed(); !weight.isEmpty())
        notes << QStringLiteral("权重：") + weight;
    CompetitionSheet sheet;
    sheet.name = competition.比赛名称;
    sheet.link = competition.比赛链接;
    sheet.type = competition.比赛形式;
    sheet.times = {notFilledTime, notFilledTime, time.start, time.end};
    sheet.notes = notes.join(QStringLiteral("；"));
    return sheet;
}
