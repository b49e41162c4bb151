#pragma once

#include <sqlite3.h>

#include <QByteArray>

#include <cstdio>

// Runs a filling script on a bench library and closes it; false (and a line
// on stderr) when the script fails.
inline bool runFillingScript(sqlite3 *db, const QByteArray &sql)
{
    char *error = nullptr;
    const bool ok = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "filling failed: %s\n", error ? error : "?");
    sqlite3_free(error);
    sqlite3_close(db);
    return ok;
}
