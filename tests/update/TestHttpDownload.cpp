// The download options of HttpRequest that the updater uses: a size limit of the caller's choosing,
// the body handed over in pieces, progress, and the outcome with status and reason.
#include "common/HttpRequest.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

TEST(HttpDownload, StreamsTheBodyWithProgressAndReportsTheStatus)
{
    TestHttpServer server;
    QByteArray body;
    for (int i = 0; i < 200'000; ++i)
        body.append(char('a' + i % 26));
    server.serveBody(QStringLiteral("/package"), body);
    server.serveBody(QStringLiteral("/missing"), "gone", 404);

    QByteArray received;
    qint64 lastProgress = 0;
    HttpOutcome outcome;
    HttpOptions options;
    options.maxBodyBytes = body.size();
    options.timeoutMs = -1;
    options.receiveBody = [&](const char* data, qint64 size) {
        received.append(data, size);
        return true;
    };
    options.progress = [&](qint64 bytes, qint64) { lastProgress = qMax(lastProgress, bytes); };
    options.outcome = &outcome;
    EXPECT_TRUE(HttpRequest(server.baseUrl() + QStringLiteral("/package"), {}, options).isEmpty());
    EXPECT_TRUE(outcome.ok) << outcome.error.toStdString();
    EXPECT_EQ(outcome.status, 200);
    EXPECT_EQ(received, body);
    EXPECT_EQ(lastProgress, body.size());

    // Without a receiver the body is returned as before; an error status is not a failed transfer.
    HttpOptions plain;
    plain.outcome = &outcome;
    EXPECT_EQ(HttpRequest(server.baseUrl() + QStringLiteral("/missing"), {}, plain), QByteArray("gone"));
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.status, 404);
}

TEST(HttpDownload, LimitsAndRefusalsEndTheTransferAsAFailure)
{
    TestHttpServer server;
    server.serveBody(QStringLiteral("/package"), QByteArray(100'000, 'x'));

    HttpOutcome outcome;
    HttpOptions limited;
    limited.maxBodyBytes = 99'999; // one byte less than the body
    limited.outcome = &outcome;
    EXPECT_TRUE(HttpRequest(server.baseUrl() + QStringLiteral("/package"), {}, limited).isEmpty());
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.error.isEmpty());

    HttpOptions refusing;
    refusing.receiveBody = [](const char*, qint64) { return false; }; // the disk is full
    refusing.outcome = &outcome;
    HttpRequest(server.baseUrl() + QStringLiteral("/package"), {}, refusing);
    EXPECT_FALSE(outcome.ok);

    HttpOptions unreachable;
    unreachable.outcome = &outcome;
    HttpRequest(QStringLiteral("http://127.0.0.1:%1/").arg(closedLocalPort()), {}, unreachable);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_FALSE(outcome.error.isEmpty());
}
