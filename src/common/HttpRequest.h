#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

struct HttpOptions
{
    // Polled at least every 100 ms during a transfer; true aborts it (result: empty bytes).
    std::function<bool()> cancelled;
};

// The program's one blocking HTTP GET, on the calling thread. Returns the whole body whatever the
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
