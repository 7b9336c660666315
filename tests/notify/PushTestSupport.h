#pragma once

// What the push tests share: a push endpoint on the local test server that counts what it receives, the
// pushes read back from its requests, and reminder lists written the way a user's editor writes them.
#include "common/CodePage.h"
#include "common/DataFiles.h"
#include "tests/support/TestHttpServer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// One push as the endpoint received it.
struct ReceivedPush
{
    QString path; // as sent, still percent-encoded
    QString title;
    QString content;
};

// A query value as the push encodes it: "+" is a blank, "%XX" a byte of the UTF-8 text.
inline QString decodeQueryValue(QString value)
{
    value.replace(u'+', u' ');
    return QUrl::fromPercentEncoding(value.toLatin1());
}

inline ReceivedPush receivedPush(const TestHttpServer::Request& request)
{
    ReceivedPush push;
    push.path = request.path;
    const QString titleKey = QStringLiteral("title=");
    const QString contentKey = QStringLiteral("&content=");
    const qsizetype contentAt = request.rawQuery.indexOf(contentKey);
    if (request.rawQuery.startsWith(titleKey) && contentAt >= 0) {
        push.title = decodeQueryValue(request.rawQuery.mid(titleKey.size(), contentAt - titleKey.size()));
        push.content = decodeQueryValue(request.rawQuery.mid(contentAt + contentKey.size()));
    }
    return push;
}

inline QList<ReceivedPush> receivedPushes(const TestHttpServer& server)
{
    QList<ReceivedPush> pushes;
    for (const TestHttpServer::Request& request : server.requests())
        pushes.append(receivedPush(request));
    return pushes;
}

// A push endpoint at `path` of the server that answers `answer` after `delayMs` and records how many
// requests it held at once. Its counters are shared with the server's handler, which may outlive it.
class PushEndpoint
{
public:
    PushEndpoint(TestHttpServer& server, const QString& path,
                 QByteArray answer = QByteArrayLiteral("推送成功"), int delayMs = 0)
        : m_url(server.baseUrl() + path), m_counters(std::make_shared<Counters>())
    {
        server.serveHandler(path, [counters = m_counters, answer, delayMs](const TestHttpServer::Request&) {
            const int now = ++counters->inFlight;
            int seen = counters->mostInFlight.load();
            while (now > seen && !counters->mostInFlight.compare_exchange_weak(seen, now)) {
            }
            if (delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            --counters->inFlight;
            TestHttpServer::Response response;
            response.body = answer;
            response.contentType = QStringLiteral("text/plain; charset=utf-8");
            return response;
        });
    }
    const QString& url() const { return m_url; }
    int mostInFlight() const { return m_counters->mostInFlight.load(); }

private:
    struct Counters
    {
        std::atomic<int> inFlight{0};
        std::atomic<int> mostInFlight{0};
    };
    QString m_url;
    std::shared_ptr<Counters> m_counters;
};

// Writes a reminder list as a user's editor on Windows does: code page 936, CR LF line ends.
inline bool writeReminderListFile(const QString& path, const QString& text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return writeFileAtomically(path, CodePage::fromUnicode(lines));
}
