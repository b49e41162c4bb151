#pragma once

struct sqlite3;

// The ranking functions of the library's search, registered on every
// connection. screenshot_bm25(screenshot_fts, weights...) gives FTS5's bm25
// score bit for bit, but reads each row's token count by walking
// screenshot_fts_docsize alongside the matches (Fts5Private.h) instead of
// with one look-up statement per row, which is most of bm25's cost over a
// broad match. After the weights it takes an optional word order, such as
// '0 1 0': the phrase each word of the query became, so that a word given
// twice is searched once yet scores as bm25 scores it given twice.
//
// After the word order (NULL: each phrase once) it takes, optionally, for
// each phrase the rows its word is known to be in at least, or NULL: a
// phrase in half the rows or more has
// bm25's least idf whatever its count, so it is not read a second time to
// count them. A statement that only presumes so counts
// its matches with screenshot_tally(screenshot_fts, ?) in its WHERE clause, a
// Tally bound as the pointer, and checks after its run that they were.
//
// For a one-phrase query the score also comes in parts, so that a statement
// can count the phrase's rows while it reads them instead of reading them
// twice: screenshot_bm25_saturation(screenshot_fts, weights...) is the row's
// share before the idf, screenshot_rowcount(screenshot_fts) the table's rows,
// and screenshot_bm25_score(saturation, hits, rows) the score bm25 gives.
#include <cstdint>

namespace store::searchrank {

struct Tally {
    static constexpr const char *type = "screenshot_tally";
    std::int64_t rows = 0;    // the table's rows, once a match was counted
    std::int64_t matches = 0; // the rows the statement matched, hidden ones too

    // True too when nothing matched: no score was then given.
    bool inHalfOrMore() const;
};

// Returns SQLite's result code; SQLITE_OK when the function is registered.
int registerOn(sqlite3 *db);

} // namespace store::searchrank
