#include "Platform/Parts.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace {

TEST(Parts, EveryPartRunsOnceAllAtOnceOnThreadsOfTheirOwn)
{
    std::atomic<int> arrived{0};
    std::mutex mutex;
    std::multiset<int> parts;
    std::set<std::thread::id> threads;
    platform::runInParts(3, [&](int part) {
        ++arrived;
        while (arrived < 3) // all three run at the same time
            std::this_thread::yield();
        std::lock_guard lock(mutex);
        parts.insert(part);
        threads.insert(std::this_thread::get_id());
    });
    EXPECT_EQ(parts, (std::multiset<int>{0, 1, 2}));
    EXPECT_EQ(threads.size(), 3u);
    EXPECT_TRUE(threads.count(std::this_thread::get_id()));

    int runs = 0;
    platform::runInParts(0, [&](int) { ++runs; });
    EXPECT_EQ(runs, 0);
}

TEST(Parts, AFailingPartLetsTheOthersEndAndItsErrorComesOut)
{
    std::atomic<int> ended{0};
    try {
        platform::runInParts(3, [&](int part) {
            if (part == 1)
                throw std::runtime_error("part 1");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ++ended;
        });
        ADD_FAILURE() << "a failed part fails the run";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "part 1");
    }
    EXPECT_EQ(ended, 2);
}

// With no room left for another thread's stack, every part still runs, those
// without a thread on the calling one; a thread start that failed used to
// leave the started ones joinable, which ends the process.
int runWithoutThreads()
{
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t room = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (4 << 20); // less than a stack
    const rlimit limit{room, room};
    setrlimit(RLIMIT_AS, &limit);
    std::mutex mutex;
    std::set<int> parts;
    platform::runInParts(3, [&](int part) {
        std::lock_guard lock(mutex);
        parts.insert(part);
    });
    return parts == std::set<int>{0, 1, 2} ? 0 : 1;
}

TEST(PartsDeathTest, WithoutThreadsEveryPartStillRuns)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(runWithoutThreads()), ::testing::ExitedWithCode(0), "");
}

} // namespace
