#pragma once

#include "Competition.h"

#include <QList>
#include <QString>
#include <utility>

// The text that the detail windows' copy buttons put on the clipboard: the filled template of the
// detail view opened last (domestic, international or a personal event). One for the process; read and
// written on the user-interface thread only.
QString detailCopyText();
void setDetailCopyText(const QString& text);

// Fills a template: each placeholder in turn, in the order given, is replaced everywhere in the text
// built so far by its value. A value that holds a later placeholder is therefore replaced as well.
QString fillCopyTemplate(QString text, const QList<std::pair<QString, QString>>& placeholders);

// The copy texts of a domestic and an international competition (CR LF between lines, none at the end).
QString domesticCopyText(const DomesticCompetition& competition);
QString globalCopyText(const GlobalCompetition& competition);
