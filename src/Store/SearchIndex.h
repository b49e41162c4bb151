#pragma once

#include "Store/Database.h"

#include <QString>

#include <optional>

// Upkeep of screenshot_fts, whose rowid is the screenshot's id. No trigger ties
// the two tables: these run inside the write transactions that change a screenshot.
namespace store::searchindex {

// A file name without its last extension ("a.b.png" gives "a.b"; a name that
// only starts with a dot keeps it).
QString nameWithoutExtension(const QString &fileName);

// Refreshes the entry of `id`: name and tags always; the recognized text only
// when given (empty text clears it). Creates the entry, with empty text when
// none is given, when it is missing.
void upsert(db::Connection &connection, qint64 id, const QString &name,
            const std::optional<QString> &recognizedText, const QString &tags);

void remove(db::Connection &connection, qint64 id);

} // namespace store::searchindex
