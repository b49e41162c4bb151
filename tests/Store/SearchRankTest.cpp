#include "Store/SearchRank.h"
#include "StoreTestSupport.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <map>
#include <random>

using namespace storetest;
using namespace Qt::Literals::StringLiterals;

namespace {

// A library of a few hundred indexed screenshots with texts of every length
// drawn from a small vocabulary, so that broad and narrow queries both occur,
// with runs of deleted rows (gaps in the index's row sizes) and hidden rows.
class SearchRank : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        ASSERT_EQ(sqlite3_open(QFile::encodeName(library.file()).constData(), &db), SQLITE_OK);
        ASSERT_EQ(store::searchrank::registerOn(db), SQLITE_OK);
        const char *words[] = {"alpha", "alps",    "beta",  "bet",  "gamma",      "invoice", "invoices",
                               "in",    "receipt", "total", "café", "snake_case", "v1.2",    "zulu"};
        std::mt19937 random(7);
        auto text = [&](int most) {
            QStringList out;
            for (int n = std::uniform_int_distribution<int>(0, most)(random); n > 0; --n)
                out.append(
                    QString::fromUtf8(words[std::uniform_int_distribution<std::size_t>(0, 13)(random)]));
            return out.join(u' ');
        };
        exec("BEGIN");
        for (int id = 1; id <= 600; ++id) {
            const char *status = id % 23 == 0 ? "missing" : id % 29 == 0 ? "skipped" : "named";
            bindRun(
                "INSERT INTO screenshot (id, path, originalName, currentName, createdAt, status, contentHash)"
                " VALUES (?1, '/p/' || ?1, 'a.png', 'a.png', strftime('%Y-%m-%d %H:%M:%f', '2026-01-01',"
                " '+' || ((?1 * 7919) % 600) || ' minutes'), ?2, 'h')",
                id, QString::fromLatin1(status));
            bindRun("INSERT INTO screenshot_fts (rowid, name, recognizedText, tags) VALUES (?1, ?2, ?3, ?4)",
                    id, text(4), text(40), text(3));
        }
        // One visible and one hidden screenshot hold a word no other has.
        bindRun("INSERT INTO screenshot_fts (rowid, name, recognizedText, tags) VALUES (?1, ?2, ?3, ?4)", 601,
                u"quokka"_s, u"alpha beta in gamma total receipt zulu"_s, u""_s);
        bindRun("INSERT INTO screenshot (id, path, originalName, currentName, createdAt, status, contentHash)"
                " VALUES (?1, '/p/' || ?1, 'a.png', 'a.png', '2026-01-01 00:00:00.000', ?2, 'h')",
                601, u"named"_s);
        bindRun("INSERT INTO screenshot_fts (rowid, name, recognizedText, tags) VALUES (?1, ?2, ?3, ?4)", 602,
                u"wombat"_s, u"alpha beta in gamma total receipt zulu"_s, u""_s);
        bindRun("INSERT INTO screenshot (id, path, originalName, currentName, createdAt, status, contentHash)"
                " VALUES (?1, '/p/' || ?1, 'a.png', 'a.png', '2026-01-01 00:00:00.000', ?2, 'h')",
                602, u"missing"_s);
        exec("DELETE FROM screenshot_fts WHERE rowid BETWEEN 100 AND 140 OR rowid % 97 = 0");
        exec("DELETE FROM screenshot WHERE id BETWEEN 100 AND 140 OR id % 97 = 0");
        exec("COMMIT");
    }
    void TearDown() override { sqlite3_close(db); }

    void exec(const char *sql)
    {
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    }
    void bindRun(const char *sql, int id, const QString &a, const QString &b = {}, const QString &c = {})
    {
        sqlite3_stmt *s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_bind_int(s, 1, id);
        const QString texts[] = {a, b, c};
        for (int i = 0; i < 3 && i + 2 <= sqlite3_bind_parameter_count(s); ++i)
            sqlite3_bind_text(s, i + 2, texts[i].toUtf8().constData(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE) << sqlite3_errmsg(db);
        sqlite3_finalize(s);
    }

    sqlite3 *db = nullptr;
};

// Queries whose matches range from none to nearly every row, with prefixes,
// several words and words the tokenizer splits.
const char *const queries[] = {"\"alpha\"*",
                               "\"a\"*",
                               "\"in\"*",
                               "\"i\"*",
                               "\"invoice\"*",
                               "\"cafe\"*",
                               "\"snake_case\"*",
                               "\"v1.2\"*",
                               "\"zulu\"*",
                               "\"bet\"* \"in\"*",
                               "\"total\"* \"receipt\"* \"alps\"*",
                               "\"nothing\"*"};

} // namespace

