#include "Store/Fts5Private.h"

#include <sqlite3.h>

#include <utility>

namespace store::fts5private {

namespace {

// SQLite's varint: big-endian groups of seven bits, the ninth byte whole.
bool readVarint(const unsigned char *&p, const unsigned char *end, unsigned &out)
{
    unsigned long long value = 0;
    for (int i = 0; i < 9; ++i) {
        if (p == end)
            return false;
        const unsigned char byte = *p++;
        if (i == 8) {
            value = (value << 8) | byte;
            break;
        }
        value = (value << 7) | (byte & 0x7f);
        if (!(byte & 0x80))
            break;
    }
    out = static_cast<unsigned>(value);
    return true;
}

} // namespace

RowSizeStatement::~RowSizeStatement()
{
    sqlite3_finalize(m_kept);
}

sqlite3_stmt *RowSizeStatement::take(sqlite3 *db)
{
    if (m_kept)
        return std::exchange(m_kept, nullptr);
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v3(db, "SELECT id, sz FROM screenshot_fts_docsize WHERE id >= ? ORDER BY id", -1,
                           SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

void RowSizeStatement::give(sqlite3_stmt *statement)
{
    if (m_kept) {
        sqlite3_finalize(statement);
        return;
    }
    sqlite3_reset(statement);
    m_kept = statement;
}

RowSizes::~RowSizes()
{
    if (m_sizes)
        m_statement.give(m_sizes);
}

bool RowSizes::rowSize(sqlite3 *db, long long rowid, int columns, int &size)
{
    if (!m_sizes && !(m_sizes = m_statement.take(db)))
        return false;
    if (!moveTo(rowid))
        return false;
    // One varint per column.
    const auto *p = static_cast<const unsigned char *>(sqlite3_column_blob(m_sizes, 1));
    const unsigned char *end = p + sqlite3_column_bytes(m_sizes, 1);
    long long total = 0;
    for (int column = 0; column < columns; ++column) {
        unsigned value = 0;
        if (!readVarint(p, end, value))
            return false;
        total += value;
    }
    size = static_cast<int>(total);
    return true;
}

// Matches come in ascending rowid: a few steps forward reach a near one far
// more cheaply than a fresh look-up; a distant row is looked up. Row ids are
// dense, so their distance tells how many steps a row is away.
bool RowSizes::moveTo(long long rowid)
{
    constexpr int maxSteps = 8;
    if (m_onRow && m_at == rowid)
        return true;
    if (m_onRow && m_at < rowid && rowid - m_at <= maxSteps) {
        for (int step = 0; step < maxSteps; ++step) {
            if (sqlite3_step(m_sizes) != SQLITE_ROW) {
                m_onRow = false;
                break;
            }
            m_at = sqlite3_column_int64(m_sizes, 0);
            if (m_at >= rowid)
                return m_at == rowid;
        }
    }
    sqlite3_reset(m_sizes);
    sqlite3_bind_int64(m_sizes, 1, rowid);
    m_onRow = sqlite3_step(m_sizes) == SQLITE_ROW;
    if (!m_onRow)
        return false;
    m_at = sqlite3_column_int64(m_sizes, 0);
    return m_at == rowid;
}

} // namespace store::fts5private
