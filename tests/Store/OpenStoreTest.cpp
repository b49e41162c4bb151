/*
 * Opens a library from the states its folder can be in: absent, left at an earlier migration,
 * empty, not a database, damaged or blocked. Tests put the file into such a state, open it, and
 * then judge the result through a separate raw connection or the file's own bytes as well as
 * through the store. The order they hold the open to is backup first, then migration, which is why
 * the migrations recorded in the backup are compared with those in the library. An open that
 * cannot finish must throw StoreError and keep whatever was there before.
 */
#include "StoreTestSupport.h"

#include "Store/Database.h"
#include "Store/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace storetest;
using store::Store;
using store::StoreError;
using namespace Qt::Literals::StringLiterals;

namespace {

// Masking with 0777 drops the file type bits, so a regular file's 0100600 becomes 0600. If stat
// fails, the expectation is recorded and the zeroed struct yields 0, which matches neither mode
// the tests ask for.
unsigned modeOf(const QString &path)
{
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    return info.st_mode & 0777;
}

// Returns bare names, so callers put the folder in front before opening one. The pattern is looser
// than the real name format, which lets a backup with a malformed stamp still be counted.
QStringList backupsIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("Plimrook-backup-*")}, QDir::Files);
}

// Gives entries such as "table job", sorted on the joined text, so indexes come before tables and
// expected lists must be written in that order. SQLite's own objects and the full-text index's
// helper tables are left out; screenshot_fts itself stays because the pattern needs more text
// after that name.
QStringList schemaObjects(RawDb &db)
{
    QStringList names;
    for (const QVariantList &row : db.rows(
             QStringLiteral("SELECT type || ' ' || name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' "
                            "AND name NOT LIKE 'screenshot_fts_%' ORDER BY 1")))
        names.append(row.first().toString());
    return names;
}

// The order is that of the text, not of application: a "v10" would come before "v2".
QStringList appliedMigrations(RawDb &db)
{
    QStringList ids;
    for (const QVariantList &row :
         db.rows(QStringLiteral("SELECT identifier FROM applied_migration ORDER BY 1")))
        ids.append(row.first().toString());
    return ids;
}

// A library left by a program that knew only the first `known` migrations,
// holding one screenshot and its rename.
void makeOldLibrary(const QString &path, int known = 1)
{
    // SQLite creates a missing file but not a missing folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        // The block gives up the pool before the raw connection below starts writing.
        auto database = store::db::Database::openPool(path);
        const auto &all = store::schema::migrations();
        // Takes the leading part of the real list, so known = 2 applies v1 and v2. The value must
        // not exceed the list's length.
        store::db::migrate(*database, {all.begin(), all.begin() + known});
    }
    RawDb raw(path);
    // Names only columns that the first migration already has, so the insert works for every value
    // of known from 1 up. The fixed id 7 is what the tests look the row up by.
    raw.exec(QStringLiteral("INSERT INTO screenshot (id, path, originalName, currentName, createdAt, status, "
                            "contentHash) VALUES (7, '/p/Shot.png', 'Shot.png', 'Receipt.png', "
                            "'2026-03-07 14:05:09.123', 'named', 'abc')"));
    raw.exec(QStringLiteral("INSERT INTO rename_log (screenshotId, fromName, toName, at, source) "
                            "VALUES (7, 'Shot.png', 'Receipt.png', '2026-03-07 14:05:10.000', 'auto')"));
}

} // namespace

TEST(OpenStore, FreshDataFolderIsCreatedPrivateAndFullyMigrated)
{
    TempLibrary library;
    // Only a folder that the open itself creates says anything about the mode checked below.
    ASSERT_FALSE(QFileInfo::exists(library.folder()));
    auto store = library.open();
    ASSERT_TRUE(store);

    EXPECT_EQ(modeOf(library.folder()), 0700u);
    EXPECT_EQ(modeOf(library.file()), 0600u);

    RawDb raw(library.file());
    EXPECT_EQ(
        schemaObjects(raw),
        (QStringList{u"index job_on_state"_s, u"index rename_log_on_screenshotId"_s,
                     u"index screenshot_flagged_on_createdAt"_s, u"index screenshot_hidden_on_category"_s,
                     u"index screenshot_on_category_createdAt"_s, u"index screenshot_on_contentHash"_s,
                     u"index screenshot_on_createdAt"_s, u"index screenshot_on_folderId_createdAt"_s,
                     u"index screenshot_on_processedAt"_s, u"table applied_migration"_s, u"table job"_s,
                     u"table rename_log"_s, u"table screenshot"_s, u"table screenshot_fts"_s,
                     u"table watched_folder"_s}));
    EXPECT_EQ(appliedMigrations(raw), (QStringList{u"v1"_s, u"v2"_s, u"v3"_s, u"v4"_s}));
    // Write-ahead logging is recorded in the database file, so a connection that never asked for
    // it reports it too.
    EXPECT_EQ(raw.scalar(u"PRAGMA journal_mode"_s).toString(), u"wal"_s);
    EXPECT_TRUE(backupsIn(library.folder()).isEmpty());
}

