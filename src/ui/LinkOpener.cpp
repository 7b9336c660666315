#include "ui/LinkOpener.h"

#include "ui/Toast.h"

#include <QDesktopServices>

namespace {

LinkOpener::Opener& testOpener()
{
    static LinkOpener::Opener opener;
    return opener;
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Whether the text holds a character that no web address holds as written: a blank of any width, a
// control or an invisible formatting character, one of the ASCII characters that an address must
// escape, or a "%" that does not begin an escape. Letters of other scripts are allowed: browsers take
// them (as in a Chinese domain name or path).
bool holdsForbiddenCharacter(const QString& text)
{
    static const QString mustBeEscaped = QStringLiteral("\"<>\\^`{|}");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isSpace() || mustBeEscaped.contains(c))
            return true;
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format ||
            category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            return true;
        if (c == u'%' && !(i + 2 < text.size() && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2])))
            return true;
    }
    return false;
}

} // namespace

QString LinkOpener::refusal(const QString& link)
{
    const QString text = link.trimmed();
    if (text.isEmpty())
        return QStringLiteral("赛事没有链接！");
    if (holdsForbiddenCharacter(text))
        return QStringLiteral("链接含空格或非法字符！");
    const QUrl url(text, QUrl::StrictMode);
    if (url.scheme().isEmpty())
        return QStringLiteral("链接不是网址，无法打开！");
    if (url.scheme() != u"http" && url.scheme() != u"https")
        return QStringLiteral("只能打开http/https链接！");
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("链接不是网址，无法打开！");
    return {};
}

bool LinkOpener::openLink(QWidget* anchor, const QString& link)
{
    if (const QString why = refusal(link); !why.isEmpty()) {
        showErrorToast(anchor, why);
        return false;
    }
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    const Opener& opener = testOpener();
    const bool opened = opener ? opener(url) : QDesktopServices::openUrl(url);
    if (!opened)
        showErrorToast(anchor, QStringLiteral("无法打开浏览器！"));
    return opened;
}

void LinkOpener::setOpenerForTesting(Opener opener)
{
    testOpener() = std::move(opener);
}