TEST_F(SearchRank, ScoresEqualBm25BitForBit)
{
    // Ascending rowid is the order a match is read in; descending makes the
    // row sizes be looked up rather than walked.
    for (const char *order : {"", " ORDER BY rowid DESC"}) {
        for (const char *query : queries) {
            SCOPED_TRACE(std::string(query) + order);
            sqlite3_stmt *s = nullptr;
            const std::string sql = std::string("SELECT rowid, bm25(screenshot_fts, 10.0, 1.0, 4.0),"
                                                " screenshot_bm25(screenshot_fts, 10.0, 1.0, 4.0),"
                                                " bm25(screenshot_fts), screenshot_bm25(screenshot_fts)"
                                                " FROM screenshot_fts WHERE screenshot_fts MATCH ?") +
                                    order;
            ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
            sqlite3_bind_text(s, 1, query, -1, SQLITE_STATIC);
            int rows = 0;
            int rc;
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
                ++rows;
                for (int column : {1, 3}) {
                    const double builtin = sqlite3_column_double(s, column);
                    const double ours = sqlite3_column_double(s, column + 1);
                    EXPECT_EQ(std::memcmp(&builtin, &ours, sizeof builtin), 0)
                        << "row " << sqlite3_column_int64(s, 0) << ": " << builtin << " vs " << ours;
                }
            }
            EXPECT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(db);
            sqlite3_finalize(s);
            if (std::strcmp(query, "\"nothing\"*") != 0) {
                EXPECT_GT(rows, 0);
            }
        }
    }
}

// Scores by row id of one statement's rows: the id in column 0, the score in 1.
std::map<qint64, double> scoresOf(sqlite3 *db, const std::string &sql, const char *match)
{
    std::map<qint64, double> scores;
    sqlite3_stmt *s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_bind_text(s, 1, match, -1, SQLITE_STATIC);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        scores[sqlite3_column_int64(s, 0)] = sqlite3_column_double(s, 1);
    EXPECT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(db);
    sqlite3_finalize(s);
    return scores;
}

void expectBitForBit(const std::map<qint64, double> &builtin, const std::map<qint64, double> &ours)
{
    ASSERT_EQ(builtin.size(), ours.size());
    ASSERT_FALSE(builtin.empty());
    for (const auto &[rowid, score] : builtin) {
        const double mine = ours.at(rowid);
        EXPECT_EQ(std::memcmp(&score, &mine, sizeof score), 0)
            << "row " << rowid << ": " << score << " vs " << mine;
    }
}

TEST_F(SearchRank, ScoresFromPartsAndFromRepeatedWordsEqualBm25BitForBit)
{
    const std::string builtin = "SELECT rowid, bm25(screenshot_fts, 10.0, 1.0, 4.0) FROM screenshot_fts"
                                " WHERE screenshot_fts MATCH ?";
    // One phrase, its rows counted by the statement instead of by the function.
    for (const char *phrase : {"\"a\"*", "\"i\"*", "\"zulu\"*", "\"v1.2\"*"}) {
        SCOPED_TRACE(phrase);
        expectBitForBit(
            scoresOf(db, builtin, phrase),
            scoresOf(
                db,
                "WITH hit AS MATERIALIZED (SELECT rowid AS id,"
                " screenshot_bm25_saturation(screenshot_fts, 10.0, 1.0, 4.0) AS saturation,"
                " screenshot_rowcount(screenshot_fts) AS rows FROM screenshot_fts WHERE screenshot_fts MATCH "
                "?)"
                " SELECT id, screenshot_bm25_score(saturation, (SELECT count(*) FROM hit), rows) FROM hit",
                phrase));
    }
    // Repeated words searched once, scored in the query's word order.
    const struct {
        const char *given;
        const char *searched;
        const char *order;
    } repeats[] = {
        {"\"in\"* \"alpha\"* \"in\"* \"in\"*", "\"in\"* \"alpha\"*", "0 1 0 0"},
        {"\"bet\"* \"a\"* \"bet\"*", "\"bet\"* \"a\"*", "0 1 0"},
        {"\"a\"* \"a\"*", "\"a\"*", "0 0"},
    };
    for (const auto &r : repeats) {
        SCOPED_TRACE(r.searched);
        expectBitForBit(
            scoresOf(db, builtin, r.given),
            scoresOf(db,
                     std::string("SELECT rowid, screenshot_bm25(screenshot_fts, 10.0, 1.0, 4.0, '") +
                         r.order + "') FROM screenshot_fts WHERE screenshot_fts MATCH ?",
                     r.searched));
    }
    // Each phrase with the rows its exact words are in, as the search gives
    // them: over half the rows for some, under half for others, none for one.
    const struct {
        const char *searched;
        const char *least;
    } bounded[] = {
        {"\"in\"*", "'\"in\"'"},
        {"\"alpha\"* \"in\"* \"zulu\"*", "'\"alpha\"', '\"in\"', '\"zulu\"'"},
        {"\"a\"* \"quokka\"*", "'\"a\"', '\"quokka\"'"},
        {"\"bet\"* \"v1.2\"*", "'\"bet\"', '\"v1.2\"'"},
    };
    for (const auto &b : bounded) {
        SCOPED_TRACE(b.searched);
        std::string counts;
        for (std::string rest = b.least; !rest.empty();) {
            const std::size_t comma = rest.find(", ");
            counts += ", (SELECT count(*) FROM screenshot_fts WHERE screenshot_fts MATCH " +
                      rest.substr(0, comma) + ')';
            rest = comma == std::string::npos ? std::string() : rest.substr(comma + 2);
        }
        expectBitForBit(scoresOf(db, builtin, b.searched),
                        scoresOf(db,
                                 "SELECT rowid, screenshot_bm25(screenshot_fts, 10.0, 1.0, 4.0, NULL" +
                                     counts + ") FROM screenshot_fts WHERE screenshot_fts MATCH ?",
                                 b.searched));
    }
}

