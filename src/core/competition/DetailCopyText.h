#pragma once

#include <QString>

// The text that the detail windows' copy buttons put on the clipboard: the filled template of the
// detail view opened last (domestic, international or one of the user's events). One for the process;
// read and written on the user-interface thread only.
QString detailCopyText();
void setDetailCopyText(const QString& text);
