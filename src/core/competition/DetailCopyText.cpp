/*
 * Holds one process-wide text, read by detailCopyText and replaced whole by setDetailCopyText.
 */
#include "core/competition/DetailCopyText.h"

namespace {

QString& storedText()
{
    static QString text;
    return text;
}

} // namespace

QString detailCopyText()
{
    return storedText();
}

void setDetailCopyText(const QString& text)
{
    storedText() = text;
}
