#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>

// A feed body in the published layers: percent-encoded UTF-8, then Base64 wrapped at 76 with CR LF.
inline QByteArray encodeFeed(const QString& json)
{
    const QByteArray base64 = json.toUtf8().toPercentEncoding().toBase64();
    QByteArray wrapped;
    for (qsizetype i = 0; i < base64.size(); i += 76)
        wrapped += base64.mid(i, 76) + "\r\n";
    return wrapped;
}

// A real HTTP or HTTPS server on 127.0.0.1 (port chosen by the system) for tests, running on its own
// threads. HTTPS uses a certificate for 127.0.0.1 and localhost, signed by a test certificate
// authority; call setHttpCaFileForTesting(TestHttpServer::caCertificatePath()) to make the client
// trust it (verification stays on).
class TestHttpServer
{
public:
    // HttpsUntrusted: a self-signed certificate for 127.0.0.1 that the test authority did not sign.
    enum class Scheme
    {
        Http,
        Https,
        HttpsUntrusted
    };

    struct Request
    {
        QString method;
        QString version;                // "HTTP/1.1"
        QString path;                   // without the query, exactly as sent (still percent-encoded)
        QString rawQuery;               // the query exactly as sent, without "?"
        QMap<QString, QString> headers; // names as sent; a repeated header's values joined by ", "
        QByteArray body;                // as received
    };
    struct Response
    {
        int status = 200;
        QByteArray body;
        QString contentType = QStringLiteral("application/octet-stream");
        QMap<QString, QString> headers; // extra response headers (Set-Cookie, Location...)
    };

    explicit TestHttpServer(Scheme scheme = Scheme::Http);
    ~TestHttpServer(); // stops the server; hung and endless answers end too
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int port() const;
    QString baseUrl() const; // "http://127.0.0.1:<port>" or "https://127.0.0.1:<port>", no trailing "/"

    // A path is matched as sent or percent-decoded; unknown paths answer 404 with "not found".
    void serveBody(const QString& path, const QByteArray& body, int status = 200);
    void serveFile(const QString& path, const QString& filePath);
    // Serves the sample calendars of tests/fixtures/feeds as /feeds/CN.b64 and /feeds/Global.b64 and
    // returns their base URL, "<baseUrl()>/feeds/".
    QString serveSampleCalendars();
    // Serves an update document that offers nothing newer than 1.1.0 and carries sampleAnnouncement()
    // as /update/update.json, and returns its address: a program started on it completes its update
    // check at start-up without a message.
    QString serveCurrentUpdateDocument();
    static QString sampleAnnouncement();
    void serveRedirect(const QString& path, const QString& location, int status = 302);
    void serveHung(const QString& path);                                      // never answers
    void serveSlow(const QString& path, const QByteArray& body, int delayMs); // answers after delayMs
    void serveEndless(const QString& path);                                   // a body that never ends
    void serveHandler(const QString& path, std::function<Response(const Request&)> handler);

    QList<Request> requests() const; // every request received so far, in order

    static QString caCertificatePath();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
