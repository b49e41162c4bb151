#pragma once

struct sqlite3;

// The ranking functions of the library's search, registered on every
// connection. screenshot_bm25(screenshot_fts, weights...) gives FTS5's bm25
// score bit for bit, but reads each row's token count by walking
// screenshot_fts_docsize alongside the matches instead of with one look-up
// statement per row, which is most of bm25's cost over a broad match. After
// the weights it takes an optional word order, such as '0 1 0': the phrase
// each word of the query became, so that a word given twice is searched once
// yet scores as bm25 scores it given twice.
//
// For a one-phrase query the score also comes in parts, so that a statement
// can count the phrase's rows while it reads them instead of reading them
// twice: screenshot_bm25_saturation(screenshot_fts, weights...) is the row's
// share before the idf, screenshot_rowcount(screenshot_fts) the table's rows,
// and screenshot_bm25_score(saturation, hits, rows) the score bm25 gives.
namespace store::searchrank {

// Returns SQLite's result code; SQLITE_OK when the function is registered.
int registerOn(sqlite3 *db);

} // namespace store::searchrank
