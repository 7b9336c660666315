#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <functional>

// What became of a request, for callers that tell the user why it failed.
struct HttpOutcome
{
    bool ok = false; // the transfer completed (whatever the status code)
    long status = 0; // HTTP status of the last answer, 0 when there was none
    QString error;   // the transfer library's reason when not ok
    // Not ok because the body (announced or received) was longer than the largest body accepted.
    bool bodyTooLarge = false;
    // The header lines of the last answer, names in lower case (ETag, Location, Retry-After ...); a
    // repeated header's values joined by ", ".
    QMap<QByteArray, QByteArray> headers;
    // The value of one answer header by name in any letter case; empty when it was not sent.
    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
};

struct HttpOptions
{
    // The request method: GET unless set ("POST", "PUT", "DELETE", "PROPFIND", "REPORT" ...). A method
    // other than GET sends `body` (also when empty) and follows no redirect: the caller gets the 3xx
    // answer with its Location header and decides.
    QByteArray method;
    QByteArray body;
    // Polled at least every 100 ms during a transfer; true aborts it (result: empty bytes).
    std::function<bool()> cancelled;
    // The largest body accepted, in bytes; 0 keeps the default (32 MiB). A longer body fails the request.
    qint64 maxBodyBytes = 0;
    // Limit of the whole request in milliseconds; 0 keeps the default (60 s), a negative value sets
    // none (a transfer slower than 1 KiB/s for 30 s still ends), for large downloads.
    qint64 timeoutMs = 0;
    // When set, the body is handed over piece by piece as it arrives instead of being returned;
    // returning false aborts the transfer (a failure).
    std::function<bool(const char* data, qint64 size)> receiveBody;
    // When set, called on the calling thread while the body arrives: bytes so far and the announced
    // length (0 when unknown).
    std::function<void(qint64 received, qint64 total)> progress;
    // When set, filled in before HttpRequest returns.
    HttpOutcome* outcome = nullptr;
};

// The program's one blocking HTTP request (GET unless HttpOptions::method says otherwise), on the calling
// thread. Returns the whole body whatever the
// status code, or empty bytes on any failure. A transfer also aborts when the calling QThread has been
// asked to stop (QThread::requestInterruption) or the process is shutting down (requestHttpShutdown).
//   URL: "https://" in any case means TLS (default port 443); anything else is plain HTTP (port 80),
//   with or without "http://"; "host:port" selects a port; no path means "/".
//   headerText: CR LF separated lines; lines with a colon are kept with their name capitalised per
//   hyphen-separated word, then Accept, Referer and Accept-Language are appended when absent.
QByteArray HttpRequest(const QString& url, const QString& headerText = {}, const HttpOptions& options = {});

// Aborts every running and future transfer of the process (shutdown).
void requestHttpShutdown();

// Tests only: lets transfers run again after requestHttpShutdown.
void resetHttpShutdownForTesting();

// Tests trust a certificate authority of their own (a PEM file) in place of the system store.
void setHttpCaFileForTesting(const QString& pemPath);
