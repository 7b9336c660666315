// Peak resident memory of one load of a large domestic calendar.
//
// A child process serves a generated 10,000-row calendar (percent-encoded UTF-8 JSON in Base64 with
// CR LF every 76 characters, as the feed files are made) over plain HTTP on 127.0.0.1. The measuring
// process sets itself up, notes its resident size, resets the kernel's high-water mark, runs
// FeedClient::loadDomesticFeed once and reads the mark again (VmHWM of /proc/self/status). The rows go
// to a sink that only counts them, so the figure is the load's own cost, not that of a list.
//
// Usage: vantrel_feed_memory [rows]   (default 10000)
#include "common/AppPaths.h"
#include "core/calendars/FeedClient.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Finds the line that starts with the field name and a colon, such as "VmHWM:   51200 kB", and
// returns its first number, here 51200. It returns -1 when the file cannot be opened or the field
// is absent.
long statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray wanted = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(wanted))
            return line.mid(wanted.size()).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Lets VmHWM start again from the current resident size.
bool resetPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    // Writing "5" to clear_refs resets the kernel's peak resident size. This is true only when the
    // file opened and the single byte was written.
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

// Bytes of 0x80 and above, '%' and '+' become %XX, a space becomes '+', and every other byte is
// kept. For example, 第 (UTF-8 E7 AC AC) becomes "%E7%AC%AC". The reserve covers the worst case of
// three characters per byte.
std::string percentEncode(const std::string& utf8)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(utf8.size() * 3);
    for (const unsigned char c : utf8) {
        if (c >= 0x80 || c == '%' || c == '+') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else if (c == ' ') {
            out += '+';
        } else {
            out += char(c);
        }
    }
    return out;
}

std::string base64Wrapped(const std::string& data)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string encoded;
    encoded.reserve(data.size() / 3 * 4 + 4);
    size_t i = 0;
    // Each full group of three bytes gives 24 bits, which become four 6-bit alphabet indices.
    for (; i + 3 <= data.size(); i += 3) {
        const unsigned v = static_cast<unsigned char>(data[i]) << 16 |
                           static_cast<unsigned char>(data[i + 1]) << 8 |
                           static_cast<unsigned char>(data[i + 2]);
        encoded += alphabet[v >> 18];
        encoded += alphabet[(v >> 12) & 63];
        encoded += alphabet[(v >> 6) & 63];
        encoded += alphabet[v & 63];
    }
    // One leftover byte gives two characters and "==". For 'M' (0x4D) that is "TQ==". Two leftover
    // bytes give three characters and one '='.
    if (i < data.size()) {
        unsigned v = static_cast<unsigned char>(data[i]) << 16;
        if (i + 1 < data.size())
            v |= static_cast<unsigned char>(data[i + 1]) << 8;
        encoded += alphabet[v >> 18];
        encoded += alphabet[(v >> 12) & 63];
        encoded += i + 1 < data.size() ? alphabet[(v >> 6) & 63] : '=';
        encoded += '=';
    }
    std::string wrapped;
    wrapped.reserve(encoded.size() + encoded.size() / 38 + 2);
    for (size_t at = 0; at < encoded.size(); at += 76) {
        // append clamps the count, so the last line may be shorter than 76 characters. It still
        // gets its CR LF.
        wrapped.append(encoded, at, 76);
        wrapped += "\r\n";
    }
    return wrapped;
}

std::string calendarBody(int rows)
{
    std::string json = "{\"code\":0,\"data\":{\"size\":" + std::to_string(rows) + ",\"result\":[";
    for (int i = 0; i < rows; ++i) {
        const std::string n = std::to_string(i);
        if (i > 0)
            json += ',';
        json += "{\"name\":\"第" + n + "届全国大学生网络安全技能大赛线上初赛\",";
        json += "\"link\":\"https://ctf.example.org/events/" + n + "/register?from=calendar\",";
        json += "\"type\":\"团队赛（线上）\",";
        json += "\"bmks\":\"2024-08-01 18:45\",\"bmjz\":\"2024-08-20 00:00\",";
        json += "\"bsks\":\"2024-09-01 09:00\",\"bsjs\":\"2024-09-02 18:00\",";
        json += "\"readmore\":\"每队不超过4人，须为在校学生。QQ群：" + n + "\",";
        json += "\"status\":" + std::to_string(i % 5) + "}";
    }
    json += "]}}";
    // The layers are applied in the reverse of the order the client removes them.
    return base64Wrapped(percentEncode(json));
}