// An order naming a phrase the expression lacks, or not numbers apart, is refused.
TEST_F(SearchRank, AWordOrderOutsideTheExpressionIsRefused)
{
    for (const char *order : {"2", "0 2", "0-1", "1-0", "0,1", "x"}) {
        SCOPED_TRACE(order);
        sqlite3_stmt *s = nullptr;
        const std::string sql = std::string("SELECT screenshot_bm25(screenshot_fts, 10.0, 1.0, 4.0, '") +
                                order +
                                "') FROM screenshot_fts WHERE screenshot_fts MATCH '\"bet\" OR \"beta\"'";
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        EXPECT_EQ(sqlite3_step(s), SQLITE_MISUSE);
        sqlite3_finalize(s);
    }
}

TEST_F(SearchRank, SearchListsWhatBm25RanksInItsOrder)
{
    const char *ranked = "SELECT screenshot.id FROM screenshot\n"
                         "JOIN screenshot_fts ON screenshot_fts.rowid = screenshot.id\n"
                         "WHERE screenshot_fts MATCH ? AND screenshot.status NOT IN ('missing', 'skipped')\n"
                         "ORDER BY bm25(screenshot_fts, 10.0, 1.0, 4.0), screenshot.createdAt DESC\n"
                         "LIMIT ?";
    const std::pair<QString, const char *> typed[] = {
        {u"alpha"_s, "\"alpha\"*"},
        {u"A"_s, "\"A\"*"},
        {u"i"_s, "\"i\"*"},
        {u"CAFÉ"_s, "\"CAFÉ\"*"},
        {u"bet in"_s, "\"bet\"* \"in\"*"},
        {u"total receipt alps"_s, "\"total\"* \"receipt\"* \"alps\"*"},
        // Words given again: each repeat still counts in the score.
        {u"in alpha in in"_s, "\"in\"* \"alpha\"* \"in\"* \"in\"*"},
        {u"a a"_s, "\"a\"* \"a\"*"},
        {u"bet IN bet in"_s, "\"bet\"* \"IN\"* \"bet\"* \"in\"*"},
        {u"z"_s, "\"z\"*"},
        {u"v"_s, "\"v\"*"},
        // Many words, and as many as a paste has: matches looked for first, then ranked.
        {u"alpha beta in total"_s, "\"alpha\"* \"beta\"* \"in\"* \"total\"*"},
        {u"alpha beta in total receipt gamma zulu bet"_s,
         "\"alpha\"* \"beta\"* \"in\"* \"total\"* \"receipt\"* \"gamma\"* \"zulu\"* \"bet\"*"},
        {u"quokka alpha beta in gamma total receipt zulu"_s,
         "\"quokka\"* \"alpha\"* \"beta\"* \"in\"* \"gamma\"* \"total\"* \"receipt\"* \"zulu\"*"},
    };
    // A query of many words matched by one visible screenshot, or by one hidden one.
    ASSERT_EQ(store->searchScreenshots(u"quokka alpha beta in gamma total receipt zulu"_s, 7).size(), 1);
    EXPECT_EQ(
        store->searchScreenshots(u"quokka alpha beta in gamma total receipt zulu"_s, 7).constFirst().id,
        601);
    EXPECT_TRUE(
        store->searchScreenshots(u"wombat alpha beta in gamma total receipt zulu"_s, 7).isEmpty());
    EXPECT_TRUE(
        store->searchScreenshots(u"quokka alpha beta in gamma total receipt zulu"_s, 0).isEmpty());
    for (const auto &[query, expression] : typed) {
        for (int limit : {1, 7, 1000}) {
            SCOPED_TRACE(query.toStdString() + " limit " + std::to_string(limit));
            QList<qint64> expected;
            sqlite3_stmt *s = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(db, ranked, -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
            sqlite3_bind_text(s, 1, expression, -1, SQLITE_STATIC);
            sqlite3_bind_int(s, 2, limit);
            while (sqlite3_step(s) == SQLITE_ROW)
                expected.append(sqlite3_column_int64(s, 0));
            sqlite3_finalize(s);
            QList<qint64> found;
            for (const store::Screenshot &shot : store->searchScreenshots(query, limit))
                found.append(shot.id.value_or(-1));
            EXPECT_FALSE(found.isEmpty());
            EXPECT_EQ(found, expected);
            EXPECT_TRUE(store->searchScreenshots(query, 0).isEmpty());
        }
    }
}

// A small library whose word counts sit on either side of half its rows, so
// that a word's rows are known, presumed or counted for its score.
class WordCounts : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        RawDb raw(library.file());
        raw.exec(u"BEGIN"_s);
        for (int id = 1; id <= 42; ++id) {
            // Rows 41 and 42 repeat row 40: equal scores, told apart by their dates.
            const int like = std::min(id, 40);
            QStringList text;
            if (like <= 30)
                text << u"common"_s; // with the names, 33 of 42 rows: more than half
            if (like % 2 == 0)
                text << u"half"_s; // 21 rows
            else if (like < 39)
                text << u"halfish"_s; // 19 rows, under half: "half" alone does not tell
            if (like % 8 == 0)
                text << u"rare"_s; // with the keywords, 12 rows
            if (like % 9 == 0)
                text << u"rarely"_s; // 4 rows, one of them with "rare"
            for (int n = like % 5; n > 0; --n)
                text << u"filler"_s;
            const char *status = id % 7 == 0 ? "missing" : id % 11 == 0 ? "skipped" : "named";
            raw.exec(u"INSERT INTO screenshot (id, path, originalName, currentName, createdAt, status, "
                     "contentHash) VALUES (?, ?, 'a.png', 'a.png', ?, ?, 'h')"_s,
                     {id, u"/p/%1"_s.arg(id),
                      u"2026-01-01 00:%1:00.000"_s.arg(QString::number(id).rightJustified(2, u'0')),
                      QString::fromLatin1(status)});
            raw.exec(u"INSERT INTO screenshot_fts (rowid, name, recognizedText, tags) VALUES (?, ?, ?, ?)"_s,
                     {id, like % 3 == 0 ? u"shot common"_s : u"shot"_s, text.join(u' '),
                      like % 4 == 0 ? u"rare"_s : QString()});
        }
        raw.exec(u"COMMIT"_s);
    }
};

