// Full-text search operations of Store.
#include "Store/Store.h"

#include "Store/Database.h"
#include "Store/RecordRows.h"
#include "Store/SearchIndex.h"
#include "Store/SearchRank.h"

#include <QStringList>
#include <QThread>

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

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

// The parameters every search statement shares: ?1 the match expression,
// ?2 and ?3 the statuses left out, ?4 the limit, ?5 and ?6 the first and last
// row id of the part of the table it ranks. Each statement gives its score
// as its last column, so that parts ranked apart merge in the same order.
constexpr int firstFree = 7;

// The ranked search as one statement. bm25 reads every match of each phrase
// once more to count them, unless the statement tells it that the phrase is
// in half the rows or more (its count then no longer changes its score): the
// rows that have the word itself, exactly, are counted for that, which costs
// far less than a prefix's second reading. Its arguments: ?7 the word order
// or NULL, from ?8 on one per phrase: its exact word, counted in the
// statement, or with `counted` the rows the word is known to be in at least.
QByteArray rankedSearch(qsizetype phrases, bool counted)
{
    QByteArray sql = "SELECT screenshot.*, screenshot_bm25(screenshot_fts, 10.0, 1.0, 4.0, ?7";
    for (qsizetype phrase = 0; phrase < phrases; ++phrase) {
        const QByteArray argument = '?' + QByteArray::number(8 + phrase);
        sql += counted
                   ? ", " + argument
                   : ", (SELECT count(*) FROM screenshot_fts WHERE screenshot_fts MATCH " + argument + ')';
    }
    return sql + ") AS score FROM screenshot\n"
                 "JOIN screenshot_fts ON screenshot_fts.rowid = screenshot.id\n"
                 "WHERE screenshot_fts MATCH ?1 AND screenshot_fts.rowid BETWEEN ?5 AND ?6\n"
                 "  AND screenshot.status NOT IN (?2, ?3)\n"
                 "ORDER BY score, screenshot.createdAt DESC\nLIMIT ?4";
}

// The rows an exact word is in, up to ?2: a count that stops at half the
// rows tells as well as the whole one whether the word is in half or more.
const char *const wordRows = "SELECT count(*) FROM\n"
                             "(SELECT 1 FROM screenshot_fts WHERE screenshot_fts MATCH ?1 LIMIT ?2)";

// A prefix is matched by merging the lists of every word it starts, over the
// whole index, in each part of a search: for a word in half the rows or more
// that merge is most of the search. Written out as the words it starts, one
// phrase each, the word is read only within each part's rows; its score is
// the same, the counts of its phrases summed. Past this many words the merge
// costs less.
constexpr int mostWordsWrittenOut = 64;
const char *const indexWords =
    "CREATE VIRTUAL TABLE IF NOT EXISTS temp.screenshot_words USING fts5vocab(main, screenshot_fts, row)";
// The words the index holds that ?1 starts, past ?1 itself, in order: a word
// holds no control character and no noncharacter, so U+0001 and U+10FFFF
// bound them.
const char *const longerWords = "SELECT term FROM temp.screenshot_words\n"
                                "WHERE term >= ?1 || char(1) AND term <= ?1 || char(1114111) LIMIT ?2";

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
    rows.bindAll(quotedTerm(word), half);
    const qint64 found = rows.step() ? rows.int64(0) : 0;
    const std::optional<QString> token = plainToken(word);
    if (found < half || !token)
        return {found, std::nullopt};
    c.execute(indexWords);
    db::Statement longer(c, longerWords);
    longer.bindAll(*token, mostWordsWrittenOut + 1);
    QStringList run{*token};
    while (longer.step())
        run.append(longer.text(0));
    if (run.size() > 1 + mostWordsWrittenOut)
        return {found, std::nullopt};
    return {found, std::move(run)};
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

