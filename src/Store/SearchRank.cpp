#include "Store/SearchRank.h"

#include "Store/Fts5Private.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace store::searchrank {

namespace {

// What one query computes once: the same inputs bm25 takes.
class QueryData {
public:
    QueryData(int phrases, fts5private::RowSizeStatement &sizeStatement)
        : idf(std::size_t(phrases)), frequency(std::size_t(phrases)), sizes(sizeStatement)
    {
    }
    QueryData(const QueryData &) = delete;
    QueryData &operator=(const QueryData &) = delete;

    double averageLength = 0;
    std::vector<double> idf; // each phrase's
    std::vector<double> frequency;
    // The phrase each word of the query became, in the query's order: a word
    // given twice was searched once, but its score counts twice, as bm25 adds
    // one share per phrase of the expression.
    std::vector<int> order;

    // Each row's token count, read alongside the matches.
    fts5private::RowSizes sizes;
};

constexpr double k1 = 1.2;
constexpr double b = 0.75;

int countRow(const Fts5ExtensionApi *, Fts5Context *, void *count)
{
    ++*static_cast<sqlite3_int64 *>(count);
    return SQLITE_OK;
}

// bm25's inverse document frequency of a phrase found in `hits` of `rows` rows.
double inverseFrequency(sqlite3_int64 rows, sqlite3_int64 hits)
{
    double idf = std::log((rows - hits + 0.5) / (hits + 0.5));
    if (idf <= 0.0)
        idf = 1e-6;
    return idf;
}

// Whether `hits` of `rows` rows are half of them or more: then bm25's idf is
// at its floor (the logarithm's argument is 1 or less).
bool inHalfOrMore(sqlite3_int64 hits, sqlite3_int64 rows)
{
    return hits >= rows - hits;
}

// One phrase's share of the score before its idf: `f` its weighted count in a
// row of `D` tokens.
double saturation(double f, double D, double averageLength)
{
    return (f * (k1 + 1.0)) / (f + k1 * (1 - b + b * D / averageLength));
}

// The word order of the call's argument after the column weights ("0 1 0"),
// or each phrase once for NULL: false when it names a phrase the expression
// does not have, or is not numbers apart.
bool readOrder(sqlite3_value *value, int phrases, std::vector<int> &order)
{
    if (value && sqlite3_value_type(value) != SQLITE_NULL) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
        for (const char *p = text; p && *p;) {
            char *end = nullptr;
            const long phrase = std::strtol(p, &end, 10);
            if (end == p || phrase < 0 || phrase >= phrases || (*end != ' ' && *end != '\0'))
                return false;
            order.push_back(int(phrase));
            for (p = end; *p == ' ';)
                ++p;
        }
        return !order.empty();
    }
    for (int phrase = 0; phrase < phrases; ++phrase)
        order.push_back(phrase);
    return true;
}

