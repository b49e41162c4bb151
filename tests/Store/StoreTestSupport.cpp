/*
 * Gives store tests a way round the store: raw SQL on a second SQLite connection, ready-made
 * screenshot values and a look at the process's memory maps. The SQL helpers all go through
 * rows(), which prepares, binds, steps and finalizes one statement, so errors are reported in one
 * place. Failures are recorded as non-fatal test failures, and the caller carries on with whatever
 * rows were read.
 */
#include "StoreTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace storetest {

RawDb::RawDb(const QString &path)
{
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(m_db);
    // Wait up to five seconds for a lock held by the store's own connections instead of failing at
    // once with SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, 5000);
}

RawDb::~RawDb() { sqlite3_close_v2(m_db); }

QList<QVariantList> RawDb::rows(const QString &sql, const QVariantList &args)
{
    QList<QVariantList> out;
    sqlite3_stmt *statement = nullptr;
    // Kept in a named variable because the failure messages below still read these bytes. Only the
    // first statement in the text is run, since no tail pointer is passed.
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, text.constData(), -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "prepare failed: " << sqlite3_errmsg(m_db) << " in " << text.constData();
        return out;
    }
    // SQLite numbers parameters from 1, so args[0] binds to parameter 1. The converted bytes are
    // temporaries, hence SQLITE_TRANSIENT, which makes SQLite copy them.
    for (int i = 0; i < args.size(); ++i) {
        const QVariant &arg = args[i];
        if (arg.isNull())
            sqlite3_bind_null(statement, i + 1);
        else if (arg.typeId() == QMetaType::QByteArray)
            sqlite3_bind_blob(statement, i + 1, arg.toByteArray().constData(), int(arg.toByteArray().size()),
                              SQLITE_TRANSIENT);
        else if (arg.typeId() == QMetaType::Int || arg.typeId() == QMetaType::LongLong)
            sqlite3_bind_int64(statement, i + 1, arg.toLongLong());
        else
            sqlite3_bind_text(statement, i + 1, arg.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
    }
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        QVariantList row;
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_NULL:
                row.append(QVariant());
                break;
            case SQLITE_INTEGER:
                row.append(QVariant(qint64(sqlite3_column_int64(statement, c))));
                break;
            case SQLITE_BLOB:
                // The explicit length keeps zero bytes inside a blob.
                row.append(QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, c)),
                                      sqlite3_column_bytes(statement, c)));
                break;
            // Floating-point columns land here too, so 1.5 comes back as the text "1.5".
            default:
                row.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, c))));
            }
        }
        out.append(row);
    }
    if (rc != SQLITE_DONE)
        ADD_FAILURE() << "step failed: " << sqlite3_errmsg(m_db) << " in " << text.constData();
    sqlite3_finalize(statement);
    return out;
}

void RawDb::exec(const QString &sql, const QVariantList &args) { rows(sql, args); }

QVariant RawDb::scalar(const QString &sql, const QVariantList &args)
{
    const QList<QVariantList> all = rows(sql, args);
    return all.isEmpty() || all.first().isEmpty() ? QVariant() : all.first().first();
}

TempLibrary::TempLibrary() { EXPECT_TRUE(m_dir.isValid()); }

// The text must carry no zone of its own, as the Z is appended here.
QDateTime utc(const char *isoText)
{
    // Read as UTC directly: going through local time would call mktime, which
    // is not safe to call from several threads at once.
    return QDateTime::fromString(QString::fromLatin1(isoText) + u'Z', Qt::ISODateWithMs);
}

store::Screenshot screenshot(const QString &path, const QString &currentName)
{
    store::Screenshot s;
    s.path = path;
    s.originalName = path.section(u'/', -1);
    s.currentName = currentName.isEmpty() ? s.originalName : currentName;
    s.createdAt = utc("2026-03-07T14:05:09.123");
    s.status = store::ScreenshotStatus::named;
    // Derived from the path, so screenshots at different paths get different hashes.
    s.contentHash = QStringLiteral("hash-") + path;
    return s;
}

QStringList mapsOf(const QString &file)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    // A non-empty result, so that a test expecting no maps fails when they can't be read.
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("unreadable")};
    // The kernel lists resolved paths, so symbolic links must be resolved before comparing.
    const QByteArray path = QFileInfo(file).canonicalFilePath().toUtf8();
    QStringList starts;
    // Matching the line's end leaves out companions such as "-wal"; a line starting "7f10-7f20"
    // yields "7f10".
    for (const QByteArray &line : maps.readAll().split('\n'))
        if (line.endsWith(' ' + path))
            starts.append(QString::fromLatin1(line.left(line.indexOf('-'))));
    return starts;
}

} // namespace storetest
