#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

// Opens a competition's link in the user's default browser. Only web links open: an http or https
// address with a host, written the way a browser's address bar takes it. Anything else (another scheme
// such as javascript: or file:, a bare host name, a text with a blank or a character that a web address
// cannot hold) is refused as it is, never repaired into something the user did not write.
namespace LinkOpener {

// Why `link` is not opened, as the error toast says it, or "" when it opens. Blanks around the link
// do not count.
QString refusal(const QString& link);

// Opens `link` through the opener (the default browser), or shows an error toast on `anchor` that says
// why it was not opened: refusal(link), or "无法打开浏览器！" when the opener failed. Returns whether
// the link was handed over.
bool openLink(QWidget* anchor, const QString& link);

// What hands an accepted address over; returns false when it could not.
using Opener = std::function<bool(const QUrl& url)>;
// Tests only: replaces the browser with `opener`; an empty one puts the browser back.
void setOpenerForTesting(Opener opener);

} // namespace LinkOpener
