#pragma once

#include <QString>

// The updater's record of what it did, appended to Data/update.log (mode 0600). Lines carry a UTC
// time. Addresses are written without their query, fragment and user information, so that no token
// of a URL reaches the log; nothing else of the user's settings is ever written.
namespace UpdateLog {
void write(const QString& line);
// scheme://host[:port]/path of a URL.
QString safeUrl(const QString& url);
} // namespace UpdateLog
