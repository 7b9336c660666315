/*
 * Turns a URL text into a connection target and a caller's header text into the header lines and
 * user agent of a request. parseHttpUrl cuts the authority at the first "/", "?" or "#", finds the
 * port colon outside any IPv6 brackets, then checks host and port. transferUrl builds the
 * library's URL from the target, with an explicit port and a percent-encoded path. httpHeaderLines
 * and httpUserAgent both read the caller's lines through keptHeaderLines, which makes every line
 * break LF and drops lines whose name is not a header token.
 */
#include "common/HttpRules.h"

#include <QSet>
#include <algorithm>

namespace {
constexpr int httpPort = 80;
constexpr int httpsPort = 443;

bool isAsciiAlphaNumeric(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

// Letters, digits, "-", "." and "_" as in DNS names and IPv4 addresses; characters beyond ASCII are
// left to the library's international-domain-name handling.
bool isHostCharacter(QChar c)
{
    // A non-ASCII character passes unless it is white space or a control, so U+3000 (the
    // ideographic space) is refused while other letters are left to the library.
    if (c.unicode() > 0x7F)
        return !c.isSpace() && c.category() != QChar::Other_Control;
    return isAsciiAlphaNumeric(c) || c == u'-' || c == u'.' || c == u'_';
}

bool isIpv6LiteralCharacter(QChar c)
{
    return c.unicode() < 0x80 && QStringLiteral("0123456789abcdefABCDEF:.").contains(c);
}

bool isValidHost(QStringView host)
{
    if (host.isEmpty())
        return false;
    if (host.startsWith(u'[')) {
        // "[]" has size 2 and is refused; "[:]" is the shortest bracketed host that passes this
        // check.
        if (host.size() < 3 || !host.endsWith(u']'))
            return false;
        const QStringView inner = host.mid(1, host.size() - 2);
        return std::all_of(inner.begin(), inner.end(), isIpv6LiteralCharacter);
    }
    return std::all_of(host.begin(), host.end(), isHostCharacter);
}

// An empty port means the scheme's default; anything else must be a number from 1 to 65535.
std::optional<int> parsePort(QStringView text, int defaultPort)
{
    if (text.isEmpty())
        return defaultPort;
    // Six or more characters are refused before the loop, so the int never overflows; "00080"
    // still passes as 80, but "065535" is refused.
    if (text.size() > 5)
        return std::nullopt;
    int port = 0;
    for (const QChar c : text) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return std::nullopt;
        port = port * 10 + (c.unicode() - u'0');
    }
    // A port of zero, for example "0" or "00000", is refused.
    if (port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

// A header name is an HTTP token; anything else (blanks inside, brackets, a request line mistaken for
// a header) would make servers reject the whole request.
bool isHeaderName(QStringView name)
{
    if (name.isEmpty())
        return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return isAsciiAlphaNumeric(c) || QStringLiteral("!#$%&'*+-.^_`|~").contains(c);
    });
}

QString capitaliseHeaderName(QStringView name)
{
    QString result = name.toString();
    bool wordStart = true;
    for (QChar& c : result) {
        if (wordStart)
            c = c.toUpper();
        // Only the first letter of each word is raised and the rest stay as written: "x-API-key"
        // becomes "X-API-Key".
        wordStart = c == u'-';
    }
    return result;
}

QString withoutControlCharacters(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        // The tab is kept; CR, LF, the other C0 controls and DEL are dropped, so a value cannot
        // end its line early.
        if (c == u'\t' || (c.unicode() >= 0x20 && c.unicode() != 0x7F))
            result.append(c);
    }
    return result;
}

struct HeaderLine
{
    QString name;
    QString value; // everything after the colon, as written
};

QList<HeaderLine> keptHeaderLines(const QString& headerText)
{
    QString text = headerText;
    // CR LF is replaced first and bare CRs after it, so each of the three break forms ends up as
    // one LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QList<HeaderLine> lines;
    for (const QStringView line : QStringView(text).split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        const QStringView name = line.left(colon).trimmed();
        if (!isHeaderName(name))
            continue;
        // The value keeps its leading blank, and httpHeaderLines joins it straight after ":", so
        // "Accept: text" goes out exactly as written.
        lines.append({capitaliseHeaderName(name), withoutControlCharacters(line.mid(colon + 1))});
    }
    return lines;
}
} // namespace