// Serves `body` for every connection until killed; writes its port to `portPipe`.
[[noreturn]] void serve(int rows, int portPipe, int sizePipe)
{
    // The body is built in the child, so it never adds to the measuring process's memory. The
    // zeroed address asks for port 0, the kernel picks a free port, and getsockname reads it back.
    const std::string body = calendarBody(rows);
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 4) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        _exit(1);
    const int port = ntohs(address.sin_port);
    const long long size = static_cast<long long>(body.size());
    // The port and the body size go over the pipes as raw native values. The parent reads back
    // exactly these sizes.
    if (::write(portPipe, &port, sizeof port) != sizeof port ||
        ::write(sizePipe, &size, sizeof size) != sizeof size)
        _exit(1);
    const std::string header =
        "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\nConnection: close\r\n\r\n";
    // Each connection's request is read only up to the end of its headers and then ignored. Every
    // client gets the same response, sent with a loop because write may send only part of it, then
    // the connection is closed.
    for (;;) {
        const int client = ::accept(listener, nullptr, nullptr);
        if (client < 0)
            continue;
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = ::read(client, buffer, sizeof buffer);
            if (got <= 0)
                break;
            request.append(buffer, size_t(got));
        }
        const std::string all = header + body;
        size_t sent = 0;
        while (sent < all.size()) {
            const ssize_t put = ::write(client, all.data() + sent, all.size() - sent);
            if (put <= 0)
                break;
            sent += size_t(put);
        }
        ::close(client);
    }
}

// Counts delivered rows without keeping them, so the measured peak holds no list.
class CountingSink : public CompetitionRowSink
{
public:
    void clearRows() override { rows = 0; }
    void appendRows(const QList<QStringList>& batch) override { rows += batch.size(); }
    qsizetype rows = 0;
};

} // namespace

int main(int argc, char** argv)
{
    // atoi yields 0 for text that is not a number.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
    int portPipe[2];
    int sizePipe[2];
    if (::pipe(portPipe) != 0 || ::pipe(sizePipe) != 0)
        return 1;
    // The fork comes before any Qt object exists. The child never returns from serve.
    const pid_t server = ::fork();
    if (server == 0)
        serve(rows, portPipe[1], sizePipe[1]);
    int port = 0;
    long long bodySize = 0;
    if (::read(portPipe[0], &port, sizeof port) != sizeof port ||
        ::read(sizePipe[0], &bodySize, sizeof bodySize) != sizeof bodySize)
        return 1;

    int result = 1;
    {
        QCoreApplication app(argc, argv);
        QTemporaryDir programDir;
        AppPaths::setProgramDirectoryForTesting(programDir.path());
        AppPaths::createDataDirectory();
        FeedClient feeds;
        feeds.setBaseUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port));
        // The shared pointer goes to the client, and the reference lets the row count be read
        // afterwards.
        const auto sinkOwner = std::make_shared<CountingSink>();
        CountingSink& sink = *sinkOwner;
        feeds.setDomesticSink(sinkOwner);
        // Idle is taken after all set-up, so peak minus idle is the load's own growth. If the
        // reset fails, the peak may come from earlier.
        const long idle = statusKiB("VmRSS");
        if (!resetPeak())
            std::fprintf(stderr, "cannot reset VmHWM; the peak includes the set-up\n");
        const bool loaded = feeds.loadDomesticFeed().fetched;
        const long peak = statusKiB("VmHWM");
        const long after = statusKiB("VmRSS");
        const double bodyMiB = double(bodySize) / (1024.0 * 1024.0);
        // For example, an idle size of 40 MiB and a peak of 70 MiB give 30 MiB above idle. With a
        // 12 MiB body, that prints 2.50 x body.
        const double aboveIdleMiB = double(peak - idle) / 1024.0;
        std::printf("rows: %d (delivered %lld, loaded %s)\n", rows, static_cast<long long>(sink.rows),
                    loaded ? "yes" : "NO");
        std::printf("body: %.1f MiB\n", bodyMiB);
        std::printf("resident idle: %.1f MiB, peak during load: %.1f MiB, after load: %.1f MiB\n",
                    idle / 1024.0, peak / 1024.0, after / 1024.0);
        std::printf("peak above idle: %.1f MiB = %.2f x body (goal: under 3)\n", aboveIdleMiB,
                    aboveIdleMiB / bodyMiB);
        // The exit status is 0 only when the feed was fetched and the sink received exactly the
        // requested number of rows.
        result = loaded && sink.rows == rows ? 0 : 1;
    }
    ::kill(server, SIGKILL);
    ::waitpid(server, nullptr, 0);
    return result;
}
