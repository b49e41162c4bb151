#include "Store/Database.h"
#include "StoreTestSupport.h"

#include <QTimeZone>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

using namespace storetest;
using namespace store;
using namespace Qt::Literals::StringLiterals;

// Writers and readers at once on one store: every operation succeeds (no
// SQLITE_BUSY, no torn read) and the final counts are exact.
TEST(Concurrency, WritersAndSearchersShareOneStore)
{
    TempLibrary library;
    auto store = library.open();
    constexpr int writers = 2;
    constexpr int searchers = 4;
    constexpr int renamesPerWriter = 300;
    constexpr int searchesPerSearcher = 150;

    std::atomic<int> errors{0};
    std::atomic<int> writersDone{0};
    std::vector<std::thread> threads;
    std::vector<std::string> messages(writers + searchers);
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&, w] {
            try {
                for (int i = 0; i < renamesPerWriter; ++i) {
                    Screenshot s = screenshot(u"/p/w%1-%2.png"_s.arg(w).arg(i));
                    s = store->recordRename(s, s.currentName, u"Invoice %1 %2.png"_s.arg(w).arg(i),
                                            QDateTime::currentDateTimeUtc(), RenameSource::automatic,
                                            std::nullopt, u"invoice total writer%1"_s.arg(w));
                    if (i % 3 == 0) // a second rename of the same row
                        store->recordRename(s, s.currentName, s.currentName, QDateTime::currentDateTimeUtc(),
                                            RenameSource::manual, std::nullopt, std::nullopt);
                }
            } catch (const std::exception &e) {
                messages[w] = e.what();
                ++errors;
            }
            ++writersDone;
        });
    }
    for (int r = 0; r < searchers; ++r) {
        threads.emplace_back([&, r] {
            try {
                int previous = 0;
                // Keep reading while the writers write, within a fixed bound.
                for (int i = 0;
                     i < 20 * searchesPerSearcher && (i < searchesPerSearcher || writersDone < writers);
                     ++i) {
                    const int found = static_cast<int>(store->searchScreenshots(u"invoice"_s, 1000).size());
                    const LibraryCounts counts =
                        store->libraryCounts(QTimeZone::utc(), QDateTime::currentDateTimeUtc());
                    // Each read sees a committed state, and committed states only grow here.
                    if (found < previous || counts.all < found)
                        throw std::runtime_error("a read went back in time");
                    previous = found;
                }
            } catch (const std::exception &e) {
                messages[writers + r] = e.what();
                ++errors;
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    for (const std::string &message : messages)
        EXPECT_TRUE(message.empty()) << message;
    EXPECT_EQ(errors.load(), 0);

    const int total = writers * renamesPerWriter;
    EXPECT_EQ(store->screenshotCount(), total);
    EXPECT_EQ(store->searchScreenshots(u"invoice"_s, 10000).size(), total);
    EXPECT_EQ(store->searchScreenshots(u"writer1"_s, 10000).size(), renamesPerWriter);
    EXPECT_EQ(store->libraryCounts(QTimeZone::utc(), QDateTime::currentDateTimeUtc()).all, total);
    RawDb raw(library.file());
    EXPECT_EQ(raw.scalar(u"SELECT count(*) FROM rename_log"_s).toLongLong(),
              total + writers * ((renamesPerWriter + 2) / 3));
}

// An idle reader lets go of its map of the library file and of the pages it
// copied into its cache, and the writer of its cache, so an idle app holds
// none of them; the next read maps the file again.
TEST(Concurrency, IdleReadersLetGoOfTheirMapsAndCaches)
{
    TempLibrary library;
    std::optional<RawDb> keepsTheLog; // the last connection to close empties it into the file
    {
        const auto store = library.open();
        keepsTheLog.emplace(library.file());
        for (int i = 0; i < 50; ++i)
            store->insertScreenshot(screenshot(u"/p/%1.png"_s.arg(i)));
        // Into the file itself: pages still in the write-ahead log are not mapped.
        keepsTheLog->exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
        // These stay in the log, and a reader copies them into its cache.
        const QString folder = u"/p/"_s + QString(1000, u'f');
        for (int i = 50; i < 450; ++i)
            store->insertScreenshot(screenshot(u"%1/%2.png"_s.arg(folder).arg(i)));
    }
    const auto database = db::Database::openPool(library.file());
    const auto readAll = [&] {
        return database->read([](db::Connection &c) {
            db::Statement query(c, "SELECT count(*), sum(length(path)) FROM screenshot");
            return query.step() ? query.int64(0) : -1;
        });
    };
    const auto cachedBy = [](db::Connection &c) {
        int bytes = 0, highest = 0;
        sqlite3_db_status(c.handle(), SQLITE_DBSTATUS_CACHE_USED, &bytes, &highest, 0);
        return bytes;
    };
    const auto cached = [&] { return database->read(cachedBy); };
    const auto cachedByWriter = [&] { return database->exclusive(cachedBy); };
    ASSERT_EQ(readAll(), 450);
    EXPECT_EQ(mapsOf(library.file()).size(), 1);
    const int cachedWhileReading = cached();
    // The writer goes through every page of the table.
    database->write([](db::Connection &c) { c.execute("UPDATE screenshot SET path = path || '~'"); });
    const int cachedWhileWriting = cachedByWriter();

    database->setUnmapAfter(std::chrono::milliseconds(20));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60); // a hang guard
    while (!mapsOf(library.file()).isEmpty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(mapsOf(library.file()).isEmpty());
    EXPECT_LT(cached(), cachedWhileReading / 4) << "of " << cachedWhileReading << " bytes cached";
    EXPECT_LT(cachedByWriter(), cachedWhileWriting / 4) << "of " << cachedWhileWriting << " bytes cached";

    database->setUnmapAfter(std::chrono::hours(1));
    ASSERT_EQ(readAll(), 450);
    EXPECT_EQ(mapsOf(library.file()).size(), 1);
}
