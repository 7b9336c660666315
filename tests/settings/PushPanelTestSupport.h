#pragma once

// Watching the push panel from outside while its handlers run: the toasts it shows and how long the
// user-interface thread went without handling its events.
#include "ui/Toast.h"
#include "ui/ToastWindow.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

// Records every toast shown while it lives as "成功 <text>" or "错误 <text>", once per toast.
class ToastWatcher
{
public:
    ToastWatcher()
    {
        m_poll.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { look(); });
        m_poll.start(5);
    }
    QStringList toasts()
    {
        look();
        return m_toasts;
    }

private:
    void look()
    {
        auto* window = qobject_cast<ToastWindow*>(Toast::currentWindow());
        if (!window || Toast::currentInstanceId() == m_lastId)
            return;
        m_lastId = Toast::currentInstanceId();
        m_toasts.append(window->findChild<QLabel*>(QStringLiteral("图片框1"))->accessibleName() + u' ' +
                        window->findChild<QLabel*>(QStringLiteral("透明标签1"))->text());
    }

    QTimer m_poll;
    int m_lastId = -1;
    QStringList m_toasts;
};

// The longest time the thread's event loop went without running a 5 ms timer, from start() until stop()
// or until the condition given to start() holds at a beat.
class StallMeter
{
public:
    StallMeter()
    {
        m_beat.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_beat, &QTimer::timeout, [this] {
            const qint64 gap = m_sinceBeat.restart();
            if (gap > m_longestMs) {
                m_longestMs = gap;
                m_longestEndedAtMs = m_sinceStart.elapsed();
            }
            ++m_beats;
            if (m_until && m_until())
                m_beat.stop();
        });
    }
    void start(std::function<bool()> until = {})
    {
        m_until = std::move(until);
        m_longestMs = 0;
        m_longestEndedAtMs = 0;
        m_beats = 0;
        m_sinceBeat.start();
        m_sinceStart.start();
        m_beat.start(5);
    }
    void stop()
    {
        if (!m_beat.isActive())
            return;
        const qint64 gap = m_sinceBeat.elapsed();
        if (gap > m_longestMs) {
            m_longestMs = gap;
            m_longestEndedAtMs = m_sinceStart.elapsed();
        }
        m_beat.stop();
    }
    qint64 longestMs() const { return m_longestMs; }
    int beats() const { return m_beats; }
    // When the longest stall ended, in ms from start().
    qint64 longestEndedAtMs() const { return m_longestEndedAtMs; }

private:
    QTimer m_beat;
    std::function<bool()> m_until;
    QElapsedTimer m_sinceBeat;
    QElapsedTimer m_sinceStart;
    qint64 m_longestMs = 0;
    qint64 m_longestEndedAtMs = 0;
    int m_beats = 0;
};
