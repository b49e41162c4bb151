#include "Store/SearchQuery.h"

#include <utility>

namespace store {

namespace {

// Letters, numbers and the three characters the tokenizer splits on are kept.
// Marks are kept too: they are part of words in many scripts (Devanagari vowel
// signs, for one), and the tokenizer indexes them as part of the word.
bool keptInWord(char32_t c)
{
    return QChar::isLetterOrNumber(c) || QChar::isMark(c) || c == U'-' || c == U'_' || c == U'.';
}

QStringList wordsOf(const QString &query)
{
    QStringList words;
    QString word;
    const auto endWord = [&] {
        if (!word.isEmpty())
            words.append(std::exchange(word, QString()));
    };
    qsizetype characters = 0;
    for (qsizetype i = 0; i < query.size() && characters < SearchQuery::maxQueryLength &&
                          words.size() < SearchQuery::maxQueryWords;
         ++i, ++characters) {
        char32_t c = query[i].unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < query.size() && query[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(query[i], query[i + 1]);
            units = 2;
        }
        if (QChar::isSpace(c))
            endWord();
        else if (keptInWord(c))
            word.append(query.mid(i, units));
        i += units - 1;
    }
    endWord();
    return words;
}

} // namespace

SearchQuery::SearchQuery(const QString &query) : words(wordsOf(query))
{
    for (const QString &word : words) {
        qsizetype place = distinct.indexOf(word);
        if (place < 0) {
            place = distinct.size();
            distinct.append(word);
        }
        order.push_back(place);
    }
    match = prefixTerms(distinct);
}

QString SearchQuery::quoted(const QString &word)
{
    QString doubled = word;
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

QString SearchQuery::prefixTerm(const QString &word)
{
    return quoted(word) + u'*';
}

QString SearchQuery::prefixTerms(const QStringList &words)
{
    QStringList terms;
    for (const QString &word : words)
        terms.append(prefixTerm(word));
    return terms.join(u' ');
}

} // namespace store