// bm25's statistics of the whole table and, unless `withIdf` is false, of
// each phrase, once per query. Arguments past the column weights give the
// word order and then, optionally, for each phrase the rows its word is known
// to be in at least (NULL: not known). bm25 gives a phrase in half the rows or
// more the same least idf whatever its count, so such a phrase is not read
// again to count its rows: for a prefix that second reading merges every
// word it starts once more.
int queryData(const Fts5ExtensionApi *api, Fts5Context *fts, int argc, sqlite3_value **argv, bool withIdf,
              QueryData *&data)
{
    data = static_cast<QueryData *>(api->xGetAuxdata(fts, 0));
    if (data)
        return SQLITE_OK;
    const int phrases = api->xPhraseCount(fts);
    auto fresh = std::make_unique<QueryData>(
        phrases, *static_cast<fts5private::RowSizeStatement *>(api->xUserData(fts)));
    const int columns = api->xColumnCount(fts);
    const bool bounded = argc > columns + 1;
    if (!readOrder(argc > columns ? argv[columns] : nullptr, phrases, fresh->order) ||
        (bounded && argc != columns + 1 + phrases))
        return SQLITE_MISUSE;
    sqlite3_int64 rows = 0;
    sqlite3_int64 tokens = 0;
    int rc = api->xRowCount(fts, &rows);
    if (rc == SQLITE_OK)
        rc = api->xColumnTotalSize(fts, -1, &tokens);
    if (rc == SQLITE_OK)
        fresh->averageLength = static_cast<double>(tokens) / static_cast<double>(rows);
    const auto knownInHalfOrMore = [&](int phrase) {
        sqlite3_value *least = bounded ? argv[columns + 1 + phrase] : nullptr;
        return least && sqlite3_value_type(least) == SQLITE_INTEGER &&
               inHalfOrMore(sqlite3_value_int64(least), rows);
    };
    for (int phrase = 0; withIdf && rc == SQLITE_OK && phrase < phrases; ++phrase) {
        sqlite3_int64 hits = rows;
        if (!knownInHalfOrMore(phrase)) {
            hits = 0;
            rc = api->xQueryPhrase(fts, phrase, &hits, countRow);
        }
        fresh->idf[std::size_t(phrase)] = inverseFrequency(rows, hits);
    }
    if (rc != SQLITE_OK)
        return rc;
    rc = api->xSetAuxdata(fts, fresh.get(), [](void *p) { delete static_cast<QueryData *>(p); });
    if (rc == SQLITE_OK)
        data = fresh.release();
    return rc;
}

// Each phrase's weighted count in the current row (column weights from the
// call's first arguments) and the row's token count.
int rowStatistics(const Fts5ExtensionApi *api, Fts5Context *fts, sqlite3_context *context, int argc,
                  sqlite3_value **argv, QueryData &data, double &D)
{
    const int columns = api->xColumnCount(fts);
    const int weights = std::min(argc, columns);
    // Phrase by phrase straight from its positions: the same sums as bm25's
    // walk over xInst, without building the row's merged instance list.
    int rc = SQLITE_OK;
    for (std::size_t phrase = 0; phrase < data.frequency.size(); ++phrase) {
        double f = 0.0;
        Fts5PhraseIter iter;
        int column = 0;
        int offset = 0;
        rc = api->xPhraseFirst(fts, int(phrase), &iter, &column, &offset);
        for (; rc == SQLITE_OK && column >= 0; api->xPhraseNext(fts, &iter, &column, &offset))
            f += weights > column ? sqlite3_value_double(argv[column]) : 1.0;
        data.frequency[phrase] = f;
        if (rc != SQLITE_OK)
            break;
    }
    if (rc == SQLITE_OK) {
        int tokens = 0;
        if (!data.sizes.rowSize(sqlite3_context_db_handle(context), api->xRowid(fts), columns, tokens))
            rc = api->xColumnSize(fts, -1, &tokens);
        D = static_cast<double>(tokens);
    }
    return rc;
}

void screenshotBm25(const Fts5ExtensionApi *api, Fts5Context *fts, sqlite3_context *context, int argc,
                    sqlite3_value **argv)
{
    QueryData *data = nullptr;
    double D = 0.0;
    int rc = queryData(api, fts, argc, argv, true, data);
    if (rc == SQLITE_OK)
        rc = rowStatistics(api, fts, context, argc, argv, *data, D);
    if (rc != SQLITE_OK) {
        sqlite3_result_error_code(context, rc);
        return;
    }
    double score = 0.0;
    for (const int phrase : data->order)
        score += data->idf[std::size_t(phrase)] *
                 saturation(data->frequency[std::size_t(phrase)], D, data->averageLength);
    sqlite3_result_double(context, -1.0 * score);
}

