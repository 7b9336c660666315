#include "common/HttpRequest.h"

#include "common/HttpRules.h"

#include <QMutex>
#include <QThread>
#include <atomic>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace {
// Limits that keep one request from holding a thread or the memory for ever.
constexpr long connectTimeoutMs = 10'000;
constexpr long requestTimeoutMs = 60'000;
constexpr long lowSpeedBytesPerSecond = 1024;
constexpr long lowSpeedSeconds = 30;
constexpr long maxRedirects = 10;
constexpr qsizetype defaultMaxBodyBytes = 32 * 1024 * 1024;
// How long the transfer loop waits for socket activity before it looks at the stop conditions again.
constexpr int stopPollMs = 50;

std::atomic<bool> shutdownRequested{false};

QMutex caFileMutex;
QString caFileForTesting;

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString currentCaFile()
{
    QMutexLocker locker(&caFileMutex);
    return caFileForTesting;
}

struct Transfer
{
    const HttpOptions* options = nullptr;
    QThread* thread = nullptr;
    CURL* easy = nullptr;
    QByteArray body;
    qint64 received = 0;
    qint64 maxBodyBytes = defaultMaxBodyBytes;
    bool tooLarge = false;                // the body went past maxBodyBytes
    bool sized = false;                   // the body's room was reserved from the announced length
    QMap<QByteArray, QByteArray> headers; // of the answer being received

    bool shouldStop() const
    {
        if (shutdownRequested.load(std::memory_order_relaxed))
            return true;
        if (thread && thread->isInterruptionRequested())
            return true;
        return options->cancelled && options->cancelled();
    }
};

size_t appendBody(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (transfer->received + static_cast<qint64>(bytes) > transfer->maxBodyBytes) {
        transfer->tooLarge = true;
        return 0; // the library ends the transfer with a write error
    }
    transfer->received += static_cast<qint64>(bytes);
    if (transfer->options->receiveBody)
        return transfer->options->receiveBody(data, static_cast<qint64>(bytes)) ? bytes : 0;
    if (!transfer->sized) {
        // A body of announced length is read into one buffer of that size rather than grown step by
        // step (the library does not pass on the bodies of redirects it follows).
        curl_off_t length = -1;
        if (curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
            length > 0 && length <= transfer->maxBodyBytes)
            transfer->body.reserve(static_cast<qsizetype>(length));
        transfer->sized = true;
    }
    transfer->body.append(data, static_cast<qsizetype>(bytes));
    return bytes;
}

// Collects the answer's header lines; the status line of every answer (a redirect's, a 100 Continue)
// starts the collection afresh, so only the last answer's headers remain.
size_t collectHeader(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    const QByteArray line = QByteArray(data, qsizetype(bytes)).trimmed();
    if (line.startsWith("HTTP/")) {
        transfer->headers.clear();
        return bytes;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0)
        return bytes;
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    const auto existing = transfer->headers.constFind(name);
    transfer->headers.insert(name, existing == transfer->headers.cend() ? value : *existing + ", " + value);
    return bytes;
}

int checkStop(void* user, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t, curl_off_t)
{
    const auto* transfer = static_cast<Transfer*>(user);
    if (transfer->options->progress)
        transfer->options->progress(qint64(downloaded), qint64(downloadTotal));
    return transfer->shouldStop() ? 1 : 0;
}

