#pragma once

#include "Store/Database.h"
#include "Store/Records.h"

#include <QList>

#include <optional>
#include <vector>

// Reading rows into records and writing records into their tables. Columns are
// matched to fields by name, so a fetch may select columns in any order and
// columns the record does not know are ignored.
namespace store::rows {

// Every row the statement yields; a row that cannot be read fails the whole fetch.
// `expectedRows` (at most, as a LIMIT) lets a long list be made at its length at once.
template <typename Record> QList<Record> fetchAll(db::Statement &statement, qsizetype expectedRows = 0);
// The same, with each row's real number in column `realColumn` added to `reals`.
template <typename Record>
QList<Record> fetchAll(db::Statement &statement, int realColumn, std::vector<double> &reals);
// The first row the statement yields, or none.
template <typename Record> std::optional<Record> fetchOne(db::Statement &statement);

// The first column of the first row as text; none when there is no row or it is NULL.
std::optional<QString> firstText(db::Statement &statement);

// A plain INSERT of every field (a missing id lets SQLite assign one); the
// record then takes the new row's id.
template <typename Record> void insert(db::Connection &connection, Record &record);

// Writes every field of the record into the row with its id. Only the columns
// the record knows are written: a column added by a newer program keeps its value.
// No row with that id (or no id): a recordNotFound error, nothing written.
template <typename Record> void updateAllColumns(db::Connection &connection, const Record &record);

} // namespace store::rows
