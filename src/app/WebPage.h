#pragma once

#include <QDesktopServices>
#include <QString>
#include <QUrl>

// Opens an address in the default browser. Nothing is reported when no browser starts.
inline void openWebPage(const QString& address)
{
    QDesktopServices::openUrl(QUrl(address));
}