struct EasyDeleter
{
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter
{
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

bool configure(CURL* easy, const QByteArray& url, const QByteArray& userAgent, curl_slist* headers,
               const QByteArray& caFile, Transfer* transfer)
{
    bool ok = true;
    auto set = [&](CURLoption option, auto value) {
        ok = ok && curl_easy_setopt(easy, option, value) == CURLE_OK;
    };
    set(CURLOPT_URL, url.constData());
    set(CURLOPT_PATH_AS_IS, 1L); // the path goes out exactly as given, "/../" included
    const QByteArray& method = transfer->options->method;
    const bool get = method.isEmpty() || method == "GET";
    if (get) {
        set(CURLOPT_HTTPGET, 1L);
    } else {
        // The body goes out as given, with its length; no "Expect: 100-continue" round trip.
        set(CURLOPT_CUSTOMREQUEST, method.constData());
        set(CURLOPT_POSTFIELDS, transfer->options->body.constData());
        set(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(transfer->options->body.size()));
        if (method == "HEAD")
            set(CURLOPT_NOBODY, 1L);
    }
    set(CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, get ? 1L : 0L);
    set(CURLOPT_MAXREDIRS, maxRedirects);
    // No proxy at all: an empty proxy also overrides http_proxy and friends from the environment.
    set(CURLOPT_PROXY, "");
    set(CURLOPT_NOPROXY, "*");
    set(CURLOPT_COOKIEFILE, ""); // cookies set during redirects are sent back within the request
    set(CURLOPT_USERAGENT, userAgent.constData()); // a User-Agent line among the headers replaces it
    set(CURLOPT_HTTPHEADER, headers);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        set(CURLOPT_CAINFO, caFile.constData());
    set(CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
    const qint64 timeoutMs = transfer->options->timeoutMs;
    set(CURLOPT_TIMEOUT_MS, timeoutMs == 0 ? requestTimeoutMs : long(qMax<qint64>(timeoutMs, 0)));
    set(CURLOPT_LOW_SPEED_LIMIT, lowSpeedBytesPerSecond);
    set(CURLOPT_LOW_SPEED_TIME, lowSpeedSeconds);
    set(CURLOPT_MAXFILESIZE_LARGE, curl_off_t(transfer->maxBodyBytes));
    set(CURLOPT_NOSIGNAL, 1L);
#if CURL_AT_LEAST_VERSION(7, 87, 0)
    // Name look-up runs on a thread of its own that the system resolver may hold far beyond any limit
    // of ours. Without this the clean-up of an aborted or timed-out transfer waits for that thread;
    // with it the thread is left to finish on its own and the request returns at once.
    set(CURLOPT_QUICK_EXIT, 1L);
#endif
    set(CURLOPT_WRITEFUNCTION, appendBody);
    set(CURLOPT_WRITEDATA, transfer);
    set(CURLOPT_HEADERFUNCTION, collectHeader);
    set(CURLOPT_HEADERDATA, transfer);
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, checkStop);
    set(CURLOPT_XFERINFODATA, transfer);
    return ok;
}

// Drives the transfer itself so that the stop conditions are looked at every stopPollMs, whatever
// phase the transfer is in (name lookup, connect, TLS handshake, waiting for an answer).
CURLcode perform(CURLM* multi, CURL* easy, const Transfer& transfer)
{
    if (curl_multi_add_handle(multi, easy) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    for (;;) {
        if (transfer.shouldStop())
            break;
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) {
            int queued = 0;
            result = CURLE_RECV_ERROR;
            while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
                    result = message->data.result;
            }
            break;
        }
        if (curl_multi_poll(multi, nullptr, 0, stopPollMs, nullptr) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
    }
    curl_multi_remove_handle(multi, easy);
    return result;
}
} // namespace

QByteArray HttpRequest(const QString& url, const QString& headerText, const HttpOptions& options)
{
    HttpOutcome unused;
    HttpOutcome& outcome = options.outcome ? *options.outcome : unused;
    outcome = HttpOutcome{};
    outcome.error = QStringLiteral("request not started");
    const std::optional<HttpTarget> target = parseHttpUrl(url);
    if (!target) {
        outcome.error = QStringLiteral("invalid URL");
        return {};
    }

    Transfer transfer;
    transfer.options = &options;
    transfer.thread = QThread::currentThread();
    if (options.maxBodyBytes > 0)
        transfer.maxBodyBytes = options.maxBodyBytes;
    if (transfer.shouldStop()) {
        outcome.error = QString::fromUtf8(curl_easy_strerror(CURLE_ABORTED_BY_CALLBACK));
        return {};
    }

    initialiseCurlOnce();
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!easy || !multi)
        return {};

    std::unique_ptr<curl_slist, ListDeleter> headers;
    QStringList headerLines = httpHeaderLines(headerText, url);
    if (!options.method.isEmpty() && options.method != "GET")
        headerLines.append(QStringLiteral("Expect:")); // no 100-continue wait before the body
    for (const QString& line : std::as_const(headerLines)) {
        curl_slist* appended = curl_slist_append(headers.get(), line.toUtf8().constData());
        if (!appended)
            return {};
        headers.release();
        headers.reset(appended);
    }

    const QByteArray requestUrl = transferUrl(*target);
    const QByteArray userAgent = httpUserAgent(headerText).toUtf8();
    const QByteArray caFile = currentCaFile().toUtf8();
    transfer.easy = easy.get();
    if (!configure(easy.get(), requestUrl, userAgent, headers.get(), caFile, &transfer))
        return {};

    const CURLcode result = perform(multi.get(), easy.get(), transfer);
    long status = 0;
    if (curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status) == CURLE_OK)
        outcome.status = status;
    outcome.headers = std::move(transfer.headers);
    if (result != CURLE_OK) {
        outcome.error = QString::fromUtf8(curl_easy_strerror(result));
        outcome.bodyTooLarge = transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED;
        return {};
    }
    outcome.ok = true;
    outcome.error.clear();
    return transfer.body;
}

void requestHttpShutdown()
{
    shutdownRequested.store(true);
}

void resetHttpShutdownForTesting()
{
    shutdownRequested.store(false);
}

void setHttpCaFileForTesting(const QString& pemPath)
{
    QMutexLocker locker(&caFileMutex);
    caFileForTesting = pemPath;
}
