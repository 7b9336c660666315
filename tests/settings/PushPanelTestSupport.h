#pragma once

// Watching the push panel from outside while its handlers run: the toasts it shows and how long the
// user-interface thread went without handling its events.
#include "Toast.h"
#include "ToastWindow.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QStringList>
#include <QTimer>
#include <QWidget>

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
        m_toasts.append(window->iconPicture->accessibleName() + u' ' + window->textLabel->text());
    }

    QTimer m_poll;
    int m_lastId = -1;
    QStringList m_toasts;
};

// The longest time the thread's event loop went without running a 5 ms timer, from start() on.
class StallMeter
{
public:
    StallMeter()
    {
        m_beat.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_beat, &QTimer::timeout, [this] {
            m_longestMs = qMax(m_longestMs, m_sinceBeat.restart());
            ++m_beats;
        });
    }
    void start()
    {
        m_longestMs = 0;
        m_beats = 0;
        m_sinceBeat.start();
        m_beat.start(5);
    }
    void stop()
    {
        m_longestMs = qMax(m_longestMs, m_sinceBeat.elapsed());
        m_beat.stop();
    }
    qint64 longestMs() const { return m_longestMs; }
    int beats() const { return m_beats; }

private:
    QTimer m_beat;
    QElapsedTimer m_sinceBeat;
    qint64 m_longestMs = 0;
    int m_beats = 0;
};
