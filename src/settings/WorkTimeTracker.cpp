#include "settings/WorkTimeTracker.h"

#include "core/config/WorkTime.h"

#include <QLabel>
#include <QTimer>

WorkTimeTracker::WorkTimeTracker(QLabel* label, QObject* parent) : QObject(parent), m_label(label)
{
    m_countingTimer = new QTimer(this);
    m_countingTimer->setObjectName(QStringLiteral("时钟_计时"));
    m_countingTimer->setInterval(tickMs);
    connect(m_countingTimer, &QTimer::timeout, this, &WorkTimeTracker::tick);

    // A minute's precision is all the save needs; a very coarse timer lets the system batch its wake-up.
    m_saveTimer = new QTimer(this);
    m_saveTimer->setObjectName(QStringLiteral("时钟_时长保存"));
    m_saveTimer->setTimerType(Qt::VeryCoarseTimer);
    m_saveTimer->setInterval(saveIntervalMs);
    connect(m_saveTimer, &QTimer::timeout, this, &WorkTimeTracker::saveToday);

    m_countingTimer->start();
    m_saveTimer->start();
}

WorkTimeTracker::~WorkTimeTracker()
{
    finish();
}

void WorkTimeTracker::loadToday()
{
    if (m_label)
        m_label->setText(WorkTime::loadToday());
}

void WorkTimeTracker::tick()
{
    if (m_label)
        m_label->setText(WorkTime::advancedLabelText(m_label->text()));
}

void WorkTimeTracker::saveToday()
{
    // A label that was never filled holds no count: storing it would overwrite the day's record.
    if (m_label && m_label->text().startsWith(WorkTime::labelPrefix))
        WorkTime::saveToday(m_label->text());
}

void WorkTimeTracker::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_countingTimer->stop();
    saveToday();
    m_saveTimer->stop();
}
