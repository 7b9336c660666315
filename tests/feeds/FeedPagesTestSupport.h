#pragma once

// Helpers shared by the GUI tests of the competition pages and the home page.

#include "core/calendars/FeedClient.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestThread.h"
#include "ui/Toast.h"
#include "ui/ToastWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QStringList>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

// A JSON string literal.
inline QString jsonString(const QString& text)
{
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + escaped + u'"';
}

// A domestic feed whose entries have the given status codes (numbers) and simple texts.
inline QString domesticJsonWithStatuses(const QList<int>& statuses)
{
    QStringList entries;
    for (qsizetype i = 0; i < statuses.size(); ++i)
        entries << QStringLiteral("{\"name\":\"赛事%1\",\"bmks\":\"2026-12-%2 09:00\",\"status\":%3}")
                       .arg(i)
                       .arg(i % 28 + 1)
                       .arg(statuses[i]);
    return QStringLiteral("{\"data\":{\"size\":%1,\"result\":[%2]}}")
        .arg(statuses.size())
        .arg(entries.join(u','));
}

// An international feed whose entries have the given status words.
inline QString globalJsonWithStatuses(const QStringList& statuses)
{
    QStringList entries;
    for (qsizetype i = 0; i < statuses.size(); ++i)
        entries << QStringLiteral("{\"比赛名称\":\"CTF %1\",\"比赛状态\":%2}")
                       .arg(i)
                       .arg(jsonString(statuses[i]));
    return u'[' + entries.join(u',') + u']';
}

// Runs `job` on a thread of its own, as the start-up workers do, while this thread keeps handling
// events; returns once the job has ended and the rows it queued have been delivered.
inline void runOnWorker(const std::function<void()>& job)
{
    QThread* thread = startTestThread(job);
    while (!joinTestThread(thread, 5))
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    delete thread;
}

// The text of the toast shown now (empty without one), and whether it was dropped on `anchor`.
inline QString currentToastText()
{
    auto* window = qobject_cast<ToastWindow*>(Toast::currentWindow());
    return window ? window->findChild<QLabel*>(QStringLiteral("透明标签1"))->text() : QString();
}

inline bool toastIsOn(const QWidget* anchor)
{
    const QRect outer = anchor->frameGeometry();
    return Toast::currentContentGeometry().topLeft() ==
           QPoint(outer.left() + Toast::centredOffset(anchor), outer.top() + Toast::topOffset);
}