Phrases phrasesOf(const QStringList &words, const std::vector<qsizetype> &order, const CountedWords &counted)
{
    Phrases phrases;
    QStringList terms;
    std::vector<QString> runs;
    bool writtenOut = false;
    for (qsizetype word = 0; word < words.size(); ++word) {
        const std::optional<QStringList> written =
            counted.writtenOut.empty() ? std::nullopt : counted.writtenOut[std::size_t(word)];
        QStringList run;
        if (written) {
            for (const QString &exact : *written)
                run.append(quotedTerm(exact));
            writtenOut = true;
        } else {
            run.append(quotedPrefixTerm(words.at(word)));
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
    if (writtenOut || qsizetype(order.size()) > words.size()) {
        QStringList inOrder;
        for (const qsizetype word : order)
            inOrder.append(runs[std::size_t(word)]);
        phrases.order = inOrder.join(u' ');
    }
    return phrases;
}

// One letter, the broadest query, starts no word exactly; the rows its
// words are in are counted while they are read and found nearly always to be
// half the rows or more, so that is presumed (?8, more rows than any table
// has) and then checked (?7, the tally of the rows read).
// When they were fewer, the statement after it ranks them with their count
// (?7), now known, instead of reading them all again to count them.
const char *const rankedBroadPresumed =
    "SELECT screenshot.*, screenshot_bm25(screenshot_fts, 10.0, 1.0, 4.0, NULL, ?8) AS score\n"
    "FROM screenshot JOIN screenshot_fts ON screenshot_fts.rowid = screenshot.id\n"
    "WHERE screenshot_fts MATCH ?1 AND screenshot_fts.rowid BETWEEN ?5 AND ?6\n"
    "  AND screenshot_tally(screenshot_fts, ?7) AND screenshot.status NOT IN (?2, ?3)\n"
    "ORDER BY score, screenshot.createdAt DESC\n"
    "LIMIT ?4";
const char *const rankedBroadCounted =
    "SELECT screenshot.*, screenshot_bm25_score(screenshot_bm25_saturation(screenshot_fts, 10.0, 1.0, 4.0),\n"
    "                                           ?7, screenshot_rowcount(screenshot_fts)) AS score\n"
    "FROM screenshot JOIN screenshot_fts ON screenshot_fts.rowid = screenshot.id\n"
    "WHERE screenshot_fts MATCH ?1 AND screenshot_fts.rowid BETWEEN ?5 AND ?6\n"
    "  AND screenshot.status NOT IN (?2, ?3)\n"
    "ORDER BY score, screenshot.createdAt DESC\n"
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

// Part `part` of `parts` of the ids from `first` to `last`; the first and the
// last part are open at their ends, so rows added meanwhile are not missed.
std::pair<qint64, qint64> partIds(qint64 first, qint64 last, int part, int parts)
{
    const qint64 span = last - first + 1;
    const qint64 from = part == 0 ? std::numeric_limits<qint64>::min() : first + span * part / parts;
    const qint64 to =
        part == parts - 1 ? std::numeric_limits<qint64>::max() : first + span * (part + 1) / parts - 1;
    return {from, to};
}

// The full-text index's statistics as one snapshot sees them: the row count
// and token totals bm25 weighs by, and the index's structure, which changes
// with every write. Parts whose snapshots agree on it scored alike.
QByteArray indexState(db::Connection &c)
{
    db::Statement query(c, "SELECT block FROM screenshot_fts_data WHERE id IN (1, 10) ORDER BY id");
    QByteArray state;
    while (query.step())
        state += query.blob(0) + '\0';
    return state;
}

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
    std::vector<qsizetype> order;
    for (const QString &word : words) {
        qsizetype phrase = distinct.indexOf(word);
        if (phrase < 0) {
            phrase = distinct.size();
            distinct.append(word);
        }
        order.push_back(phrase);
    }
    const bool broad = words.size() == 1 && words.constFirst().toUcs4().size() == 1;
    const QString match = joinedTerms(distinct);
    const auto bindCommon = [&](db::Statement &statement) {
        statement.bindAll(match, toString(ScreenshotStatus::missing), toString(ScreenshotStatus::skipped),
                          limit);
    };

    struct Span {
        qint64 first = 0;
        qint64 last = -1;
    };
    const Span span = m_pool->read(interrupt, [&](db::Connection &c) {
        Span span;
        // Apart: one min() or max() alone is a single look-up, both together a scan.
        db::Statement ids(c, "SELECT (SELECT min(id) FROM screenshot), (SELECT max(id) FROM screenshot)");
        if (ids.step() && !ids.isNull(0)) {
            span.first = ids.int64(0);
            span.last = ids.int64(1);
        }
        return span;
    });
    if (span.last < span.first)
        return {};
    const int parts = m_searchParts > 0 ? m_searchParts.load() : partsFor(span.last - span.first + 1);

    if (distinct.size() >= wordsForFewMatches) {
        if (std::optional<QList<Screenshot>> few = fewMatchesOf(distinct, parts, interrupt))
            return limit == 0 ? QList<Screenshot>() : *few;
    }

    // Ranks the table in parts with `sql`, `bind` adding what the statement
    // needs past the shared parameters. Empty when the parts' snapshots
    // disagreed on the index, to be tried again.
    const auto rankInParts = [&](int parts, const char *sql, const auto &bind,
                                 const QByteArray &sameState) -> std::optional<std::vector<RankedPart>> {
        std::vector<RankedPart> ranked(std::size_t(std::max(parts, 1)));
        const int ran = m_pool->readInParts(parts, interrupt, [&](db::Connection &c, int part, int count) {
            RankedPart &out = ranked[std::size_t(part)];
            db::Statement statement(c, sql);
            bindCommon(statement);
            const auto [from, to] = partIds(span.first, span.last, part, count);
            statement.bind(5, from);
            statement.bind(6, to);
            bind(statement, out);
            out.rows = rows::fetchAll<Screenshot>(statement, statement.columnCount() - 1, out.scores);
            if (parts > 1 || !sameState.isNull())
                out.indexState = indexState(c);
        });
        ranked.resize(std::size_t(ran));
        for (const RankedPart &part : ranked)
            if (part.indexState != (sameState.isNull() ? ranked.front().indexState : sameState))
                return std::nullopt;
        return ranked;
    };

    // In parts, each part's statement counted every word again, one after
    // another, before its first row: the words are counted once, shared out
    // among the readers, for the parts to be given the counts. The counts hold
    // for the snapshot they were taken in, which the parts must see too. Empty
    // when the readers' snapshots disagreed on the index, to be tried again.
    const auto countWords = [&](int parts) -> std::optional<CountedWords> {
        CountedWords counted;
        counted.rows.resize(std::size_t(distinct.size()));
        counted.writtenOut.resize(std::size_t(distinct.size()));
        // Half of any number of rows the ids leave room for, or more.
        const qint64 half = (span.last - span.first + 2) / 2;
        std::vector<QByteArray> states(static_cast<std::size_t>(parts));
        const int ran = m_pool->readInParts(
            int(std::min<qsizetype>(parts, distinct.size())), interrupt,
            [&](db::Connection &c, int part, int count) {
                for (qsizetype word = part; word < distinct.size(); word += count)
                    std::tie(counted.rows[std::size_t(word)], counted.writtenOut[std::size_t(word)]) =
                        countWord(c, distinct.at(word), half);
                states[std::size_t(part)] = indexState(c);
            });
        if (std::any_of(states.begin(), states.begin() + ran,
                        [&](const QByteArray &state) { return state != states.front(); }))
            return std::nullopt;
        counted.indexState = states.front();
        return counted;
    };

    // A write between the parts' snapshots is rare; after two such, one part.
    constexpr int attempts = 3;
    for (int attempt = 1;; ++attempt) {
        const int tryParts = attempt < attempts ? parts : 1;
        if (broad) {
            auto presumed = rankInParts(
                tryParts, rankedBroadPresumed,
                [](db::Statement &statement, RankedPart &part) {
                    statement.bindPointer(firstFree, &part.tally, searchrank::Tally::type);
                    statement.bind(firstFree + 1, std::numeric_limits<qint64>::max());
                },
                QByteArray());
            if (!presumed)
                continue;
            searchrank::Tally tally;
            for (const RankedPart &part : *presumed) {
                tally.matches += part.tally.matches;
                tally.rows = std::max(tally.rows, part.tally.rows);
            }
            if (tally.inHalfOrMore())
                return merged(*presumed, limit);
            auto counted = rankInParts(
                int(presumed->size()), rankedBroadCounted,
                [&](db::Statement &statement, RankedPart &) {
                    statement.bind(firstFree, qint64(tally.matches));
                },
                presumed->front().indexState);
            if (!counted)
                continue;
            return merged(*counted, limit);
        }
        CountedWords counted;
        if (tryParts > 1) {
            auto words = countWords(tryParts);
            if (!words)
                continue;
            counted = std::move(*words);
        }
        const Phrases phrases = phrasesOf(distinct, order, counted);
        const QByteArray sql = rankedSearch(qsizetype(phrases.rows.size()), !counted.rows.empty());
        auto ranked = rankInParts(
            tryParts, sql.constData(),
            [&](db::Statement &statement, RankedPart &) {
                statement.bind(1, phrases.expression);
                if (phrases.order.isEmpty())
                    statement.bind(firstFree, nullptr);
                else
                    statement.bind(firstFree, phrases.order);
                for (std::size_t phrase = 0; phrase < phrases.rows.size(); ++phrase) {
                    const int argument = int(firstFree + 1 + phrase);
                    if (counted.rows.empty())
                        statement.bind(argument, quotedTerm(distinct.at(qsizetype(phrase))));
                    else
                        statement.bind(argument, phrases.rows[phrase]);
                }
            },
            counted.indexState);
        if (ranked)
            return merged(*ranked, limit);
    }
}

std::optional<QList<Screenshot>> Store::fewMatchesOf(const QStringList &words, int parts,
                                                     ReadInterrupt *interrupt) const
{
    // Most of a paste's cost is merging what each short word starts, one word
    // after another: the words are dealt out, shortest first, to parts that
    // each find the rows with all of theirs, and the rows all parts found
    // match every word. Each part gets some short words and some rare long
    // ones, which keep its rows few.
    QStringList byLength = words;
    std::stable_sort(byLength.begin(), byLength.end(),
                     [](const QString &a, const QString &b) { return a.size() < b.size(); });
    std::vector<std::vector<qint64>> found(std::size_t(std::max(parts, 1)));
    std::optional<QList<Screenshot>> alone;
    const int ran = m_pool->readInParts(parts, interrupt, [&](db::Connection &c, int part, int count) {
        if (count == 1) {
            db::Statement probe(c, fewMatches);
            probe.bindAll(joinedTerms(words), toString(ScreenshotStatus::missing),
                          toString(ScreenshotStatus::skipped));
            if (QList<Screenshot> few = rows::fetchAll<Screenshot>(probe); few.size() < 2)
                alone = std::move(few);
            return;
        }
        QStringList group;
        for (qsizetype word = part; word < byLength.size(); word += count)
            group.append(byLength.at(word));
        db::Statement query(c,
                            "SELECT rowid FROM screenshot_fts WHERE screenshot_fts MATCH ? ORDER BY rowid");
        query.bindAll(joinedTerms(group));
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
    return m_pool->read(interrupt, [&](db::Connection &c) -> std::optional<QList<Screenshot>> {
        QList<Screenshot> visible;
        for (const qint64 id : matching) {
            db::Statement row(c, "SELECT * FROM screenshot WHERE id = ?1 AND status NOT IN (?2, ?3)");
            row.bindAll(id, toString(ScreenshotStatus::missing), toString(ScreenshotStatus::skipped));
            if (std::optional<Screenshot> screenshot = rows::fetchOne<Screenshot>(row))
                visible.append(std::move(*screenshot));
            if (visible.size() >= 2)
                return std::nullopt;
        }
        return visible;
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
