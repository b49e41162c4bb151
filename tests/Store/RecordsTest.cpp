/*
 * Pins down how the Store's records turn into database text and back. The first tests check the
 * conversions alone: enumeration texts, record equality and dates. The later ones go through a
 * store, either writing by Store calls and looking at the columns with plain SQL, or planting a
 * value with SQL and reading it through the Store. In those the library is opened first and the
 * RawDb then works on the same file. Tests that need a store create their own, so rows and ids
 * never carry over from one to the next.
 */
#include "StoreTestSupport.h"

#include "Store/DateText.h"

#include <QTimeZone>
#include <gtest/gtest.h>

#include <functional>

using namespace storetest;
using namespace store;
using namespace Qt::Literals::StringLiterals;

TEST(Records, EnumerationsRoundTripTheirRawTextsExactly)
{
    // An unknown text comes back as nullopt, which equals no status, so a case missing from either
    // direction of the conversion fails here.
    for (ScreenshotStatus status : allScreenshotStatuses())
        EXPECT_EQ(screenshotStatusFromString(toString(status)), status);
    // `auto` is a C++ keyword, so the enumerator has to be spelled differently from the text that
    // is stored.
    EXPECT_EQ(toString(RenameSource::automatic), u"auto"_s);
    EXPECT_EQ(renameSourceFromString(u"reconcile"_s), RenameSource::reconcile);
    // Matching is exact: a capital letter, or the trailing blank tried below, makes a text unknown
    // instead of being forgiven.
    EXPECT_EQ(renameSourceFromString(u"Reconcile"_s), std::nullopt);
    EXPECT_EQ(screenshotStatusFromString(u"Named"_s), std::nullopt);
    EXPECT_EQ(jobKindFromString(u"renameAgain"_s), JobKind::renameAgain);
    EXPECT_EQ(jobStateFromString(u"done "_s), std::nullopt);
    QStringList order;
    for (ScreenshotStatus status : allScreenshotStatuses())
        order.append(toString(status));
    // The literal spells out both the texts and their order, so renaming, adding or moving a
    // status fails here even when the round trip above still holds.
    EXPECT_EQ(order.join(u','), u"pending,named,fallbackNamed,skipped,failed,reverted,missing"_s);
}

TEST(Records, EqualityComparesEveryFieldWithCanonicalText)
{
    // This é is the single code point U+00E9, while the copy gets an e followed by U+0301.
    // QString's own == compares code units and would call the two different, so the record's
    // equality has to treat them as the same text.
    Screenshot a = screenshot(u"/p/Caf\u00e9.png"_s);
    Screenshot b = a;
    b.path = u"/p/Cafe\u0301.png"_s; // the same text, decomposed
    EXPECT_EQ(a, b);
    // The decomposed path is still in place, but it was just shown to compare equal, so only
    // processedAt can make the difference.
    b.processedAt = a.createdAt;
    EXPECT_NE(a, b);
    // Starting again from `a` leaves one changed field for each inequality.
    b = a;
    b.id = 1;
    EXPECT_NE(a, b);
    b = a;
    // One millisecond is the finest step a QDateTime holds, so equality may not round times to
    // seconds.
    b.createdAt = a.createdAt.addMSecs(1);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.url().toLocalFile(), a.path);
}

