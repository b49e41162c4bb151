#pragma once

#include "Store/Database.h"

#include <vector>

namespace store::schema {

// The library's migrations in the order they apply: "v1" builds the tables,
// indexes and full-text table; "v2" adds rename_log.batchId and
// screenshot.originalDirectory.
const std::vector<db::Migration> &migrations();

} // namespace store::schema
