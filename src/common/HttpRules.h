#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The pure rules behind HttpRequest: how a URL text becomes a connection and a request path, and how
// a caller's header text becomes the header lines that are sent. No network here.

struct HttpTarget
{
    bool https = false;
    QString host; // an IPv6 literal keeps its brackets
    int port = 0;
    QString path; // from the first "/" to the end, query included; "/" when the URL has none
};

// "https://" in any letter case means TLS on port 443; anything else is plain HTTP on port 80, with or
// without a leading "http://" (any case). The host runs up to the first "/" (or "?" or "#", which
// cannot be part of a host name) and may carry ":port". Returns nothing for an empty host, a host with
// characters no host name can hold, or a port that is not a number from 1 to 65535.
std::optional<HttpTarget> parseHttpUrl(const QString& url);

// The text as UTF-8 with every byte that may not appear raw in a request line or header percent-encoded
// ("%20" for a blank, "%XX" for control bytes and bytes of non-ASCII characters). Everything else,
// existing "%xx" sequences included, is left as it is.
QByteArray percentEncodeUnsafeBytes(const QString& text);

// The URL handed to the transfer library: scheme, host, explicit port and the encoded path.
QByteArray transferUrl(const HttpTarget& target);

// The header lines of a request. Lines of headerText (split at any line break) that hold a colon are
// kept, their name trimmed and the first letter of every hyphen-separated word of it upper-cased;
// lines without a colon, or whose name is not a valid header name (empty, blanks inside...), are
// dropped, and control characters are removed from the values so that no line can split the request. Then
// "Accept: */*", "Referer: <url>", "Accept-Language: zh-cn", "Cache-Control: no-cache" and "Pragma: no-cache"
// are appended in this order, each only when no header of that name (any letter case) is there yet.
QStringList httpHeaderLines(const QString& headerText, const QString& url);

// The user agent of a request: the trimmed value of the first User-Agent line of headerText (any
// letter case), else the program's default agent.
QString httpUserAgent(const QString& headerText);

// The agent sent when the header text names none.
inline constexpr QLatin1String defaultHttpUserAgent("Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)");
