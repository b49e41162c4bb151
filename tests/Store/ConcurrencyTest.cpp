#include "Store/Database.h"
#include "StoreTestSupport.h"

#include <QTimeZone>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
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

// A read in parts takes the readers that are free, one at least, so it never
// waits on a pool it holds itself; every part ends before the first error of
// any is thrown.
TEST(Concurrency, AReadInPartsTakesTheFreeReadersAndThrowsOnceAllEnded)
{
    TempLibrary library;
    library.open();
    const auto database = db::Database::openPool(library.file());

    std::mutex mutex;
    std::condition_variable changed;
    int busy = 0;
    bool release = false;
    std::vector<std::thread> holders;
    for (int i = 0; i < db::Database::maxReaders - 1; ++i) {
        holders.emplace_back([&] {
            database->read([&](db::Connection &) {
                std::unique_lock lock(mutex);
                ++busy;
                changed.notify_all();
                changed.wait(lock, [&] { return release; });
            });
        });
    }
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return busy == db::Database::maxReaders - 1; });
    }
    std::vector<int> counts;
    EXPECT_EQ(
        database->readInParts(4, nullptr, [&](db::Connection &, int, int count) { counts.push_back(count); }),
        1);
    EXPECT_EQ(counts, std::vector<int>{1});
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    for (std::thread &holder : holders)
        holder.join();

    // All free again: one part each, at once, on threads and connections of their own.
    std::atomic<int> arrived{0};
    std::set<std::pair<int, int>> seen;
    std::set<std::thread::id> threads;
    std::set<sqlite3 *> connections;
    EXPECT_EQ(database->readInParts(3, nullptr,
                                    [&](db::Connection &c, int part, int count) {
                                        ++arrived;
                                        while (arrived < count) // all three run at the same time
                                            std::this_thread::yield();
                                        std::lock_guard lock(mutex);
                                        seen.insert({part, count});
                                        threads.insert(std::this_thread::get_id());
                                        connections.insert(c.handle());
                                    }),
              3);
    EXPECT_EQ(seen, (std::set<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}}));
    EXPECT_EQ(threads.size(), 3u);
    EXPECT_EQ(connections.size(), 3u);

    // A failing part: the others still end, and its error comes out.
    std::atomic<int> ended{0};
    try {
        database->readInParts(3, nullptr, [&](db::Connection &c, int part, int) {
            if (part == 1) {
                db::Statement bad(c, "SELECT * FROM no_such_table");
                bad.step();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ++ended;
        });
        ADD_FAILURE() << "a failed part fails the read";
    } catch (const StoreError &e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(u"no_such_table"_s), -1) << e.what();
    }
    EXPECT_EQ(ended, 2);
    // The pool is whole afterwards.
    EXPECT_EQ(database->readInParts(db::Database::maxReaders, nullptr, [](db::Connection &, int, int) {}),
              db::Database::maxReaders);
}
