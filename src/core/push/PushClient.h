#pragma once

#include <QString>

// Messages to the user's push endpoint: a GET of the endpoint with the query keys title and content.
namespace PushClient {

// The header text sent with every push. Only its first line is a header line, so the user agent
// that goes out is "Mozilla/5.0 (Windows NT 10.0; Win64; x64)".
extern const QString headerText;

// A query value: the UTF-8 bytes of the text, zero bytes dropped, A-Z a-z 0-9 and - _ . ' ( ) *
// unchanged, a blank as "+", every other byte as "%" and two upper-case hex digits.
QString encodeQueryValue(const QString& text);

// The request URL: the endpoint exactly as given, then "?title=", the title, "&content=", the content.
// When the endpoint already holds a query ("…/hook?token=abc"), the title joins it with "&" instead;
// such an endpoint that ends in "?" or "&" is followed by "title=" directly.
QString requestUrl(const QString& endpoint, const QString& title, const QString& content);

// True when the decoded answer contains "推送成功".
bool pushSucceeded(const QString& answer);

// Sends one message and judges the answer; blocks the calling thread until the answer or the
// failure. No answer, an error page or an answer without the success marker are all false.
bool send(const QString& endpoint, const QString& title, const QString& content);

} // namespace PushClient
