// Full-text search operations of Store.
#include "Store/Store.h"

#include "Store/Database.h"
#include "Store/Fts5Private.h"
#include "Store/RecordRows.h"
#include "Store/SearchIndex.h"
#include "Store/SearchQuery.h"
#include "Store/SearchRank.h"

#include <QStringList>
#include <QThread>

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace store {

namespace {

// --- The statements ---

// What every ranked statement reads: the screenshots whose index row
// matches :match, and of those the visible ones.
const std::string matched = "FROM screenshot JOIN screenshot_fts ON screenshot_fts.rowid = screenshot.id\n"
                            "WHERE screenshot_fts MATCH :match";
const std::string visible = "screenshot.status NOT IN (:missing, :skipped)";
// A part of the table by row id, from :first to :last.
const std::string inPart = "screenshot_fts.rowid BETWEEN :first AND :last";
// Every ranked statement gives its score as its last column, so that parts
// ranked apart merge in the same order.
const std::string rankOrder = "ORDER BY score, screenshot.createdAt DESC\nLIMIT :limit";

void bindVisible(db::Statement &statement)
{
    statement.bind(":missing", toString(ScreenshotStatus::missing));
    statement.bind(":skipped", toString(ScreenshotStatus::skipped));
}

// The ranked search as one statement. bm25 reads every match of each phrase
// once more to count them, unless the statement tells it that the phrase is
// in half the rows or more (its count then no longer changes its score): the
// rows that have the word itself, exactly, are counted for that, which costs
// far less than a prefix's second reading. Its parameters past the shared
// ones: :order the word order or NULL, and one per phrase, :phrase0 on: its
// exact word, counted in the statement, or with `counted` the rows the word
// is known to be in at least.
std::string rankedSearch(qsizetype phrases, bool counted)
{
    std::string sql = "SELECT screenshot.*, screenshot_bm25(screenshot_fts, 10.0, 1.0, 4.0, :order";
    for (qsizetype phrase = 0; phrase < phrases; ++phrase) {
        const std::string parameter = ":phrase" + std::to_string(phrase);
        sql += counted ? ", " + parameter
                       : ", (SELECT count(*) FROM screenshot_fts WHERE screenshot_fts MATCH " + parameter + ')';
    }
    return sql + ") AS score\n" + matched + " AND " + inPart + "\n  AND " + visible + '\n' + rankOrder;
}

// One letter, the broadest query, starts no word exactly; the rows its
// words are in are counted while they are read and found nearly always to be
// half the rows or more, so that is presumed (:inEveryRow, more rows than any
// table has) and then checked (:tally, the tally of the rows read).
// When they were fewer, the statement after it ranks them with their count
// (:matches), now known, instead of reading them all again to count them.
const std::string rankedLetterPresumed =
    "SELECT screenshot.*, screenshot_bm25(screenshot_fts, 10.0, 1.0, 4.0, NULL, :inEveryRow) AS score\n" +
    matched + " AND " + inPart + "\n  AND screenshot_tally(screenshot_fts, :tally) AND " + visible + '\n' +
    rankOrder;
const std::string rankedLetterCounted =
    "SELECT screenshot.*, screenshot_bm25_score(screenshot_bm25_saturation(screenshot_fts, 10.0, 1.0, 4.0),\n"
    "                                           :matches, screenshot_rowcount(screenshot_fts)) AS score\n" +
    matched + " AND " + inPart + "\n  AND " + visible + '\n' + rankOrder;

// The rows an exact word is in, up to :most: a count that stops at half the
// rows tells as well as the whole one whether the word is in half or more.
const char *const wordRows = "SELECT count(*) FROM\n"
                             "(SELECT 1 FROM screenshot_fts WHERE screenshot_fts MATCH :word LIMIT :most)";

// A prefix is matched by merging the lists of every word it starts, over the
// whole index, in each part of a search: for a word in half the rows or more
// that merge is most of the search. Written out as the words it starts, one
// phrase each, the word is read only within each part's rows; its score is
// the same, the counts of its phrases summed. Past this many words the merge
// costs less.
constexpr int mostWordsWrittenOut = 64;
const char *const indexWords =
    "CREATE VIRTUAL TABLE IF NOT EXISTS temp.screenshot_words USING fts5vocab(main, screenshot_fts, row)";
// The words the index holds that :word starts, past :word itself, in order:
// a word holds no control character and no noncharacter, so U+0001 and
// U+10FFFF bound them.
const char *const longerWords = "SELECT term FROM temp.screenshot_words\n"
                                "WHERE term >= :word || char(1) AND term <= :word || char(1114111) LIMIT :most";

// A query of many words, a paste, seldom matches more than one visible
// screenshot, and one or none needs no ranking: their few matches are looked
// for first, which spares bm25's second reading of each rarer phrase when
// there are no more. A typed query of a few words is ranked at once: looking
// first would read its prefixes twice.
constexpr qsizetype wordsForFewMatches = 8;
const std::string fewMatches = "SELECT screenshot.* " + matched + " AND " + visible + "\nLIMIT 2";
const char *const matchingIds =
    "SELECT rowid FROM screenshot_fts WHERE screenshot_fts MATCH :match ORDER BY rowid";
const std::string visibleById = "SELECT * FROM screenshot WHERE id = :id AND " + visible;
// Apart: one min() or max() alone is a single look-up, both together a scan.
const char *const idSpan = "SELECT (SELECT min(id) FROM screenshot), (SELECT max(id) FROM screenshot)";

// --- Reading in parts ---

// A broad search over a large library spends its time ranking rows one by
// one; the table is split by row id into parts ranked at once on as many
// readers, one per processor, up to four.
constexpr qint64 rowsPerPart = 20'000;
constexpr int mostParts = 4;

int partsFor(qint64 rows)
{
    const int processors = std::max(1, QThread::idealThreadCount());
    return int(std::clamp<qint64>(rows / rowsPerPart, 1, std::min(mostParts, processors)));
}

// The ids the table's rows lie between.
struct IdSpan {
    qint64 first = 0;
    qint64 last = -1;

    bool isEmpty() const { return last < first; }
    qint64 size() const { return last - first + 1; }
    // Part `part` of `parts`; the first and the last part are open at their
    // ends, so rows added meanwhile are not missed.
    std::pair<qint64, qint64> part(int part, int parts) const
    {
        const qint64 from = part == 0 ? std::numeric_limits<qint64>::min() : first + size() * part / parts;
        const qint64 to =
            part == parts - 1 ? std::numeric_limits<qint64>::max() : first + size() * (part + 1) / parts - 1;
        return {from, to};
    }
};

// One search as it runs: what it looks for, where, and how much it lists.
struct Search {
    db::Database &database;
    const SearchQuery &query;
    int limit;
    ReadInterrupt *interrupt;
    IdSpan span;
};

// One part's rows in rank order, with their scores.
struct RankedPart {
    QList<Screenshot> rows;
    std::vector<double> scores;
    QByteArray indexState;
    searchrank::Tally tally;
};

// The parts' rows in the order one statement over the whole table gives:
// by score, then newest first. Equal rows keep the order of their parts.
QList<Screenshot> merged(std::vector<RankedPart> &parts, int limit)
{
    QList<Screenshot> rows;
    std::vector<qsizetype> next(parts.size(), 0);
    while (limit < 0 || rows.size() < limit) {
        std::size_t best = parts.size();
        for (std::size_t part = 0; part < parts.size(); ++part) {
            const qsizetype at = next[part];
            if (at >= parts[part].rows.size())
                continue;
            if (best == parts.size())
                best = part;
            else {
                const double score = parts[part].scores[std::size_t(at)];
                const double bestScore = parts[best].scores[std::size_t(next[best])];
                if (score < bestScore || (score == bestScore && parts[part].rows[at].createdAt >
                                                                    parts[best].rows[next[best]].createdAt))
                    best = part;
            }
        }
        if (best == parts.size())
            break;
        rows.append(std::move(parts[best].rows[next[best]++]));
    }
    return rows;
}

// Ranks the table in `parts` parts with `sql`, `bind` adding what the
// statement needs past the shared parameters. None when the parts' snapshots
// disagreed on the index (or with `sameState`), to be tried again.
template <typename Bind>
std::optional<std::vector<RankedPart>> rankInParts(const Search &search, int parts, const std::string &sql,
                                                   const Bind &bind, const QByteArray &sameState)
{
    std::vector<RankedPart> ranked(std::size_t(std::max(parts, 1)));
    const int ran =
        search.database.readInParts(parts, search.interrupt, [&](db::Connection &c, int part, int count) {
            RankedPart &out = ranked[std::size_t(part)];
            db::Statement statement(c, sql);
            statement.bind(":match", search.query.match);
            bindVisible(statement);
            statement.bind(":limit", search.limit);
            const auto [from, to] = search.span.part(part, count);
            statement.bind(":first", from);
            statement.bind(":last", to);
            bind(statement, out);
            out.rows = rows::fetchAll<Screenshot>(statement, statement.columnCount() - 1, out.scores);
            if (parts > 1 || !sameState.isNull())
                out.indexState = fts5private::indexState(c);
        });
    ranked.resize(std::size_t(ran));
    for (const RankedPart &part : ranked)
        if (part.indexState != (sameState.isNull() ? ranked.front().indexState : sameState))
            return std::nullopt;
    return ranked;
}

// --- Counting words ---

// The word as the tokenizer indexes it, when that is known without asking
// it: a word of ASCII letters and digits, lower-cased.
std::optional<QString> plainToken(const QString &word)
{
    for (const QChar c : word)
        if (c.unicode() > 0x7f || !c.isLetterOrNumber())
            return std::nullopt;
    return word.toLower();
}

// The words of a query counted before it is ranked: the rows each is in, up
// to half the rows, and, for a word to be written out, the words it is
// written out as (itself as indexed first, then those it starts).
struct CountedWords {
    std::vector<qint64> rows;
    std::vector<std::optional<QStringList>> writtenOut;
    QByteArray indexState;
};

// The rows `word` is in, up to `half`, and what it is written out as, if it
// is to be.
std::pair<qint64, std::optional<QStringList>> countWord(db::Connection &c, const QString &word, qint64 half)
{
    db::Statement rows(c, wordRows);
    rows.bind(":word", SearchQuery::quoted(word));
    rows.bind(":most", half);
    const qint64 found = rows.step() ? rows.int64(0) : 0;
    const std::optional<QString> token = plainToken(word);
    if (found < half || !token)
        return {found, std::nullopt};
    c.execute(indexWords);
    db::Statement longer(c, longerWords);
    longer.bind(":word", *token);
    longer.bind(":most", mostWordsWrittenOut + 1);
    QStringList run{*token};
    while (longer.step())
        run.append(longer.text(0));
    if (run.size() > 1 + mostWordsWrittenOut)
        return {found, std::nullopt};
    return {found, std::move(run)};
}

// In parts, each part's statement counted every word again, one after
// another, before its first row: the words are counted once, shared out
// among the readers, for the parts to be given the counts. The counts hold
// for the snapshot they were taken in, which the parts must see too. None
// when the readers' snapshots disagreed on the index, to be tried again.
std::optional<CountedWords> countWords(const Search &search, int parts)
{
    const QStringList &distinct = search.query.distinct;
    CountedWords counted;
    counted.rows.resize(std::size_t(distinct.size()));
    counted.writtenOut.resize(std::size_t(distinct.size()));
    // Half of any number of rows the ids leave room for, or more.
    const qint64 half = (search.span.size() + 1) / 2;
    std::vector<QByteArray> states(static_cast<std::size_t>(parts));
    const int ran = search.database.readInParts(
        int(std::min<qsizetype>(parts, distinct.size())), search.interrupt,
        [&](db::Connection &c, int part, int count) {
            for (qsizetype word = part; word < distinct.size(); word += count)
                std::tie(counted.rows[std::size_t(word)], counted.writtenOut[std::size_t(word)]) =
                    countWord(c, distinct.at(word), half);
            states[std::size_t(part)] = fts5private::indexState(c);
        });
    if (std::any_of(states.begin(), states.begin() + ran,
                    [&](const QByteArray &state) { return state != states.front(); }))
        return std::nullopt;
    counted.indexState = states.front();
    return counted;
}

// What the ranked statement is given: its match expression, the word order
// its score takes (each word as its phrase, or run of phrases: "0-2 3 0-2";
// empty when each phrase counts once), and each phrase's word's rows as
// counted. A word is one prefix phrase, or, written out, a run of exact ones:
// the word itself and the words it starts.
struct Phrases {
    QString expression;
    QString order;
    std::vector<qint64> rows;
};

Phrases phrasesOf(const SearchQuery &query, const CountedWords &counted)
{
    Phrases phrases;
    QStringList terms;
    std::vector<QString> runs;
    bool writtenOut = false;
    for (qsizetype word = 0; word < query.distinct.size(); ++word) {
        const std::optional<QStringList> written =
            counted.writtenOut.empty() ? std::nullopt : counted.writtenOut[std::size_t(word)];
        QStringList run;
        if (written) {
            for (const QString &exact : *written)
                run.append(SearchQuery::quoted(exact));
            writtenOut = true;
        } else {
            run.append(SearchQuery::prefixTerm(query.distinct.at(word)));
        }
        const auto first = qsizetype(phrases.rows.size());
        runs.push_back(run.size() == 1
                           ? QString::number(first)
                           : QString::number(first) + u'-' + QString::number(first + run.size() - 1));
        terms.append(run.size() == 1 ? run.constFirst() : u'(' + run.join(QStringLiteral(" OR ")) + u')');
        phrases.rows.insert(phrases.rows.end(), std::size_t(run.size()),
                            counted.rows.empty() ? 0 : counted.rows[std::size_t(word)]);
    }
    phrases.expression = terms.join(writtenOut ? QStringLiteral(" AND ") : QStringLiteral(" "));
    if (writtenOut || qsizetype(query.order.size()) > query.distinct.size()) {
        QStringList inOrder;
        for (const qsizetype word : query.order)
            inOrder.append(runs[std::size_t(word)]);
        phrases.order = inOrder.join(u' ');
    }
    return phrases;
}

// --- The ways of searching ---

// A query of one letter. None when a write came between the parts.
std::optional<QList<Screenshot>> rankLetter(const Search &search, int parts)
{
    auto presumed = rankInParts(
        search, parts, rankedLetterPresumed,
        [](db::Statement &statement, RankedPart &part) {
            statement.bindPointer(":tally", &part.tally, searchrank::Tally::type);
            statement.bind(":inEveryRow", std::numeric_limits<qint64>::max());
        },
        QByteArray());
    if (!presumed)
        return std::nullopt;
    searchrank::Tally tally;
    for (const RankedPart &part : *presumed) {
        tally.matches += part.tally.matches;
        tally.rows = std::max(tally.rows, part.tally.rows);
    }
    if (tally.inHalfOrMore())
        return merged(*presumed, search.limit);
    auto counted = rankInParts(
        search, int(presumed->size()), rankedLetterCounted,
        [&](db::Statement &statement, RankedPart &) { statement.bind(":matches", qint64(tally.matches)); },
        presumed->front().indexState);
    if (!counted)
        return std::nullopt;
    return merged(*counted, search.limit);
}

// A query of words, each ranked with its count: counted by the statement on
// one reader, or beforehand, shared out, for a read in parts. None when a
// write came between the parts.
std::optional<QList<Screenshot>> rankWords(const Search &search, int parts)
{
    CountedWords counted;
    if (parts > 1) {
        std::optional<CountedWords> words = countWords(search, parts);
        if (!words)
            return std::nullopt;
        counted = std::move(*words);
    }
    const Phrases phrases = phrasesOf(search.query, counted);
    auto ranked = rankInParts(
        search, parts, rankedSearch(qsizetype(phrases.rows.size()), !counted.rows.empty()),
        [&](db::Statement &statement, RankedPart &) {
            statement.bind(":match", phrases.expression);
            if (phrases.order.isEmpty())
                statement.bind(":order", nullptr);
            else
                statement.bind(":order", phrases.order);
            for (std::size_t phrase = 0; phrase < phrases.rows.size(); ++phrase) {
                const std::string parameter = ":phrase" + std::to_string(phrase);
                if (counted.rows.empty())
                    statement.bind(parameter.c_str(), SearchQuery::quoted(search.query.distinct.at(qsizetype(phrase))));
                else
                    statement.bind(parameter.c_str(), phrases.rows[phrase]);
            }
        },
        counted.indexState);
    if (!ranked)
        return std::nullopt;
    return merged(*ranked, search.limit);
}

// The visible screenshots matching every word of a long query when there are
// fewer than two; none when there are more.
std::optional<QList<Screenshot>> fewMatchesOf(const Search &search, int parts)
{
    // Most of a paste's cost is merging what each short word starts, one word
    // after another: the words are dealt out, shortest first, to parts that
    // each find the rows with all of theirs, and the rows all parts found
    // match every word. Each part gets some short words and some rare long
    // ones, which keep its rows few.
    QStringList byLength = search.query.distinct;
    std::stable_sort(byLength.begin(), byLength.end(),
                     [](const QString &a, const QString &b) { return a.size() < b.size(); });
    std::vector<std::vector<qint64>> found(std::size_t(std::max(parts, 1)));
    std::optional<QList<Screenshot>> alone;
    const int ran =
        search.database.readInParts(parts, search.interrupt, [&](db::Connection &c, int part, int count) {
            if (count == 1) {
                db::Statement probe(c, fewMatches);
                probe.bind(":match", search.query.match);
                bindVisible(probe);
                if (QList<Screenshot> few = rows::fetchAll<Screenshot>(probe); few.size() < 2)
                    alone = std::move(few);
                return;
            }
            QStringList group;
            for (qsizetype word = part; word < byLength.size(); word += count)
                group.append(byLength.at(word));
            db::Statement query(c, matchingIds);
            query.bind(":match", SearchQuery::prefixTerms(group));
            std::vector<qint64> &ids = found[std::size_t(part)];
            while (query.step())
                ids.push_back(query.int64(0));
        });
    if (ran == 1)
        return alone;
    std::vector<qint64> matching = std::move(found.front());
    for (int part = 1; part < ran && !matching.empty(); ++part) {
        std::vector<qint64> both;
        std::set_intersection(matching.begin(), matching.end(), found[std::size_t(part)].begin(),
                              found[std::size_t(part)].end(), std::back_inserter(both));
        matching = std::move(both);
    }
    return search.database.read(search.interrupt, [&](db::Connection &c) -> std::optional<QList<Screenshot>> {
        QList<Screenshot> listed;
        for (const qint64 id : matching) {
            db::Statement row(c, visibleById);
            row.bind(":id", id);
            bindVisible(row);
            if (std::optional<Screenshot> screenshot = rows::fetchOne<Screenshot>(row))
                listed.append(std::move(*screenshot));
            if (listed.size() >= 2)
                return std::nullopt;
        }
        return listed;
    });
}

IdSpan idSpanOf(db::Database &database, ReadInterrupt *interrupt)
{
    return database.read(interrupt, [&](db::Connection &c) {
        IdSpan span;
        db::Statement ids(c, idSpan);
        if (ids.step() && !ids.isNull(0)) {
            span.first = ids.int64(0);
            span.last = ids.int64(1);
        }
        return span;
    });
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
    const Search search{*m_pool, query, limit, interrupt, idSpanOf(*m_pool, interrupt)};
    if (search.span.isEmpty())
        return {};
    const int parts = m_searchParts > 0 ? m_searchParts.load() : partsFor(search.span.size());
    if (query.distinct.size() >= wordsForFewMatches) {
        if (std::optional<QList<Screenshot>> few = fewMatchesOf(search, parts))
            return limit == 0 ? QList<Screenshot>() : *few;
    }
    const bool letter = query.words.size() == 1 && query.words.constFirst().toUcs4().size() == 1;
    // A write between the parts' snapshots is rare; after two such, one part.
    constexpr int attempts = 3;
    for (int attempt = 1;; ++attempt) {
        const int tryParts = attempt < attempts ? parts : 1;
        if (std::optional<QList<Screenshot>> found =
                letter ? rankLetter(search, tryParts) : rankWords(search, tryParts))
            return *found;
    }
}

std::optional<QString> Store::recognizedTextFor(qint64 id) const
{
    return m_pool->read([&](db::Connection &c) {
        db::Statement query(c, "SELECT recognizedText FROM screenshot_fts WHERE rowid = ?");
        query.bindAll(id);
        return rows::firstText(query);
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