TEST(OpenStore, LibraryAtFirstMigrationIsBackedUpThenMigrated)
{
    TempLibrary library;
    makeOldLibrary(library.file());

    auto store = library.open();
    const QStringList backups = backupsIn(library.folder());
    ASSERT_EQ(backups.size(), 1);
    // The stamp is UTC in ISO form with hyphens in place of the colons, for example
    // 2026-03-07T14-05-09Z.
    EXPECT_TRUE(QRegularExpression(u"^Plimrook-backup-\\d{4}-\\d\\d-\\d\\dT\\d\\d-\\d\\d-\\d\\dZ\\.sqlite$"_s)
                    .match(backups.first())
                    .hasMatch())
        << backups.first().toStdString();

    const QString backupFile = library.folder() + u'/' + backups.first();
    // The backup holds the same rows as the library, so it must be just as closed to other users.
    EXPECT_EQ(modeOf(backupFile), 0600u);
    {
        RawDb backup(backupFile);
        EXPECT_EQ(backup.scalar(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
        // Finding v1 alone shows that the copy was made before the first pending migration ran.
        EXPECT_EQ(appliedMigrations(backup), QStringList{u"v1"_s});
        EXPECT_EQ(backup.scalar(u"SELECT currentName FROM screenshot WHERE id = 7"_s).toString(),
                  u"Receipt.png"_s);
        // Asks the table's description instead of selecting the column, because a select on a
        // column that does not exist would be an error rather than a 0.
        EXPECT_EQ(backup
                      .scalar(u"SELECT count(*) FROM pragma_table_info('screenshot') "
                              "WHERE name = 'originalDirectory'"_s)
                      .toLongLong(),
                  0);
    }

    RawDb raw(library.file());
    EXPECT_EQ(appliedMigrations(raw), (QStringList{u"v1"_s, u"v2"_s, u"v3"_s, u"v4"_s}));
    // Columns that later migrations add are NULL in rows from before them, and the store has to
    // hand that NULL out as nullopt.
    EXPECT_TRUE(raw.scalar(u"SELECT originalDirectory FROM screenshot WHERE id = 7"_s).isNull());
    EXPECT_TRUE(raw.scalar(u"SELECT batchId FROM rename_log WHERE screenshotId = 7"_s).isNull());
    const auto old = store->screenshotById(7);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->currentName, u"Receipt.png"_s);
    EXPECT_EQ(old->originalDirectory, std::nullopt);

    // Opened again at the current version: no further backup.
    store.reset();
    library.open();
    EXPECT_EQ(backupsIn(library.folder()).size(), 1);
}

// The list indexes come with their own migration: a library from the program
// before them is backed up as it was, then indexed, and its rows keep serving.
TEST(OpenStore, LibraryAtSecondMigrationIsBackedUpThenIndexed)
{
    TempLibrary library;
    makeOldLibrary(library.file(), 2);
    // Missing indexes lower the count instead of raising an error, so the same query serves the
    // backup (0) and the migrated library (4).
    const auto indexesOf = [](RawDb &db) {
        return db
            .scalar(u"SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                    "('screenshot_on_createdAt', 'screenshot_on_category_createdAt', "
                    "'screenshot_on_folderId_createdAt', 'screenshot_flagged_on_createdAt')"_s)
            .toLongLong();
    };

    auto store = library.open();
    ASSERT_EQ(backupsIn(library.folder()).size(), 1);
    {
        RawDb backup(library.folder() + u'/' + backupsIn(library.folder()).first());
        EXPECT_EQ(appliedMigrations(backup), (QStringList{u"v1"_s, u"v2"_s}));
        EXPECT_EQ(indexesOf(backup), 0);
    }
    RawDb raw(library.file());
    EXPECT_EQ(appliedMigrations(raw), (QStringList{u"v1"_s, u"v2"_s, u"v3"_s, u"v4"_s}));
    EXPECT_EQ(indexesOf(raw), 4);
    EXPECT_EQ(raw.scalar(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
    const QList<store::Screenshot> listed = store->libraryScreenshots(
        store::LibraryFilter::all(), QTimeZone::utc(), QDateTime::currentDateTimeUtc(), 10);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first().currentName, u"Receipt.png"_s);

    // A program that knows only the first two migrations still opens it as it is.
    store.reset();
    {
        // openPool does not migrate, so the file can be examined as it is. It records v1 to v4
        // while the list passed holds v1 and v2: a migration is pending when it is in the list but
        // not recorded, and extra recorded ones do not count.
        auto database = store::db::Database::openPool(library.file());
        const auto &all = store::schema::migrations();
        EXPECT_FALSE(database->read([&](store::db::Connection &c) {
            return store::db::hasPendingMigrations(c, {all.begin(), all.begin() + 2});
        }));
    }
}

TEST(OpenStore, AnExistingBackupIsNeverOverwritten)
{
    TempLibrary library;
    makeOldLibrary(library.file());
    // Occupy the backup names of the next few seconds with a copy that matters.
    const QByteArray earlier("an earlier backup");
    // The names cover this second and the four after it, so the open has to reach its backup
    // within that time to meet a taken name.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int s = 0; s < 5; ++s) {
        const QString stamp = now.addSecs(s).toString(Qt::ISODate).replace(u':', u'-');
        QFile file(library.folder() + u"/Plimrook-backup-"_s + stamp + u".sqlite"_s);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(earlier);
    }

    EXPECT_THROW(library.open(), StoreError);
    // Any further backup would be caught here as well, since its bytes would differ from the
    // planted ones.
    for (const QString &name : backupsIn(library.folder())) {
        QFile file(library.folder() + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), earlier) << name.toStdString();
    }
    RawDb raw(library.file());
    EXPECT_EQ(appliedMigrations(raw), QStringList{u"v1"_s}); // not migrated without its backup
}

TEST(OpenStore, UnknownRecordedMigrationOpensWithoutBackup)
{
    TempLibrary library;
    library.open();
    // The four known migrations are recorded already, so the extra identifier leaves nothing
    // pending. A backup belongs to pending work, not to a record that merely differs from the
    // known list.
    RawDb(library.file()).exec(u"INSERT INTO applied_migration (identifier) VALUES ('v9-from-the-future')"_s);
    EXPECT_NO_THROW(library.open());
    EXPECT_TRUE(backupsIn(library.folder()).isEmpty());
}

TEST(OpenStore, ZeroLengthFileIsBackedUpThenMigrated)
{
    TempLibrary library;
    QDir().mkpath(library.folder());
    // To SQLite an empty file is a valid database with nothing in it. It therefore counts as an
    // existing library with all migrations pending, unlike an absent file, which gets no backup.
    QFile empty(library.file());
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();

    auto store = library.open();
    ASSERT_EQ(backupsIn(library.folder()).size(), 1);
    RawDb backup(library.folder() + u'/' + backupsIn(library.folder()).first());
    // A count of 0 also covers the bookkeeping table: it must not be created before the copy is
    // taken.
    EXPECT_EQ(backup.scalar(u"SELECT count(*) FROM sqlite_master"_s).toLongLong(), 0);
    EXPECT_EQ(store->screenshotCount(), 0);
    RawDb raw(library.file());
    EXPECT_EQ(appliedMigrations(raw), (QStringList{u"v1"_s, u"v2"_s, u"v3"_s, u"v4"_s}));
}

TEST(OpenStore, FileThatIsNotSQLiteFailsUntouchedWithoutBackup)
{
    TempLibrary library;
    QDir().mkpath(library.folder());
    // The text sits where a database has its format marker, and the filler makes the file longer
    // than a header, 32 + 8192 = 8224 bytes in all.
    QByteArray bytes("This is a note, not a database.\n");
    bytes.append(QByteArray(8192, '\x5a'));
    {
        QFile file(library.file());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    try {
        library.open();
        FAIL() << "opened a file that is not a database";
    } catch (const StoreError &error) {
        EXPECT_EQ(error.kind(), StoreError::Kind::database);
        // The low byte of an SQLite result is its primary code; masking lets extended variants of
        // the same error pass.
        EXPECT_EQ(error.code() & 0xff, 26 /* SQLITE_NOTADB */) << error.what();
    }
    QFile file(library.file());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
    // No backup and no -wal or -shm companions either.
    EXPECT_EQ(QDir(library.folder()).entryList(QDir::Files), QStringList{u"Plimrook.sqlite"_s});
}

TEST(OpenStore, FailingMigrationKeepsEarlierOnesAndTheBackup)
{
    TempLibrary library;
    // A database without bookkeeping that already holds a table the first migration creates.
    QDir().mkpath(library.folder());
    // The first migration's own CREATE TABLE job now collides with this table.
    RawDb(library.file()).exec(u"CREATE TABLE job (x)"_s);

    EXPECT_THROW(library.open(), StoreError);
    // The backup was complete before the migration failed, and the failure must not remove it.
    EXPECT_EQ(backupsIn(library.folder()).size(), 1);
    RawDb raw(library.file());
    EXPECT_EQ(appliedMigrations(raw), QStringList());
    // The first migration also creates screenshot, so its absence shows that no part of that
    // migration stayed.
    EXPECT_EQ(raw.scalar(u"SELECT count(*) FROM sqlite_master WHERE name = 'screenshot'"_s).toLongLong(), 0);
}

TEST(OpenStore, FolderThatCannotBeCreatedFails)
{
    TempLibrary library;
    // Creates just the parent, leaving the folder's own name free for the file that blocks it.
    QDir().mkpath(QFileInfo(library.folder()).absolutePath());
    QFile blocker(library.folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    EXPECT_THROW(library.open(), StoreError);
}

TEST(OpenStore, InMemoryStoresAreIndependent)
{
    auto a = Store::inMemoryStore();
    auto b = Store::inMemoryStore();
    // If both stores shared one in-memory database, this row would show up in b's count as well.
    a->insertScreenshot(screenshot(u"/p/a.png"_s));
    EXPECT_EQ(a->screenshotCount(), 1);
    EXPECT_EQ(b->screenshotCount(), 0);
}

TEST(OpenStore, AFirstOpenThatFailsLeavesNoLibraryFileBehind)
{
    TempLibrary library;
    ASSERT_TRUE(QDir().mkpath(library.folder()));
    // A folder where the write-ahead log goes: the first write fails after
    // the library file was created.
    const QString blocker = library.file() + u"-wal"_s;
    // SQLite keeps the log beside the database under its name plus "-wal", and a directory there
    // cannot be opened as a log file.
    ASSERT_TRUE(QDir().mkpath(blocker));

    EXPECT_THROW(library.open(), StoreError);
    // A leftover file, even an empty one, would count as an existing library at the next start and
    // be backed up.
    EXPECT_FALSE(QFileInfo::exists(library.file()));
    EXPECT_FALSE(QFileInfo::exists(library.file() + u"-shm"_s));
    EXPECT_TRUE(QFileInfo(blocker).isDir()) << "what the open did not make stays";

    // The next start makes a new library and backs nothing up.
    ASSERT_TRUE(QDir(blocker).removeRecursively());
    auto store = library.open();
    ASSERT_TRUE(store);
    EXPECT_TRUE(backupsIn(library.folder()).isEmpty());
    RawDb raw(library.file());
    EXPECT_EQ(appliedMigrations(raw), (QStringList{u"v1"_s, u"v2"_s, u"v3"_s, u"v4"_s}));
}

// Each migration is its own transaction: a failing one leaves no trace, the
// one applied before it stays, and the next run applies only what is missing.
TEST(OpenStore, AFailingMigrationAfterAnAppliedOneKeepsTheFirstAndIsRetriedAlone)
{
    TempLibrary library;
    ASSERT_TRUE(QDir().mkpath(library.folder()));
    const store::db::Migration first{u"m1"_s, {"CREATE TABLE first (x INTEGER)"}};
    // The first statement succeeds and the second names a table that does not exist, so there is
    // something to roll back.
    const store::db::Migration failing{
        u"m2"_s, {"CREATE TABLE second (y INTEGER)", "INSERT INTO no_such_table VALUES (1)"}};
    // Carries the same identifier as the failing one. Had the failure been recorded, this would be
    // skipped and the table second would never appear.
    const store::db::Migration fixed{u"m2"_s, {"CREATE TABLE second (y INTEGER)"}};
    {
        auto database = store::db::Database::openPool(library.file());
        EXPECT_THROW(store::db::migrate(*database, {first, failing}), StoreError);
    }
    {
        RawDb raw(library.file());
        EXPECT_EQ(appliedMigrations(raw), QStringList{u"m1"_s});
        EXPECT_EQ(schemaObjects(raw), (QStringList{u"table applied_migration"_s, u"table first"_s}))
            << "the failed migration's first statement was rolled back";
    }
    {
        auto database = store::db::Database::openPool(library.file());
        // Creating the table first again would fail, so finishing without an error shows that m1
        // was skipped.
        store::db::migrate(*database, {first, fixed});
    }
    RawDb raw(library.file());
    EXPECT_EQ(appliedMigrations(raw), (QStringList{u"m1"_s, u"m2"_s}));
    EXPECT_EQ(schemaObjects(raw),
              (QStringList{u"table applied_migration"_s, u"table first"_s, u"table second"_s}));
}

// Damaged pages are found by the integrity check, and as well by any call
// that reads them; either way every write is refused before it reaches the file.
TEST(OpenStore, ADamagedLibraryIsFoundAndNeverWrittenAgain)
{
    for (const bool checkFirst : {true, false}) {
        SCOPED_TRACE(checkFirst ? "found by the check" : "found by a read");
        TempLibrary library;
        {
            auto sound = library.open();
            // Many rows are needed to spread the library over enough pages to damage half of it.
            // The hash letter repeats after 26 rows, so rows 0 and 26 share a hash, which the
            // store accepts.
            for (int i = 0; i < 400; ++i) {
                store::Screenshot row;
                row.path = u"/p/shot-%1.png"_s.arg(i);
                row.originalName = row.currentName = u"shot-%1.png"_s.arg(i);
                row.contentHash = QString(64, QChar(u'a' + i % 26));
                row.createdAt = QDateTime::currentDateTimeUtc();
                sound->insertScreenshot(row);
            }
            EXPECT_TRUE(sound->quickCheck());
            EXPECT_FALSE(sound->damaged());
        }
        QByteArray bytes;
        {
            // The store is closed by now, which normally moves the write-ahead log into the main
            // file. Pages still in a log would be read from there and hide the damage.
            QFile file(library.file());
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            // Counts in pages of 4096 bytes. With 41 pages the overwrite starts at page offset 20
            // and covers 21 pages, up to the end. The front half, with the header, stays intact,
            // so the file can still be opened.
            const qint64 pages = file.size() / 4096;
            ASSERT_GT(pages, 8);
            file.seek(pages / 2 * 4096);
            file.write(QByteArray((pages - pages / 2) * 4096, '\x5a'));
            // The reference is taken after the damage, because that state is the one that must not
            // change.
            file.seek(0);
            bytes = file.readAll();
        }

        auto damaged = library.open();
        if (checkFirst) {
            EXPECT_FALSE(damaged->quickCheck());
        } else {
            bool threw = false;
            // Which rows lie on overwritten pages depends on the layout, so ids are tried in turn
            // until one read fails.
            for (qint64 id = 1; id <= 400 && !threw; ++id) {
                try {
                    damaged->screenshotById(id);
                } catch (const StoreError &error) {
                    threw = true;
                    // An extended code such as 779 also gives 11 after masking.
                    EXPECT_EQ(error.code() & 0xff, 11 /* SQLITE_CORRUPT */) << error.what();
                }
            }
            EXPECT_TRUE(threw);
        }
        EXPECT_TRUE(damaged->damaged());
        EXPECT_THROW(damaged->upsertWatchedFolder(u"/p"_s, std::nullopt, false), StoreError);
        // Closing can itself write to the file, so the bytes are compared only after the store is
        // gone.
        damaged.reset();
        QFile file(library.file());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
    }
}
