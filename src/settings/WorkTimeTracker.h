#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>

class QTimer;

// Counts how long the program has run today. The count lives in the text of its label,
// "您今天已经工作了<h>小时<m>分<s>秒": each tick reads it back, advances it and writes it again, and
// each save stores the label's numbers under today's date in conf.ini. Counting and the periodic save
// run from construction on; finish() ends both with a last save.
class WorkTimeTracker : public QObject
{
    Q_OBJECT
public:
    static constexpr int tickMs = 1000;
    static constexpr int saveIntervalMs = 60000;

    WorkTimeTracker(QLabel* label, QObject* parent = nullptr);
    // Saves once more when finish() has not run and the label still exists.
    ~WorkTimeTracker() override;

    // Shows today's stored count (none stored: 0小时0分0秒).
    void loadToday();
    // One second more on the label.
    void tick();
    // Stores the label's count under today's date.
    void saveToday();
    // The end of the run: stops counting first, then saves, then stops the periodic save. Later calls
    // do nothing.
    void finish();

    QLabel* label() const { return m_label; }
    const QTimer* countingTimer() const { return m_countingTimer; }
    const QTimer* saveTimer() const { return m_saveTimer; }

private:
    QPointer<QLabel> m_label;
    QTimer* m_countingTimer = nullptr;
    QTimer* m_saveTimer = nullptr;
    bool m_finished = false;
};
