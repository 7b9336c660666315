#pragma once

#include <QString>

// The files of the single-instance rule on POSIX: "vantrel-<key><suffix>" in the user's runtime folder
// (private to the user), or in the temporary folder where there is none.
QString instanceFilePath(const QString& key, const QString& suffix);
