// Full-text search operations of Store.
#include "Store/Store.h"

#include "Store/Database.h"
#include "Store/RecordRows.h"
#include "Store/SearchIndex.h"
#include "Store/SearchRank.h"

#include <QStringList>

#include <limits>

namespace store {

namespace {

// Letters, numbers and the three characters the tokenizer splits on are kept.
// Marks are kept too: they are part of words in many scripts (Devanagari vowel
// signs, for one), and the tokenizer indexes them as part of the word.
bool keptInWord(char32_t c)
{
    return QChar::isLetterOrNumber(c) || QChar::isMark(c) || c == U'-' || c == U'_' || c == U'.';
}

QString quotedTerm(QString word)
{
    word.replace(u'"', QStringLiteral("\"\""));
    return u'"' + word + u'"';
}

QString quotedPrefixTerm(const QString &word)
{
    return quotedTerm(word) + u'*';
}

// The words of a query that count, in order: split at white space, reduced to
// the characters a word keeps, within the query's first maxQueryLength
// characters and its first maxQueryWords words.
QStringList queryWords(const QString &query)
{
    QStringList words;
    QString word;
    const auto endWord = [&] {
        if (!word.isEmpty())
            words.append(std::exchange(word, QString()));
    };
    qsizetype characters = 0;
    for (qsizetype i = 0;
         i < query.size() && characters < Store::maxQueryLength && words.size() < Store::maxQueryWords;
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

QString joinedTerms(const QStringList &words)
{
    QStringList terms;
    for (const QString &word : words)
        terms.append(quotedPrefixTerm(word));
    return terms.join(u' ');
}

// The ranked search as one statement. bm25 reads every match of each phrase
// once more to count them, unless the statement tells it that the phrase is
// in half the rows or more (its count then no longer changes its score): the
// rows that have the word itself, exactly, are counted for that, which costs
// far less than a prefix's second reading. Its arguments: ?5 the word order
// or NULL, from ?6 on one exact word per phrase.
QByteArray rankedSearch(qsizetype phrases)
{
    QByteArray sql = "SELECT screenshot.* FROM screenshot\n"
                     "JOIN screenshot_fts ON screenshot_fts.rowid = screenshot.id\n"
                     "WHERE screenshot_fts MATCH ?1 AND screenshot.status NOT IN (?2, ?3)\n"
                     "ORDER BY screenshot_bm25(screenshot_fts, 10.0, 1.0, 4.0, ?5";
    for (qsizetype phrase = 0; phrase < phrases; ++phrase)
        sql += ", (SELECT count(*) FROM screenshot_fts WHERE screenshot_fts MATCH ?" +
               QByteArray::number(6 + phrase) + ')';
    return sql + "), screenshot.createdAt DESC\nLIMIT ?4";
}

// One letter, the broadest query, starts no word exactly; the rows its
// words are in are counted while they are read and found nearly always to be
// half the rows or more, so that is presumed (?6, more rows than any table
// has) and then checked (?5, the tally of the rows read).
// When they were fewer, the statement after it ranks them with their count.
const char *const rankedBroadPresumed =
    "SELECT screenshot.* FROM screenshot\n"
    "JOIN screenshot_fts ON screenshot_fts.rowid = screenshot.id\n"
    "WHERE screenshot_fts MATCH ?1 AND screenshot_tally(screenshot_fts, ?5)\n"
    "  AND screenshot.status NOT IN (?2, ?3)\n"
    "ORDER BY screenshot_bm25(screenshot_fts, 10.0, 1.0, 4.0, NULL, ?6), screenshot.createdAt DESC\n"
    "LIMIT ?4";
const char *const rankedBroadSearch =
    "WITH hit AS MATERIALIZED (\n"
    "  SELECT rowid AS id, screenshot_bm25_saturation(screenshot_fts, 10.0, 1.0, 4.0) AS saturation,\n"
    "         screenshot_rowcount(screenshot_fts) AS rows\n"
    "  FROM screenshot_fts WHERE screenshot_fts MATCH ?1)\n"
    "SELECT screenshot.* FROM hit CROSS JOIN screenshot ON screenshot.id = hit.id\n"
    "WHERE screenshot.status NOT IN (?2, ?3)\n"
    "ORDER BY screenshot_bm25_score(hit.saturation, (SELECT count(*) FROM hit), hit.rows), "
    "screenshot.createdAt DESC\n"
    "LIMIT ?4";

// A query of many words, a paste, seldom matches more than one visible
// screenshot, and one or none needs no ranking: their few matches are looked
// for first, which spares bm25's second reading of each rarer phrase when
// there are no more. A typed query of a few words is ranked at once: looking
// first would read its prefixes twice.
constexpr qsizetype wordsForFewMatches = 8;
const char *const fewMatches = "SELECT screenshot.* FROM screenshot\n"
                               "JOIN screenshot_fts ON screenshot_fts.rowid = screenshot.id\n"
                               "WHERE screenshot_fts MATCH ?1 AND screenshot.status NOT IN (?2, ?3)\n"
                               "LIMIT 2";

} // namespace

std::optional<QString> Store::matchExpression(const QString &query)
{
    const QStringList words = queryWords(query);
    if (words.isEmpty())
        return std::nullopt;
    return joinedTerms(words);
}

QList<Screenshot> Store::searchScreenshots(const QString &query, int limit) const
{
    return search(query, limit, nullptr);
}

QList<Screenshot> Store::searchScreenshots(const QString &query, int limit, ReadInterrupt &interrupt) const
{
    return search(query, limit, &interrupt);
}

QList<Screenshot> Store::search(const QString &query, int limit, ReadInterrupt *interrupt) const
{
    const QStringList words = queryWords(query);
    if (words.isEmpty())
        return {};
    // A word given again matches nothing more: it is searched once, and its
    // phrase counts in the score as often as it was given.
    QStringList distinct;
    QStringList order;
    for (const QString &word : words) {
        qsizetype phrase = distinct.indexOf(word);
        if (phrase < 0) {
            phrase = distinct.size();
            distinct.append(word);
        }
        order.append(QString::number(phrase));
    }
    const bool repeated = distinct.size() < words.size();
    const bool broad = words.size() == 1 && words.constFirst().toUcs4().size() == 1;
    return m_writer->read(interrupt, [&](db::Connection &c) {
        const QString match = joinedTerms(distinct);
        const auto bindCommon = [&](db::Statement &statement) {
            statement.bindAll(match, toString(ScreenshotStatus::missing), toString(ScreenshotStatus::skipped),
                              limit);
        };
        if (distinct.size() >= wordsForFewMatches) {
            db::Statement probe(c, fewMatches);
            probe.bindAll(match, toString(ScreenshotStatus::missing), toString(ScreenshotStatus::skipped));
            QList<Screenshot> few = rows::fetchAll<Screenshot>(probe);
            if (few.size() < 2)
                return limit == 0 ? QList<Screenshot>() : few;
        }
        if (broad) {
            searchrank::Tally tally;
            QList<Screenshot> found;
            {
                db::Statement presumed(c, rankedBroadPresumed);
                bindCommon(presumed);
                presumed.bindPointer(5, &tally, searchrank::Tally::type);
                presumed.bind(6, std::numeric_limits<qint64>::max());
                found = rows::fetchAll<Screenshot>(presumed);
            }
            if (tally.inHalfOrMore())
                return found;
            db::Statement counted(c, rankedBroadSearch);
            bindCommon(counted);
            return rows::fetchAll<Screenshot>(counted);
        }
        const QByteArray sql = rankedSearch(distinct.size());
        db::Statement search(c, std::string_view(sql.constData(), std::size_t(sql.size())));
        bindCommon(search);
        if (repeated)
            search.bind(5, order.join(u' '));
        else
            search.bind(5, nullptr);
        for (qsizetype phrase = 0; phrase < distinct.size(); ++phrase)
            search.bind(int(6 + phrase), quotedTerm(distinct.at(phrase)));
        return rows::fetchAll<Screenshot>(search);
    });
}

std::optional<QString> Store::recognizedTextFor(qint64 id) const
{
    return m_writer->read([&](db::Connection &c) {
        db::Statement query(c, "SELECT recognizedText FROM screenshot_fts WHERE rowid = ?");
        query.bindAll(id);
        return rows::firstText(query);
    });
}

int Store::purgeFlaggedText()
{
    return m_writer->write([&](db::Connection &c) {
        db::Statement query(c, "SELECT * FROM screenshot WHERE sensitiveKinds != ''");
        const QList<Screenshot> flagged = rows::fetchAll<Screenshot>(query);
        for (const Screenshot &screenshot : flagged) {
            searchindex::upsert(c, *screenshot.id, searchindex::nameWithoutExtension(screenshot.currentName),
                                QString(), screenshot.tags);
        }
        return static_cast<int>(flagged.size());
    });
}

} // namespace store
