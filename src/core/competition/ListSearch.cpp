#include "core/competition/ListSearch.h"

QString foldedForSearch(QStringView text)
{
    // Most texts are plain ASCII, which NFKC leaves as it is; only their case needs folding.
    bool ascii = true;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return text.toString().toCaseFolded();
    return text.toString().normalized(QString::NormalizationForm_KC).toCaseFolded();
}

QString searchKeyOf(const QStringList& texts)
{
    return foldedForSearch(texts.join(u'\n'));
}

ListQuery::ListQuery(const QString& typed)
{
    // Folded first: NFKC makes the ideographic space and the no-break space blanks.
    const QString folded = foldedForSearch(typed);
    QString word;
    for (const QChar c : folded) {
        if (!c.isSpace()) {
            word.append(c);
        } else if (!word.isEmpty()) {
            m_words.append(word);
            word.clear();
        }
    }
    if (!word.isEmpty())
        m_words.append(word);
}

bool ListQuery::matches(const QString& searchKey) const
{
    for (const QString& word : m_words) {
        if (!searchKey.contains(word))
            return false;
    }
    return true;
}