// What the search lists for `query`, and what SQLite's own bm25 ranks for it.
std::pair<QList<qint64>, QList<qint64>> searchedAndRanked(store::Store &store, RawDb &raw,
                                                          const QString &query, int limit)
{
    QList<qint64> ranked;
    for (const QVariantList &row :
         raw.rows(u"SELECT screenshot.id FROM screenshot\n"
                  "JOIN screenshot_fts ON screenshot_fts.rowid = screenshot.id\n"
                  "WHERE screenshot_fts MATCH ? AND screenshot.status NOT IN ('missing', 'skipped')\n"
                  "ORDER BY bm25(screenshot_fts, 10.0, 1.0, 4.0), screenshot.createdAt DESC\n"
                  "LIMIT ?"_s,
                  {*store::Store::matchExpression(query), limit}))
        ranked.append(row.constFirst().toLongLong());
    QList<qint64> searched;
    for (const store::Screenshot &shot : store.searchScreenshots(query, limit))
        searched.append(shot.id.value_or(-1));
    return {searched, ranked};
}

TEST_F(WordCounts, SearchListsWhatBm25RanksInItsOrderWhateverAWordsShareOfTheRows)
{
    RawDb raw(library.file());
    const struct {
        const char *query;
        bool finds;
    } queries[] = {
        {"common", true},                  // in more than half the rows, known from the word itself
        {"half", true},                    // "half" in half the rows exactly, "halfish" besides
        {"halfish", true},                 // under half: its rows are counted
        {"rare common", true},             // one word under half, one over
        {"rare rare common", true},        // a word given twice
        {"comm", true},                    // a start of a word, which starts no word exactly
        {"c", true},                       // one letter: its words presumed in half the rows, and they are
        {"h", true},                       //   the same, through two words
        {"r", true},                       //   fewer than half: ranked again with its count
        {"q", false},                      //   nothing
        {"common half rare filler", true}, // several words
    };
    for (const auto &q : queries) {
        const QString query = QString::fromLatin1(q.query);
        for (int limit : {1, 3, 50}) {
            SCOPED_TRACE(query.toStdString() + " limit " + std::to_string(limit));
            const auto [searched, ranked] = searchedAndRanked(*store, raw, query, limit);
            EXPECT_EQ(searched.isEmpty(), !q.finds);
            EXPECT_EQ(searched, ranked);
        }
    }
}

