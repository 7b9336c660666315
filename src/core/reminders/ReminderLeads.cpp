/*
 * Converts leads between their stored text and sorted lists and reads or writes them per event
 * time. chosen and store reach conf.ini through setting, and both go through parse, so what is
 * kept always follows its rules.
 */
#include "core/reminders/ReminderLeads.h"

#include <QStringList>
#include <algorithm>

ReminderLeads::Leads ReminderLeads::parse(const QString& stored)
{
    Leads leads;
    const QStringList parts = stored.split(QLatin1Char(','));
    for (const QString& part : parts) {
        bool ok = false;
        const int minutes = part.trimmed().toInt(&ok);
        // "10, 60,abc,60,0" keeps 10 and 60; the non-number, the repeat and the zero are passed
        // over.
        if (ok && minutes >= 1 && minutes <= maxLeadMinutes && !leads.contains(minutes))
            leads.append(minutes);
    }
    // Sorting before the cut keeps the longest leads when more than maxLeadsPerTime are given.
    std::sort(leads.begin(), leads.end(), std::greater<>());
    if (leads.size() > maxLeadsPerTime)
        leads.resize(maxLeadsPerTime);
    return leads;
}

QString ReminderLeads::format(const Leads& leads)
{
    QStringList parts;
    for (const int minutes : leads)
        parts.append(QString::number(minutes));
    return parts.join(QLatin1Char(','));
}

QString ReminderLeads::describe(int minutes)
{
    // 1530 minutes gives 1 day, 1 hour and 30, so "1天1小时30分钟"; 60 gives "1小时"; 0 gives "0分钟".
    const int days = minutes / 1440;
    const int hours = minutes % 1440 / 60;
    const int rest = minutes % 60;
    QString text;
    if (days > 0)
        text += QString::number(days) + QStringLiteral("天");
    if (hours > 0)
        text += QString::number(hours) + QStringLiteral("小时");
    if (rest > 0 || text.isEmpty())
        text += QString::number(rest) + QStringLiteral("分钟");
    return text;
}

QString ReminderLeads::describeAll(const Leads& leads, const QString& separator)
{
    if (leads.isEmpty())
        return QStringLiteral("不提醒");
    QStringList parts;
    for (const int minutes : leads)
        parts.append(describe(minutes));
    return parts.join(separator);
}

const SettingsStore::TextEntry& ReminderLeads::setting(int timeIndex)
{
    using namespace SettingsStore;
    static const TextEntry* const settings[EventTimes::count] = {
        &Setting::提前提醒_报名开始, &Setting::提前提醒_报名截止, &Setting::提前提醒_比赛开始,
        &Setting::提前提醒_比赛结束};
    // An index out of range is clamped to the first or last time's setting.
    return *settings[std::clamp(timeIndex, 0, EventTimes::count - 1)];
}

std::array<ReminderLeads::Leads, EventTimes::count> ReminderLeads::chosen()
{
    std::array<Leads, EventTimes::count> leads;
    for (int i = 0; i < EventTimes::count; ++i)
        leads[size_t(i)] = parse(SettingsStore::read(setting(i)));
    return leads;
}

bool ReminderLeads::store(int timeIndex, const Leads& leads)
{
    // In the stored form: longest first, each once, within the limits.
    return SettingsStore::write(setting(timeIndex), format(parse(format(leads))));
}
