// Full-text search operations of Store.
#include "Store/Store.h"

#include "Store/Database.h"
#include "Store/RecordRows.h"
#include "Store/SearchIndex.h"
#include "Store/SearchQuery.h"
#include "Store/SearchRank.h"

#include <QStringList>

#include <limits>
#include <optional>
#include <string>

namespace store {

namespace {

// --- The statements ---

// What every ranked statement reads: the screenshots whose index row
// matches :match, and of those the visible ones.
const std::string matched = "FROM screenshot JOIN screenshot_fts ON screenshot_fts.rowid = screenshot.id\n"
                            "WHERE screenshot_fts MATCH :match";
const std::string visible = "screenshot.status NOT IN (:missing, :skipped)";
// Every ranked statement gives its score as its last column.
const std::string rankOrder = "ORDER BY score, screenshot.createdAt DESC\nLIMIT :limit";

void bindShared(db::Statement &statement, const QString &match)
{
    statement.bind(":match", match);
    statement.bind(":missing", toString(ScreenshotStatus::missing));
    statement.bind(":skipped", toString(ScreenshotStatus::skipped));
}

// The ranked search as one statement. bm25 reads every match of each phrase
// once more to count them, unless the statement tells it that the phrase is
// in half the rows or more (its count then no longer changes its score): the
// rows that have the word itself, exactly, are counted for that, which costs
// far less than a prefix's second reading. Its parameters past the shared
// ones: :order the word order or NULL, and one per word, :word0 on, the word
// as an exact phrase.
std::string rankedWords(qsizetype words)
{
    std::string sql = "SELECT screenshot.*, screenshot_bm25(screenshot_fts, 10.0, 1.0, 4.0, :order";
    for (qsizetype word = 0; word < words; ++word)
        sql += ", (SELECT count(*) FROM screenshot_fts WHERE screenshot_fts MATCH :word" + std::to_string(word) +
               ')';
    return sql + ") AS score\n" + matched + " AND " + visible + '\n' + rankOrder;
}

// One letter, the broadest query, starts no word exactly; the rows its
// words are in are counted while they are read and found nearly always to be
// half the rows or more, so that is presumed (:inEveryRow, more rows than any
// table has) and then checked (:tally, the tally of the rows read).
// When they were fewer, the statement after it ranks them with their count
// (:matches), now known, instead of reading them all again to count them.
const std::string rankedLetterPresumed =
    "SELECT screenshot.*, screenshot_bm25(screenshot_fts, 10.0, 1.0, 4.0, NULL, :inEveryRow) AS score\n" +
    matched + "\n  AND screenshot_tally(screenshot_fts, :tally) AND " + visible + '\n' + rankOrder;
const std::string rankedLetterCounted =
    "SELECT screenshot.*, screenshot_bm25_score(screenshot_bm25_saturation(screenshot_fts, 10.0, 1.0, 4.0),\n"
    "                                           :matches, screenshot_rowcount(screenshot_fts)) AS score\n" +
    matched + " AND " + visible + '\n' + rankOrder;

// A query of many words, a paste, seldom matches more than one visible
// screenshot, and one or none needs no ranking: their few matches are looked
// for first, which spares bm25's second reading of each rarer phrase when
// there are no more. A typed query of a few words is ranked at once: looking
// first would read its prefixes twice.
constexpr qsizetype wordsForFewMatches = 8;
const std::string fewMatches = "SELECT screenshot.* " + matched + " AND " + visible + "\nLIMIT 2";

// --- The ways of searching ---

// A query of one letter.
QList<Screenshot> rankLetter(db::Connection &c, const SearchQuery &query, int limit)
{
    searchrank::Tally tally;
    QList<Screenshot> ranked;
    {
        db::Statement presumed(c, rankedLetterPresumed);
        bindShared(presumed, query.match);
        presumed.bind(":limit", limit);
        presumed.bindPointer(":tally", &tally, searchrank::Tally::type);
        presumed.bind(":inEveryRow", std::numeric_limits<qint64>::max());
        ranked = rows::fetchAll<Screenshot>(presumed);
    }
    if (tally.inHalfOrMore())
        return ranked;
    db::Statement counted(c, rankedLetterCounted);
    bindShared(counted, query.match);
    counted.bind(":limit", limit);
    counted.bind(":matches", qint64(tally.matches));
    return rows::fetchAll<Screenshot>(counted);
}

// A query of words, each counted by the statement for its score.
QList<Screenshot> rankWords(db::Connection &c, const SearchQuery &query, int limit)
{
    db::Statement ranked(c, rankedWords(query.distinct.size()));
    bindShared(ranked, query.match);
    ranked.bind(":limit", limit);
    // Each word once, unless one was given again: then each as often as given.
    if (qsizetype(query.order.size()) == query.distinct.size()) {
        ranked.bind(":order", nullptr);
    } else {
        QStringList order;
        for (const qsizetype word : query.order)
            order.append(QString::number(word));
        ranked.bind(":order", order.join(u' '));
    }
    for (qsizetype word = 0; word < query.distinct.size(); ++word)
        ranked.bind((":word" + std::to_string(word)).c_str(), SearchQuery::quoted(query.distinct.at(word)));
    return rows::fetchAll<Screenshot>(ranked);
}

// The visible screenshots matching every word of a long query when there are
// fewer than two; none when there are more.
std::optional<QList<Screenshot>> fewMatchesOf(db::Connection &c, const SearchQuery &query)
{
    db::Statement probe(c, fewMatches);
    bindShared(probe, query.match);
    if (QList<Screenshot> few = rows::fetchAll<Screenshot>(probe); few.size() < 2)
        return few;
    return std::nullopt;
}

} // namespace

std::optional<QString> Store::matchExpression(const QString &query)
{
    const SearchQuery searched(query);
    if (searched.isEmpty())
        return std::nullopt;
    return SearchQuery::prefixTerms(searched.words);
}

QList<Screenshot> Store::searchScreenshots(const QString &query, int limit) const
{
    return search(query, limit, nullptr);
}

QList<Screenshot> Store::searchScreenshots(const QString &query, int limit, ReadInterrupt &interrupt) const
{
    return search(query, limit, &interrupt);
}

QList<Screenshot> Store::search(const QString &text, int limit, ReadInterrupt *interrupt) const
{
    const SearchQuery query(text);
    if (query.isEmpty())
        return {};
    return m_pool->read(interrupt, [&](db::Connection &c) {
        if (query.distinct.size() >= wordsForFewMatches) {
            if (std::optional<QList<Screenshot>> few = fewMatchesOf(c, query))
                return limit == 0 ? QList<Screenshot>() : *few;
        }
        const bool letter = query.words.size() == 1 && query.words.constFirst().toUcs4().size() == 1;
        return letter ? rankLetter(c, query, limit) : rankWords(c, query, limit);
    });
}

std::optional<QString> Store::recognizedTextFor(qint64 id) const
{
    return m_pool->read([&](db::Connection &c) {
        db::Statement query(c, "SELECT recognizedText FROM screenshot_fts WHERE rowid = ?");
        query.bindAll(id);
        return rows::firstText(query);
    });
}

void Store::replaceRecognizedText(qint64 id, const QString &sensitiveKinds, const QString &recognizedText)
{
    m_pool->write([&](db::Connection &c) {
        db::Statement query(c, "SELECT * FROM screenshot WHERE id = ?");
        query.bindAll(id);
        const QList<Screenshot> rows = rows::fetchAll<Screenshot>(query);
        if (rows.isEmpty())
            return;
        db::Statement update(c, "UPDATE screenshot SET sensitiveKinds = ? WHERE id = ?");
        update.bindAll(sensitiveKinds, id);
        update.run();
        const Screenshot &row = rows.constFirst();
        searchindex::upsert(c, id, searchindex::nameWithoutExtension(row.currentName), recognizedText, row.tags);
    });
}

int Store::purgeFlaggedText()
{
    return m_pool->write([&](db::Connection &c) {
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