std::optional<HttpTarget> parseHttpUrl(const QString& url)
{
    HttpTarget target;
    QStringView rest(url);
    if (rest.startsWith(u"https://", Qt::CaseInsensitive)) {
        target.https = true;
        rest = rest.mid(8);
    } else if (rest.startsWith(u"http://", Qt::CaseInsensitive)) {
        rest = rest.mid(7);
    }

    qsizetype authorityEnd = 0;
    // "example.com?q=1" gives the authority "example.com" and the path "?q=1", which then becomes
    // "/?q=1".
    while (authorityEnd < rest.size() && !QStringView(u"/?#").contains(rest.at(authorityEnd)))
        ++authorityEnd;
    const QStringView authority = rest.left(authorityEnd);
    const QStringView path = rest.mid(authorityEnd);

    // The port colon is the first one after the host; an IPv6 literal carries its colons in brackets.
    qsizetype portColon = -1;
    // After "]" only ":" may follow: "[::1]:8080" puts the port colon at index 5, and "[::1]x" is
    // refused.
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        if (close + 1 < authority.size()) {
            if (authority.at(close + 1) != u':')
                return std::nullopt;
            portColon = close + 1;
        }
    } else {
        // Outside brackets the first colon counts, so "host:80:90" leaves "80:90" to parsePort,
        // which refuses it.
        portColon = authority.indexOf(u':');
    }
    const QStringView host = portColon < 0 ? authority : authority.left(portColon);
    // Without a colon, or with "host:" and nothing after it, the port text is empty and the
    // scheme's default port is used.
    const QStringView portText = portColon < 0 ? QStringView() : authority.mid(portColon + 1);
    if (!isValidHost(host))
        return std::nullopt;
    const std::optional<int> port = parsePort(portText, target.https ? httpsPort : httpPort);
    if (!port)
        return std::nullopt;

    target.host = host.toString();
    target.port = *port;
    if (path.isEmpty())
        target.path = QStringLiteral("/");
    else if (path.startsWith(u'/'))
        target.path = path.toString();
    else
        target.path = u'/' + path.toString(); // "host?query": the query belongs to the root
    return target;
}

QByteArray percentEncodeUnsafeBytes(const QString& text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray result;
    result.reserve(utf8.size());
    for (const char ch : utf8) {
        const auto byte = static_cast<unsigned char>(ch);
        // This covers blanks, controls, DEL and every byte of a UTF-8 multi-byte character, so "é"
        // becomes "%C3%A9". "%" is above 0x20 and below 0x7F, so an existing "%20" is passed
        // through unchanged.
        if (byte <= 0x20 || byte >= 0x7F) {
            result.append('%');
            result.append(hex[byte >> 4]);
            result.append(hex[byte & 0x0F]);
        } else {
            result.append(ch);
        }
    }
    return result;
}

QByteArray transferUrl(const HttpTarget& target)
{
    QByteArray url = target.https ? QByteArrayLiteral("https://") : QByteArrayLiteral("http://");
    url += target.host.toUtf8();
    url += ':';
    url += QByteArray::number(target.port);
    url += percentEncodeUnsafeBytes(target.path);
    return url;
}

QStringList httpHeaderLines(const QString& headerText, const QString& url)
{
    QStringList result;
    QSet<QString> presentNames;
    for (const HeaderLine& line : keptHeaderLines(headerText)) {
        result.append(line.name + u':' + line.value);
        presentNames.insert(line.name.toLower());
    }

    // The Referer is the caller's whole URL text as given, encoded, and not the parsed target.
    const QString referer = QString::fromLatin1(percentEncodeUnsafeBytes(url));
    const std::pair<QString, QString> appended[] = {
        {QStringLiteral("Accept"), QStringLiteral("*/*")},
        {QStringLiteral("Referer"), referer},
        {QStringLiteral("Accept-Language"), QStringLiteral("zh-cn")},
        {QStringLiteral("Cache-Control"), QStringLiteral("no-cache")},
        {QStringLiteral("Pragma"), QStringLiteral("no-cache")},
    };
    for (const auto& [name, value] : appended) {
        // Names are compared in lower case, so a caller's "accept: x" keeps the default Accept
        // from being added.
        if (!presentNames.contains(name.toLower()))
            result.append(name + QStringLiteral(": ") + value);
    }
    return result;
}

QString httpUserAgent(const QString& headerText)
{
    // The first User-Agent line wins; it is also kept among the lines that httpHeaderLines
    // returns.
    for (const HeaderLine& line : keptHeaderLines(headerText)) {
        if (line.name.compare(u"User-Agent", Qt::CaseInsensitive) == 0)
            return line.value.trimmed();
    }
    return defaultHttpUserAgent;
}
