#pragma once

struct sqlite3;

// The ranking function of the library's search, registered on every
// connection as screenshot_bm25(screenshot_fts, weights...). It gives FTS5's
// bm25 score bit for bit, but reads each row's token count by walking
// screenshot_fts_docsize alongside the matches instead of with one look-up
// statement per row, which is most of bm25's cost over a broad match.
namespace store::searchrank {

// Returns SQLite's result code; SQLITE_OK when the function is registered.
int registerOn(sqlite3 *db);

} // namespace store::searchrank