TEST(Records, DatesAreStoredAsUtcTextWithMilliseconds)
{
    struct Case {
        const char *text;
        std::optional<qint64> msecs; // since the epoch, UTC
    };
    // Shorter forms fill up with zeros: a bare date is midnight UTC, and 14:05 is 9123 ms before
    // 14:05:09.123. Digits past the milliseconds do not count, and times before 1970 are negative.
    // 29 February exists in 2024 but not in 2026, and hour 24 or a point without digits makes the
    // whole text unreadable instead of being adjusted.
    const Case cases[] = {
        {"2026-03-07 14:05:09.123", 1772892309123},
        {"2026-03-07T14:05:09.123456Z", 1772892309123},
        {"2026-03-07 14:05:09", 1772892309000},
        {"2026-03-07 14:05", 1772892300000},
        {"2026-03-07", 1772841600000},
        {"1969-12-31 23:59:59.999", -1},
        {"2024-02-29 00:00:00.000", 1709164800000},
        {"2026-02-29 00:00:00.000", std::nullopt},
        {"2026-03-07 24:00:00.000", std::nullopt},
        {"2026-03-07 14:05:09.", std::nullopt},
        {"yesterday", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = datetext::parse(QString::fromLatin1(c.text));
        // Being fatal, this check guarantees that the expected value exists when it is
        // dereferenced below.
        ASSERT_EQ(parsed.has_value(), c.msecs.has_value());
        if (parsed) {
            EXPECT_EQ(parsed->toMSecsSinceEpoch(), *c.msecs);
        }
    }
    // 09:30 two hours ahead of UTC is written as 07:30, whatever the zone.
    const QDateTime local(QDate(2026, 3, 7), QTime(9, 30, 0, 45), QTimeZone(7200));
    // 45 ms is padded to 045. With a fixed width for every part, the order of the texts is the
    // order of the times.
    EXPECT_EQ(datetext::format(local), u"2026-03-07 07:30:00.045"_s);
    EXPECT_EQ(datetext::format(QDateTime::fromMSecsSinceEpoch(-1, Qt::UTC)), u"1969-12-31 23:59:59.999"_s);
}

TEST(Records, StorageFormsInTheDatabase)
{
    TempLibrary library;
    auto store = library.open();
    RawDb raw(library.file());

    Screenshot s = screenshot(u"/p/Shot.png"_s);
    s.createdAt = QDateTime(QDate(2026, 3, 7), QTime(9, 30, 0, 123), QTimeZone(7200));
    s.category = u"receipt"_s;
    s.originalDirectory = u"/p"_s;
    // The returned record replaces the local one because it carries the id, which the lookup and
    // the update below depend on.
    s = store->insertScreenshot(s);
    ASSERT_TRUE(s.id);
    // The time was given as 09:30 at two hours ahead, so the column must hold 07:30. The
    // processedAt never set here must be NULL, not an empty text.
    EXPECT_EQ(raw.rows(u"SELECT createdAt, processedAt, category, status FROM screenshot"_s).first(),
              (QVariantList{u"2026-03-07 07:30:00.123"_s, QVariant(), u"receipt"_s, u"named"_s}));
    EXPECT_EQ(store->screenshotById(*s.id), s);

    // An update with an absent field clears the column.
    s.category.reset();
    s.originalDirectory.reset();
    store->updateScreenshot(s);
    EXPECT_EQ(raw.rows(u"SELECT category, originalDirectory FROM screenshot"_s).first(),
              (QVariantList{QVariant(), QVariant()}));

    // Truth values: 1/0 written, any non-zero integer reads true; bytes unchanged.
    const QByteArray bookmark("\x00\x01/home/a\xff", 10);
    // The bookmark's length is given as 10 (two bytes, the seven of /home/a, and 0xff) because its
    // leading zero byte would otherwise end the literal at once. Anything that handled it as text
    // on the way would cut or alter it.
    const WatchedFolder folder = store->upsertWatchedFolder(u"/home/a"_s, bookmark, true);
    EXPECT_EQ(raw.rows(u"SELECT allImages, autoFile, bookmark FROM watched_folder"_s).first(),
              (QVariantList{qint64(1), qint64(0), bookmark}));
    // The Store writes 1 for true, so a 2 can only be planted by SQL.
    raw.exec(u"UPDATE watched_folder SET allImages = 2"_s);
    ASSERT_EQ(store->watchedFolders().size(), 1);
    EXPECT_TRUE(store->watchedFolders().first().allImages);
    EXPECT_EQ(store->watchedFolders().first().bookmark, bookmark);
}

TEST(Records, IdsComeFromInsertAndAreNeverReused)
{
    auto store = Store::inMemoryStore();
    const Screenshot first = store->insertScreenshot(screenshot(u"/p/1.png"_s));
    // Deleting the newest row is the telling case: a plain SQLite rowid is one more than the
    // largest present, so the emptied table would hand out the same id again.
    store->deleteScreenshot(*first.id);
    const Screenshot second = store->insertScreenshot(screenshot(u"/p/2.png"_s));
    EXPECT_GT(*second.id, *first.id);

    // A unique conflict leaves nothing behind.
    try {
        store->insertScreenshot(screenshot(u"/p/2.png"_s));
        FAIL() << "inserted a second row on one path";
    } catch (const StoreError &error) {
        EXPECT_EQ(error.kind(), StoreError::Kind::database);
        // SQLite's extended codes keep the primary code in their low byte. A unique conflict may
        // arrive as 2067, which is 8 * 256 + 19, and the mask brings it back to 19.
        EXPECT_EQ(error.code() & 0xff, 19 /* SQLITE_CONSTRAINT */);
    }
    // Only the second screenshot counts: the first was deleted and the conflicting one was never
    // added.
    EXPECT_EQ(store->screenshotCount(), 1);
}

TEST(Records, StoredTextsThatFitNoCaseFailTheWholeFetch)
{
    struct Case {
        const char *column;
        const char *stored;
        const char *named; // what the error must name; null: the row reads fine
    };
    // Statuses and dates are checked on reading, and a processedAt that is present but empty is an
    // error, not an absent date. The namerKind and category columns are free text, so any value
    // reads. A bad status is reported by its type, a bad date by its column.
    const Case cases[] = {
        {"status", "Named", "ScreenshotStatus"},
        {"status", "done", "ScreenshotStatus"},
        {"createdAt", "last Tuesday", "createdAt"},
        {"processedAt", "", "processedAt"},
        {"namerKind", "manual", nullptr},
        {"category", "anything at all", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        // A new library for each case keeps one planted value from failing the next, and makes the
        // ids start at 1.
        TempLibrary library;
        auto store = library.open();
        // The ids are 1 to 3, so the damaged row 2 has a good one on either side. A fetch that
        // skipped it would return two rows and no error.
        for (int i = 0; i < 3; ++i)
            store->insertScreenshot(screenshot(u"/p/%1.png"_s.arg(i)));
        // SQL cannot bind a column name, so it is put into the statement's text, while the value
        // is bound.
        RawDb(library.file())
            .exec(u"UPDATE screenshot SET %1 = ? WHERE id = 2"_s.arg(QLatin1String(c.column)),
                  {QString::fromUtf8(c.stored)});
        const auto fetchAll = [&] {
            return store->libraryScreenshots(LibraryFilter::all(), QTimeZone::utc(), QDateTime::currentDateTimeUtc(),
                                             10);
        };
        if (!c.named) {
            EXPECT_EQ(fetchAll().size(), 3);
            continue;
        }
        try {
            fetchAll();
            FAIL() << "the fetch returned rows";
        } catch (const StoreError &error) {
            EXPECT_EQ(error.kind(), StoreError::Kind::decoding);
            EXPECT_TRUE(error.message().contains(QLatin1String(c.named))) << error.what();
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.stored))) << error.what();
        }
    }
}

