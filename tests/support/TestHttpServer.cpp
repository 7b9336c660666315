#include "tests/support/TestHttpServer.h"

#include "tests/support/TestSupport.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QUrl>
#include <chrono>
#include <condition_variable>
#include <httplib.h>
#include <mutex>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdexcept>
#include <thread>

namespace {
// ---- Certificates, made once per test process so that none can ever expire ----

struct KeyDeleter
{
    // Lets unique_ptr free OpenSSL objects with their own free functions, so an exception thrown
    // part-way through building the certificates still frees what was already made.
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertDeleter
{
    void operator()(X509* cert) const { X509_free(cert); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Cert = std::unique_ptr<X509, CertDeleter>;

// Throwing from here makes a failed build surface as an exception from the first testPki call, and
// so from the TestHttpServer constructor; a static whose initialisation threw is tried again on
// the next call.
[[noreturn]] void fail(const char* what)
{
    throw std::runtime_error(std::string("test certificate: ") + what);
}

Key newKey()
{
    // An elliptic-curve key on the P-256 curve; EVP_EC_gen gives null on failure.
    Key key(EVP_EC_gen("P-256"));
    if (!key)
        fail("key generation");
    return key;
}

void addExtension(X509* cert, X509V3_CTX* context, int nid, const char* value)
{
    // The extension is built from a configuration-style value such as "critical,CA:TRUE", read
    // against the issuer and subject set in context; index -1 appends it after those already
    // added.
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, context, nid, value);
    if (!extension || !X509_add_ext(cert, extension, -1))
        fail("extension");
    X509_EXTENSION_free(extension);
}

enum class CertKind
{
    Authority,
    Server
};

// A certificate for key, signed by issuer (or by itself when issuer is null).
Cert newCertificate(const char* commonName, EVP_PKEY* key, CertKind kind, X509* issuer, EVP_PKEY* issuerKey)
{
    // Shared by every certificate made in the process, so each gets its own serial: TestPki makes
    // the authority 1, the server 2 and the untrusted certificate 3.
    static long serial = 1;
    Cert cert(X509_new());
    if (!cert)
        fail("allocation");
    X509* x = cert.get();
    // The version field counts from zero, so 2 is an X.509 v3 certificate, the version that can
    // carry the extensions added below.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), serial++);
    // Valid from an hour back, so a small difference between clocks does not make it not yet
    // valid.
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 30L * 24 * 3600);
    X509_set_pubkey(x, key);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Vantrel tests"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName),
                               -1, -1, 0);
    // With no issuer, the certificate names itself as issuer, which makes it self-signed.
    X509_set_issuer_name(x, issuer ? X509_get_subject_name(issuer) : name);

    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // With no issuer, x is its own issuer, so "keyid:always" takes the authority key identifier
    // from x's own subject key identifier; that is why the subject key identifier must be added
    // first.
    X509V3_set_ctx(&context, issuer ? issuer : x, x, nullptr, nullptr, 0);
    addExtension(x, &context, NID_subject_key_identifier, "hash");
    addExtension(x, &context, NID_authority_key_identifier, "keyid:always");
    if (kind == CertKind::Authority) {
        addExtension(x, &context, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(x, &context, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(x, &context, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(x, &context, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        addExtension(x, &context, NID_ext_key_usage, "serverAuth");
        addExtension(x, &context, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    }
    // Signed with the issuer's key, or with its own when self-signed: the server is signed with
    // authorityKey, the untrusted certificate with untrustedKey.
    if (!X509_sign(x, issuerKey ? issuerKey : key, EVP_sha256()))
        fail("signature");
    return cert;
}

// Keys and certificates live for the whole process, because every SSL server is given raw pointers
// into them; only the authority is written out, as PEM, for clients to trust.
struct TestPki
{
    QTemporaryDir directory;
    Key authorityKey, serverKey, untrustedKey;
    Cert authority, server, untrusted;
    QString authorityPemPath;

    TestPki()
    {
        authorityKey = newKey();
        authority =
            newCertificate("Vantrel Test CA", authorityKey.get(), CertKind::Authority, nullptr, nullptr);
        serverKey = newKey();
        server = newCertificate("127.0.0.1", serverKey.get(), CertKind::Server, authority.get(),
                                authorityKey.get());
        // Self-signed and unrelated to the authority above: no client that trusts it accepts this one.
        untrustedKey = newKey();
        untrusted = newCertificate("127.0.0.1", untrustedKey.get(), CertKind::Server, nullptr, nullptr);

        if (!directory.isValid())
            fail("temporary directory");
        authorityPemPath = directory.filePath(QStringLiteral("test-ca.pem"));
        BIO* file = BIO_new_file(QFile::encodeName(authorityPemPath).constData(), "w");
        if (!file)
            fail("writing the authority");
        const bool written = PEM_write_bio_X509(file, authority.get()) == 1;
        // The file is closed before the result is checked, so a failed write closes it as well.
        BIO_free(file);
        if (!written)
            fail("writing the authority");
    }
};

const TestPki& testPki()
{
    static TestPki pki; // thread-safe first use
    return pki;
}

QString toQString(const std::string& text)
{
    // With an explicit size, so bytes after an embedded zero are kept too.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toStd(const QByteArray& bytes)
{
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::string toStd(const QString& text)
{
    return toStd(text.toUtf8());
}

// Entries the server library adds to the headers of a request that the client never sent.
bool isConnectionPseudoHeader(const std::string& name)
{
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}
} // namespace

// The state a server shares between the test's thread and the server's worker threads; mutex
// guards stopping, routes and requests.
struct TestHttpServer::Impl
{
    using Route = std::function<void(const Request&, httplib::Response&)>;

    Scheme scheme = Scheme::Http;
    std::unique_ptr<httplib::Server> server;
    std::thread listener;
    int port = 0;

    mutable std::mutex mutex;
    // Wakes the routes that wait in waitForStop when the destructor sets stopping.
    std::condition_variable stopCondition;
    bool stopping = false;
    QHash<QString, Route> routes;
    QList<Request> requests;

    void setRoute(const QString& path, Route route)
    {
        std::lock_guard lock(mutex);
        // A path that already has a route gets the new one in its place.
        routes.insert(path, std::move(route));
    }

    // Waits until the server stops or, with a timeout, until that time has passed. True when stopping.
    bool waitForStop(std::optional<std::chrono::milliseconds> timeout)
    {
        std::unique_lock lock(mutex);
        // With a timeout, wait_for gives the predicate's value: true when stopping was set, false
        // when the time ran out first. For a 500 ms slow route not stopped, it returns false after
        // 500 ms.
        if (timeout)
            return stopCondition.wait_for(lock, *timeout, [this] { return stopping; });
        stopCondition.wait(lock, [this] { return stopping; });
        return true;
    }

    bool isStopping() const
    {
        std::lock_guard lock(mutex);
        return stopping;
    }

    void dispatch(const httplib::Request& httpRequest, httplib::Response& httpResponse)
    {
        Request request;
        request.method = toQString(httpRequest.method);
        request.version = toQString(httpRequest.version);
        // The target splits at its first '?': "/a/b?x=1" gives path "/a/b" and rawQuery "x=1",
        // still percent-encoded; without a '?' the query is an empty QString.
        const QString target = toQString(httpRequest.target);
        const qsizetype question = target.indexOf(u'?');
        request.path = question < 0 ? target : target.left(question);
        request.rawQuery = question < 0 ? QString() : target.mid(question + 1);
        request.body = QByteArray::fromStdString(httpRequest.body);
        for (const auto& [name, value] : httpRequest.headers) {
            if (isConnectionPseudoHeader(name))
                continue;
            const QString key = toQString(name);
            // A repeated header shows up joined, so a test can see that it was sent twice.
            const auto existing = request.headers.constFind(key);
            // For two headers "X-A: 1" and "X-A: 2" the recorded value is "1, 2".
            request.headers.insert(key, existing == request.headers.cend()
                                            ? toQString(value)
                                            : *existing + QStringLiteral(", ") + toQString(value));
        }

        Route route;
        {
            std::lock_guard lock(mutex);
            // Recorded before the route lookup, so requests() also lists those answered with 404.
            requests.append(request);
            // The exact path is tried first, then its percent-decoded form, so "/feeds/CN%2Eb64"
            // reaches the route of "/feeds/CN.b64".
            route = routes.value(request.path);
            if (!route)
                route = routes.value(QUrl::fromPercentEncoding(request.path.toUtf8()));
        }
        if (route) {
            // Called with the lock released, so a route that waits does not hold up other requests
            // or setRoute.
            route(request, httpResponse);
        } else {
            httpResponse.status = 404;
            httpResponse.set_content("not found", "text/plain");
        }
    }
};

TestHttpServer::TestHttpServer(Scheme scheme) : d(std::make_unique<Impl>())
{
    d->scheme = scheme;
    switch (scheme) {
    case Scheme::Http:
        d->server = std::make_unique<httplib::Server>();
        break;
    case Scheme::Https:
        // Both kinds of HTTPS server use certificates from the one shared set; only the one signed
        // by the test authority is accepted by a client that trusts caCertificatePath.
        d->server = std::make_unique<httplib::SSLServer>(testPki().server.get(), testPki().serverKey.get());
        break;
    case Scheme::HttpsUntrusted:
        d->server =
            std::make_unique<httplib::SSLServer>(testPki().untrusted.get(), testPki().untrustedKey.get());
        break;
    }
    if (!d->server->is_valid())
        throw std::runtime_error("test server: invalid configuration");

    // Short idle times, so that stopping never waits long for a client that keeps its connection.
    d->server->set_keep_alive_timeout(1);
    d->server->set_read_timeout(2, 0);
    d->server->set_write_timeout(2, 0);
    // Up to 16 requests are handled at once; each hung or slow route holds one worker thread while
    // it waits.
    d->server->new_task_queue = [] { return new httplib::ThreadPool(16); };
    const auto handler = [impl = d.get()](const httplib::Request& request, httplib::Response& response) {
        impl->dispatch(request, response);
    };
    // Every path, including decoded ones that hold line breaks ("." would not match those).
    d->server->Get(R"([\s\S]*)", handler);
    d->server->Post(R"([\s\S]*)", handler);
    d->server->Put(R"([\s\S]*)", handler);
    d->server->Delete(R"([\s\S]*)", handler);
    d->server->Patch(R"([\s\S]*)", handler);

    // Any result of zero or below is taken as a failure to bind.
    d->port = d->server->bind_to_any_port("127.0.0.1");
    if (d->port <= 0)
        throw std::runtime_error("test server: cannot bind");
    // The socket is listening from here on; connections wait in its backlog until the loop accepts.
    d->listener = std::thread([server = d->server.get()] { server->listen_after_bind(); });
    // stop() only takes effect once the accept loop runs, so the server is ready only from then on.
    while (!d->server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestHttpServer::~TestHttpServer()
{
    {
        std::lock_guard lock(d->mutex);
        // Set and signalled before server->stop(), so the hung and slow routes answer 503 and the
        // endless stream ends, letting their worker threads finish before the listener is joined.
        d->stopping = true;
    }
    d->stopCondition.notify_all();
    d->server->stop();
    if (d->listener.joinable())
        d->listener.join();
}

int TestHttpServer::port() const
{
    return d->port;
}

QString TestHttpServer::baseUrl() const
{
    // HttpsUntrusted is served over https as well.
    const QString scheme = d->scheme == Scheme::Http ? QStringLiteral("http") : QStringLiteral("https");
    return scheme + QStringLiteral("://127.0.0.1:") + QString::number(d->port);
}

void TestHttpServer::serveBody(const QString& path, const QByteArray& body, int status)
{
    // The body is converted once, when the route is registered, and sent with the given status on
    // every request.
    d->setRoute(path, [body = toStd(body), status](const Request&, httplib::Response& response) {
        response.status = status;
        response.set_content(body, "application/octet-stream");
    });
}

void TestHttpServer::serveFile(const QString& path, const QString& filePath)
{
    // The file is read anew on every request, so changes to it between requests are served; a file
    // that cannot be opened gives 404.
    d->setRoute(path, [filePath](const Request&, httplib::Response& response) {
        QFile file(filePath);
        if (!file.open(QIODevice::ReadOnly)) {
            response.status = 404;
            response.set_content("no such file", "text/plain");
            return;
        }
        response.set_content(toStd(file.readAll()), "application/octet-stream");
    });
}

void TestHttpServer::serveRedirect(const QString& path, const QString& location, int status)
{
    d->setRoute(path, [location = toStd(location), status](const Request&, httplib::Response& response) {
        response.status = status;
        response.set_header("Location", location);
        response.set_content("moved", "text/plain");
    });
}

void TestHttpServer::serveHung(const QString& path)
{
    // Holds the request until the server is destroyed, then answers 503.
    d->setRoute(path, [impl = d.get()](const Request&, httplib::Response& response) {
        impl->waitForStop(std::nullopt);
        response.status = 503;
    });
}

void TestHttpServer::serveSlow(const QString& path, const QByteArray& body, int delayMs)
{
    d->setRoute(path,
                [impl = d.get(), body = toStd(body), delayMs](const Request&, httplib::Response& response) {
                    // Waits delayMs and then sends the body; a server destroyed during the wait
                    // answers 503 instead.
                    if (impl->waitForStop(std::chrono::milliseconds(delayMs))) {
                        response.status = 503;
                        return;
                    }
                    response.set_content(body, "application/octet-stream");
                });
}

void TestHttpServer::serveEndless(const QString& path)
{
    d->setRoute(path, [impl = d.get()](const Request&, httplib::Response& response) {
        response.set_chunked_content_provider("application/octet-stream",
                                              [impl](size_t, httplib::DataSink& sink) {
                                                  // 64 KiB chunks go out until the server is stopping
                                                  // or a write to the client fails; returning false
                                                  // ends the stream.
                                                  static const std::string chunk(64 * 1024, 'x');
                                                  if (impl->isStopping())
                                                      return false;
                                                  return sink.write(chunk.data(), chunk.size());
                                              });
    });
}

void TestHttpServer::serveHandler(const QString& path, std::function<Response(const Request&)> handler)
{
    d->setRoute(path, [handler = std::move(handler)](const Request& request, httplib::Response& response) {
        const Response answer = handler(request);
        response.status = answer.status;
        // Headers go on before set_content, which sets the body and its content type from answer.
        for (auto it = answer.headers.cbegin(); it != answer.headers.cend(); ++it)
            response.set_header(toStd(it.key()), toStd(it.value()));
        response.set_content(toStd(answer.body), toStd(answer.contentType));
    });
}

QList<TestHttpServer::Request> TestHttpServer::requests() const
{
    std::lock_guard lock(d->mutex);
    // A list of its own, not one sharing the server's buffer: the server goes on appending to that
    // buffer on its own threads while the test reads the copy.
    QList<Request> copy;
    copy.reserve(d->requests.size());
    for (const Request& request : std::as_const(d->requests))
        copy.append(request);
    return copy;
}

QString TestHttpServer::caCertificatePath()
{
    return testPki().authorityPemPath;
}

QString TestHttpServer::serveSampleCalendars()
{
    // Both fixture calendars are served under "/feeds/", and the returned base URL ends in a
    // slash, so a client can append either file name to it.
    serveFile(QStringLiteral("/feeds/CN.b64"), fixturePath(QStringLiteral("feeds/CN.b64")));
    serveFile(QStringLiteral("/feeds/Global.b64"), fixturePath(QStringLiteral("feeds/Global.b64")));
    return baseUrl() + QStringLiteral("/feeds/");
}

QString TestHttpServer::sampleAnnouncement()
{
    return QStringLiteral("测试公告：本地更新服务的公告正文。");
}

QString TestHttpServer::serveCurrentUpdateDocument()
{
    // A document whose latest version is 1.1.0, with an empty version list, background checks on
    // and the sample announcement under "软件公告"; the returned URL points at where it is served.
    const QString document =
        QStringLiteral(R"({"latestVersion": "1.1.0", "versions": [], )"
                       R"("announcements": {"软件公告": "%1"}, "backgroundCheck": true})")
            .arg(sampleAnnouncement());
    serveBody(QStringLiteral("/update/update.json"), document.toUtf8());
    return baseUrl() + QStringLiteral("/update/update.json");
}
