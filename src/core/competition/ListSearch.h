#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// What the search boxes above the competition lists match, and how.
//
// Texts are compared folded: compatibility-decomposed and recomposed (NFKC), which makes full-width
// letters, digits and punctuation and the ideographic space their ASCII forms, then Unicode case
// folded. So "ＣＴＦ", "Ctf" and "ctf" fold alike.
QString foldedForSearch(QStringView text);

// The texts of a row that a search looks at (its name, organiser, type, link ...), folded and joined
// into one key. The fields are joined by a line break, which no search word holds, so that no word is
// found across two fields.
QString searchKeyOf(const QStringList& texts);

// A search as the user typed it: its words, split at any white space (blanks, tabs, the ideographic
// space) and folded. A row matches when its search key holds every word; a search without words
// matches every row.
class ListQuery
{
public:
    ListQuery() = default;
    explicit ListQuery(const QString& typed);

    bool isEmpty() const { return m_words.isEmpty(); }
    const QStringList& words() const { return m_words; }
    bool matches(const QString& searchKey) const;

private:
    QStringList m_words;
};
