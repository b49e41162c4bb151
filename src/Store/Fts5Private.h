#pragma once

#include "Store/Database.h"

#include <QByteArray>

struct sqlite3;
struct sqlite3_stmt;

// Everything that reads FTS5's private tables of screenshot_fts, and nothing
// else does: screenshot_fts_data (the index's structure record and totals)
// and screenshot_fts_docsize (each row's token counts). Their layout is
// SQLite's own, documented only in its source, and may change with a new
// SQLite. The tests that pin it: SearchRank.ScoresEqualBm25BitForBit (the
// token counts read here give bm25's scores bit for bit) and
// SearchRank.SearchListsWhatBm25RanksInItsOrder (the index state tells a
// search in parts whether its parts saw one snapshot).
namespace store::fts5private {

// The full-text index's statistics as one snapshot sees them: the row count
// and token totals bm25 weighs by, and the index's structure, which changes
// with every write. Reads that agree on it scored alike.
QByteArray indexState(db::Connection &connection);

// Each row's token count over all columns, as FTS5's xColumnSize(-1) gives
// it, read by walking screenshot_fts_docsize alongside the matches instead of
// with one look-up statement per row. One per query, on one connection.
class RowSizes {
public:
    RowSizes() = default;
    ~RowSizes();
    RowSizes(const RowSizes &) = delete;
    RowSizes &operator=(const RowSizes &) = delete;

    // False when it cannot be read here (the caller then asks FTS5).
    bool rowSize(sqlite3 *db, long long rowid, int columns, int &size);

private:
    bool moveTo(long long rowid);

    sqlite3_stmt *m_sizes = nullptr;
    bool m_onRow = false;
    long long m_at = 0;
};

} // namespace store::fts5private
