/*
 * Sends a push notice as one HTTP request: the title and content go into the endpoint's query as
 * encoded parameters. Success is judged only by the text of the reply.
 */
#include "core/push/PushClient.h"

#include "common/HttpRequest.h"
#include "common/ResponseText.h"

#include <QByteArray>

const QString PushClient::headerText = QStringLiteral(
    "user-agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64) \r\nAppleWebKit/537.36 (KHTML, like "
    "Gecko) \r\nChrome/127.0.0.0 Safari/537.36 Edg/127.0.0.0");

QString PushClient::encodeQueryValue(const QString& text)
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray encoded;
    encoded.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        const auto byte = static_cast<unsigned char>(ch);
        // Zero bytes are dropped rather than encoded as %00.
        if (byte == 0)
            continue;
        // Letters, digits and - _ . ' ( ) * go through as they are, a space becomes '+', and every
        // other byte is percent-encoded.
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '_' || byte == '.' || byte == '\'' || byte == '(' || byte == ')' ||
            byte == '*') {
            encoded.append(ch);
        } else if (byte == ' ') {
            encoded.append('+');
        } else {
            encoded.append('%');
            // The high and low nibble each pick a hex digit: "é" is the UTF-8 bytes C3 A9, which
            // gives "%C3%A9".
            encoded.append(hexDigits[byte >> 4]);
            encoded.append(hexDigits[byte & 0x0F]);
        }
    }
    return QString::fromLatin1(encoded);
}

QString PushClient::requestUrl(const QString& endpoint, const QString& title, const QString& content)
{
    // An endpoint that carries a query of its own (a token, a channel) keeps it whole: the title joins
    // it as one more parameter. One that already ends in a separator needs none added.
    QString separator = QStringLiteral("?");
    // An endpoint ending in "?k=1" gets "&title=…", one ending in "?" or "&" gets "title=…"
    // directly, and one without "?" gets "?title=…".
    if (endpoint.contains(QLatin1Char('?'))) {
        const bool endsInSeparator =
            endpoint.endsWith(QLatin1Char('?')) || endpoint.endsWith(QLatin1Char('&'));
        separator = endsInSeparator ? QString() : QStringLiteral("&");
    }
    return endpoint + separator + QStringLiteral("title=") + encodeQueryValue(title) +
           QStringLiteral("&content=") + encodeQueryValue(content);
}

bool PushClient::pushSucceeded(const QString& answer)
{
    // Any reply containing the marker counts as success, wherever it appears; an empty or failed
    // reply gives false.
    return answer.contains(QStringLiteral("推送成功"));
}

bool PushClient::send(const QString& endpoint, const QString& title, const QString& content)
{
    const QByteArray body = HttpRequest(requestUrl(endpoint, title, content), headerText);
    return pushSucceeded(decodeResponseText(body));
}
