#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace store {

// What a user's query searches for. The query is split at white space; each
// word keeps only its letters, numbers, marks, "-", "_" and "." (so nothing
// typed can act as FTS5 syntax), empty words are dropped, and only the first
// maxQueryLength characters and, of those, the first maxQueryWords words
// count: every word costs a walk of the index, so a pasted page would cost
// minutes for no better match. A word given again matches nothing more, so
// it is searched once; `order` keeps how often and where it was given, as
// the ranking counts each time.
//
//   query                 words                  distinct        order     match
//   receipt  Café-2024!   receipt, Café-2024     the same        0 1       "receipt"* "Café-2024"*
//   in alpha in in        in, alpha, in, in      in, alpha       0 1 0 0   "in"* "alpha"*
//   AND "or" (x)          AND, or, x             the same        0 1 2     "AND"* "or"* "x"*
//   !!! ?                 (none)                 (none)                    (empty: nothing to search)
//
// Words are compared as typed: "in IN" is two distinct words of one match.
struct SearchQuery {
    static constexpr qsizetype maxQueryLength = 500;
    static constexpr qsizetype maxQueryWords = 32;

    explicit SearchQuery(const QString &query);

    QStringList words;             // in the query's order, repeats kept
    QStringList distinct;          // each word once, in the order first given
    std::vector<qsizetype> order;  // for each of `words`, its place in `distinct`
    QString match;                 // the distinct words as prefix terms; empty without a word

    bool isEmpty() const { return words.isEmpty(); }

    // A word as an FTS5 string ("a""b" for a"b): matched as written, never
    // read as an operator.
    static QString quoted(const QString &word);
    // The same matching any word that starts with it: "word"*.
    static QString prefixTerm(const QString &word);
    // Each word as a prefix term, joined by spaces, which FTS5 reads as AND.
    static QString prefixTerms(const QStringList &words);
};

} // namespace store