// A word in half the rows or more that starts many words is searched as its
// prefix, and lists what bm25 ranks all the same.
TEST_F(WordCounts, AWordStartingManyWordsIsSearchedAsItsPrefix)
{
    RawDb raw(library.file());
    raw.exec(u"BEGIN"_s);
    for (int id = 43; id <= 130; ++id) {
        raw.exec(u"INSERT INTO screenshot (id, path, originalName, currentName, createdAt, status, "
                 "contentHash) VALUES (?, ?, 'a.png', 'a.png', ?, 'named', 'h')"_s,
                 {id, u"/p/%1"_s.arg(id), u"2026-01-02 00:%1:00.000"_s.arg(id % 60, 2, 10, QChar(u'0'))});
        raw.exec(
            u"INSERT INTO screenshot_fts (rowid, name, recognizedText, tags) VALUES (?, 'shot', ?, '')"_s,
            {id, u"many many%1 %2"_s.arg(id).arg(id % 3 == 0 ? u"common"_s : u"many"_s)});
    }
    raw.exec(u"COMMIT"_s);
    for (const char *query : {"many", "many common", "many shot", "shot"}) {
        SCOPED_TRACE(std::string(query));
        const auto [searched, ranked] = searchedAndRanked(*store, raw, QString::fromLatin1(query), 20);
        EXPECT_FALSE(searched.isEmpty());
        EXPECT_EQ(searched, ranked);
    }
}

TEST_F(WordCounts, TallyCountsEveryMatchHiddenOnesToo)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(library.file()).constData(), &db), SQLITE_OK);
    ASSERT_EQ(store::searchrank::registerOn(db), SQLITE_OK);
    // Matches, hidden ones among them, of each one-letter query.
    const std::pair<const char *, int> letters[] = {{"\"c\"*", 33}, {"\"r\"*", 15}, {"\"q\"*", 0}};
    for (const auto &[match, matches] : letters) {
        SCOPED_TRACE(match);
        store::searchrank::Tally tally;
        sqlite3_stmt *s = nullptr;
        ASSERT_EQ(
            sqlite3_prepare_v2(db,
                               "SELECT screenshot.id FROM screenshot\n"
                               "JOIN screenshot_fts ON screenshot_fts.rowid = screenshot.id\n"
                               "WHERE screenshot_fts MATCH ?1 AND screenshot_tally(screenshot_fts, ?2)\n"
                               "  AND screenshot.status NOT IN ('missing', 'skipped')\n"
                               "ORDER BY screenshot.createdAt LIMIT 1",
                               -1, &s, nullptr),
            SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_bind_text(s, 1, match, -1, SQLITE_STATIC);
        sqlite3_bind_pointer(s, 2, &tally, store::searchrank::Tally::type, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
        }
        EXPECT_EQ(sqlite3_finalize(s), SQLITE_OK) << sqlite3_errmsg(db);
        EXPECT_EQ(tally.matches, matches);
        EXPECT_EQ(tally.rows, matches > 0 ? 42 : 0);
        EXPECT_EQ(tally.inHalfOrMore(), matches == 0 || matches >= 21);
    }
    sqlite3_close(db);
}
