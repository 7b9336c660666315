#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

// Reads a child program's standard output line by line until a line that starts with `prefix` arrives
// (it goes to *line when given), the child ends or timeoutMs passes. What was read is kept in *seen (also
// across calls, when the caller keeps it), for the failure message.
inline testing::AssertionResult waitForLine(QProcess& process, const QByteArray& prefix, int timeoutMs,
                                            QString* line = nullptr, QByteArray* seen = nullptr)
{
    QByteArray ownRecord;
    QByteArray& record = seen ? *seen : ownRecord;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        while (process.canReadLine()) {
            const QByteArray read = process.readLine().trimmed();
            record += read + '\n';
            if (read.startsWith(prefix)) {
                if (line)
                    *line = QString::fromUtf8(read);
                return testing::AssertionSuccess();
            }
        }
        if (process.state() == QProcess::NotRunning || clock.elapsed() > timeoutMs)
            break;
        process.waitForReadyRead(100);
    }
    return testing::AssertionFailure()
           << "no line \"" << prefix.toStdString() << "\" within " << timeoutMs << " ms; output:\n"
           << record.toStdString() << "errors:\n"
           << process.readAllStandardError().toStdString();
}