TEST(Records, ListsReadEveryStoredFormOfAValue)
{
    // Only NULL is absent: an empty text or a zero is a value. Text kept as
    // bytes or as a number reads as its text, and a number kept as text as the number.
    struct Case {
        const char *column;
        QVariant stored;
        // The fields differ in type, so each case brings its own check instead of an expected
        // value.
        std::function<bool(const Screenshot &)> reads;
    };
    const Case cases[] = {
        {"category", u""_s, [](const Screenshot &s) { return s.category == u""_s; }},
        {"category", QVariant(), [](const Screenshot &s) { return !s.category; }},
        {"namerKind", u"ocr"_s, [](const Screenshot &s) { return s.namerKind == u"ocr"_s; }},
        {"tags", QByteArray("caf\xc3\xa9 na\xc3\xafve"),
         [](const Screenshot &s) { return s.tags == u"café naïve"_s; }},
        {"tags", qint64(42), [](const Screenshot &s) { return s.tags == u"42"_s; }},
        {"path", u"/p/Bücher 日本 \"q\".png"_s,
         [](const Screenshot &s) { return s.path == u"/p/Bücher 日本 \"q\".png"_s; }},
        {"width", u"12"_s, [](const Screenshot &s) { return s.width == 12; }},
        {"width", qint64(0), [](const Screenshot &s) { return s.width == 0; }},
        {"width", QVariant(), [](const Screenshot &s) { return !s.width; }},
        {"folderId", QVariant(), [](const Screenshot &s) { return !s.folderId; }},
        {"processedAt", u"2026-03-07T14:05:09.123Z"_s,
         [](const Screenshot &s) { return s.processedAt == utc("2026-03-07T14:05:09.123"); }},
        {"processedAt", QVariant(), [](const Screenshot &s) { return !s.processedAt; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " = " + c.stored.toString().toStdString());
        TempLibrary library;
        auto store = library.open();
        store->insertScreenshot(screenshot(u"/p/1.png"_s));
        // No WHERE is needed, as the library holds a single row.
        RawDb(library.file())
            .exec(u"UPDATE screenshot SET %1 = ?"_s.arg(QLatin1String(c.column)), {c.stored});
        const QList<Screenshot> listed = store->libraryScreenshots(LibraryFilter::all(), QTimeZone::utc(),
                                                                   QDateTime::currentDateTimeUtc(), 10);
        ASSERT_EQ(listed.size(), 1);
        EXPECT_TRUE(c.reads(listed.first()));
    }
}

TEST(Records, ALongFetchReadsRecurringTextsBackExactly)
{
    // Texts that recur from row to row are decoded once per fetch: rows must
    // still get their own values, whether a value recurs, is new, comes back
    // after twenty others, is empty or absent, or equals another field's.
    TempLibrary library;
    auto store = library.open();
    const QDateTime start = utc("2026-01-01T00:00:00");
    QList<Screenshot> written;
    for (int i = 0; i < 60; ++i) {
        Screenshot s = screenshot(u"/p/%1.png"_s.arg(i));
        // Distinct times, one second apart, leave the newest-first order without ties.
        s.createdAt = start.addSecs(i);
        // The fields repeat at different intervals, so their values meet in changing combinations.
        // Rows 1 and 24 share "category 1", with the other categories between them, and row 1 has
        // that same text as its app.
        s.category = i % 5 == 0 ? std::nullopt : std::optional(u"category %1"_s.arg(i % 23));
        s.app = i % 7 == 0 ? u""_s : u"category %1"_s.arg(i % 3);
        s.sensitiveKinds = i % 2 ? u"apiKey"_s : u""_s;
        s.namerKind = i % 4 ? std::optional(u"heuristic"_s) : std::nullopt;
        s.status = i % 3 ? ScreenshotStatus::named : ScreenshotStatus::failed;
        s.originalDirectory = u"/déjà/%1"_s.arg(i % 19);
        written.prepend(store->insertScreenshot(s)); // the list is newest first
    }
    // The limit of 100 exceeds the 60 rows, and the time passed in is later than all of them.
    // Comparing whole records catches a text that landed in the wrong row or field.
    EXPECT_EQ(store->libraryScreenshots(LibraryFilter::all(), QTimeZone::utc(), start.addDays(1), 100), written);
}

TEST(Records, UpdateWritesOnlyTheRecordsColumnsAndNeedsItsRow)
{
    TempLibrary library;
    auto store = library.open();
    Screenshot s = store->insertScreenshot(screenshot(u"/p/Shot.png"_s));
    {
        // A column a newer program added, with a value of its own.
        RawDb raw(library.file());
        raw.exec(u"ALTER TABLE screenshot ADD COLUMN ocrLanguage TEXT"_s);
        raw.exec(u"UPDATE screenshot SET ocrLanguage = 'deu'"_s);
    }
    s.currentName = u"Receipt.png"_s;
    // The record was read before the column existed and knows nothing of it. An update that
    // replaced the whole row would reset ocrLanguage to NULL, so the statement must set named
    // columns only.
    store->updateScreenshot(s);
    EXPECT_EQ(store->screenshotById(*s.id)->currentName, u"Receipt.png"_s);
    EXPECT_EQ(RawDb(library.file()).scalar(u"SELECT ocrLanguage FROM screenshot"_s).toString(), u"deu"_s);

    Screenshot ghost = s;
    // Only the id differs from a stored row. To SQLite an UPDATE that matches nothing is a
    // success, so the Store has to notice the missing row itself.
    ghost.id = 999;
    try {
        store->updateScreenshot(ghost);
        FAIL() << "updated a row that does not exist";
    } catch (const StoreError &error) {
        EXPECT_EQ(error.kind(), StoreError::Kind::recordNotFound);
        EXPECT_TRUE(error.message().contains(u"screenshot"_s) && error.message().contains(u"999"_s))
            << error.what();
    }
    Job job = store->enqueueJob(std::nullopt, u"/p/x.png"_s, JobKind::autoRename);
    // The job just queued exists under another id, so the update must look for its row by id and
    // not fall back on the path.
    job.id = 999;
    EXPECT_THROW(store->updateJob(job), StoreError);
}