// A one-phrase query's share of the score before the idf, for a statement
// that counts the phrase's rows itself (screenshot_bm25_score).
void screenshotBm25Saturation(const Fts5ExtensionApi *api, Fts5Context *fts, sqlite3_context *context,
                              int argc, sqlite3_value **argv)
{
    QueryData *data = nullptr;
    double D = 0.0;
    int rc = queryData(api, fts, argc, argv, false, data);
    if (rc == SQLITE_OK && data->frequency.size() != 1)
        rc = SQLITE_MISUSE;
    if (rc == SQLITE_OK)
        rc = rowStatistics(api, fts, context, argc, argv, *data, D);
    if (rc != SQLITE_OK) {
        sqlite3_result_error_code(context, rc);
        return;
    }
    sqlite3_result_double(context, saturation(data->frequency[0], D, data->averageLength));
}

void screenshotRowCount(const Fts5ExtensionApi *api, Fts5Context *fts, sqlite3_context *context, int,
                        sqlite3_value **)
{
    sqlite3_int64 rows = 0;
    const int rc = api->xRowCount(fts, &rows);
    if (rc != SQLITE_OK)
        sqlite3_result_error_code(context, rc);
    else
        sqlite3_result_int64(context, rows);
}

// screenshot_tally(screenshot_fts, tally): 1, counting the row into the
// Tally bound as the pointer.
void screenshotTally(const Fts5ExtensionApi *api, Fts5Context *fts, sqlite3_context *context, int argc,
                     sqlite3_value **argv)
{
    auto *tally = argc == 1 ? static_cast<Tally *>(sqlite3_value_pointer(argv[0], Tally::type)) : nullptr;
    if (!tally) {
        sqlite3_result_error_code(context, SQLITE_MISUSE);
        return;
    }
    if (tally->matches++ == 0) {
        sqlite3_int64 rows = 0;
        if (const int rc = api->xRowCount(fts, &rows); rc != SQLITE_OK) {
            sqlite3_result_error_code(context, rc);
            return;
        }
        tally->rows = rows;
    }
    sqlite3_result_int(context, 1);
}

// screenshot_bm25_score(saturation, hits, rows): the score screenshot_bm25
// gives a one-phrase query, from its parts.
void screenshotBm25Score(sqlite3_context *context, int, sqlite3_value **argv)
{
    const double score = inverseFrequency(sqlite3_value_int64(argv[2]), sqlite3_value_int64(argv[1])) *
                         sqlite3_value_double(argv[0]);
    sqlite3_result_double(context, -1.0 * score);
}

} // namespace

bool Tally::inHalfOrMore() const
{
    return searchrank::inHalfOrMore(matches, rows);
}

int registerOn(sqlite3 *db)
{
    fts5_api *fts = nullptr;
    sqlite3_stmt *query = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &query, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    sqlite3_bind_pointer(query, 1, static_cast<void *>(&fts), "fts5_api_ptr", nullptr);
    sqlite3_step(query);
    rc = sqlite3_finalize(query);
    if (rc != SQLITE_OK)
        return rc;
    if (!fts || fts->iVersion < 2)
        return SQLITE_ERROR;
    // The connection's statement over the row sizes, shared by the two
    // functions that read them and freed with the first.
    auto *sizes = new fts5private::RowSizeStatement;
    rc = fts->xCreateFunction(fts, "screenshot_bm25", sizes, &screenshotBm25,
                              [](void *p) { delete static_cast<fts5private::RowSizeStatement *>(p); });
    if (rc != SQLITE_OK) {
        delete sizes;
        return rc;
    }
    rc = fts->xCreateFunction(fts, "screenshot_bm25_saturation", sizes, &screenshotBm25Saturation, nullptr);
    if (rc == SQLITE_OK)
        rc = fts->xCreateFunction(fts, "screenshot_tally", nullptr, &screenshotTally, nullptr);
    if (rc == SQLITE_OK)
        rc = fts->xCreateFunction(fts, "screenshot_rowcount", nullptr, &screenshotRowCount, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function(db, "screenshot_bm25_score", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                     nullptr, &screenshotBm25Score, nullptr, nullptr);
    return rc;
}

} // namespace store::searchrank
