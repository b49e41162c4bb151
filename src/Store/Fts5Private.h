#pragma once

struct sqlite3;
struct sqlite3_stmt;

// Everything that reads FTS5's private tables of screenshot_fts, and nothing
// else does: screenshot_fts_docsize, each row's token counts. Its layout is
// SQLite's own, documented only in its source, and may change with a new
// SQLite. The tests that pin it: SearchRank.ScoresEqualBm25BitForBit (the
// token counts read here give bm25's scores bit for bit, whichever way the
// rows are walked) and SearchRank.SearchListsWhatBm25RanksInItsOrder.
namespace store::fts5private {

// A connection's statement over screenshot_fts_docsize, kept prepared from
// one query to the next: preparing it took a rare word's search a third longer.
class RowSizeStatement {
public:
    RowSizeStatement() = default;
    ~RowSizeStatement();
    RowSizeStatement(const RowSizeStatement &) = delete;
    RowSizeStatement &operator=(const RowSizeStatement &) = delete;

    // The kept statement, or a new one while it is taken; null when it
    // cannot be prepared.
    sqlite3_stmt *take(sqlite3 *db);
    // Reset and kept, or finalized when one is kept already.
    void give(sqlite3_stmt *statement);

private:
    sqlite3_stmt *m_kept = nullptr;
};

// Each row's token count over all columns, as FTS5's xColumnSize(-1) gives
// it, read by walking screenshot_fts_docsize alongside the matches instead of
// with one look-up statement per row. One per query, on one connection.
class RowSizes {
public:
    explicit RowSizes(RowSizeStatement &statement) : m_statement(statement) {}
    ~RowSizes();
    RowSizes(const RowSizes &) = delete;
    RowSizes &operator=(const RowSizes &) = delete;

    // False when it cannot be read here (the caller then asks FTS5).
    bool rowSize(sqlite3 *db, long long rowid, int columns, int &size);

private:
    bool moveTo(long long rowid);

    RowSizeStatement &m_statement;
    sqlite3_stmt *m_sizes = nullptr;
    bool m_onRow = false;
    long long m_at = 0;
};

} // namespace store::fts5private
