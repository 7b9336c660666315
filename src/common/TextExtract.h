#pragma once

#include <QString>

// Cut a value out of a structured text by the markers around it. Positions are 1-based character
// positions of the text; a surrogate pair counts as one character, so a marker is never found starting
// in the middle of one. A missing marker always yields an empty text, never an error.
//
// TextBetween: first left marker (at or after `start`), then the nearest right marker behind it.
//   In both markers "#引号" stands for a double quote.
// TextLeftOf:  start omitted/0/positive: first occurrence at or after `start`;
//              negative -n: last occurrence within the first (length - n) characters (-1 = whole text).
// TextRightOf: start omitted/0/positive n: last occurrence within the first (length - n) characters;
//              negative -n: first occurrence at or after position n (-1 = beginning).
// With ignoreCase, only ASCII letters compare regardless of case.
QString TextBetween(const QString& text, const QString& left, const QString& right, int start = 0,
                    bool ignoreCase = false);
QString TextLeftOf(const QString& text, const QString& marker, int start = 0, bool ignoreCase = false);
QString TextRightOf(const QString& text, const QString& marker, int start = 0, bool ignoreCase = false);
