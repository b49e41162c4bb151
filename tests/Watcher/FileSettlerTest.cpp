#include "Watcher/FileSettler.h"
#include "Platform/Files.h"
#include "Support/TestFiles.h"

#include <QFile>

#include <condition_variable>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;
using watcher::FileSettler;
using watcher::SettleClock;

// Settling on virtual time: each sleep moves the clock forward and lets the
// case act on the real file for the time that passed (grow it every 0.1 s,
// delete it), so a 20 s limit takes no real time.
TEST(FileSettler, SettlesOnlyOnAStableNonZeroSizeWithinTheLimit)
{
    struct Case {
        const char *label;
        QByteArray initial;
        SettleClock::duration growUntil; // appends a byte every 0.1 s before this
        std::optional<SettleClock::duration> deleteAt;
        SettleClock::duration limit;
        bool settled;
        SettleClock::duration elapsed; // virtual time at the answer
    };
    const Case cases[] = {
        {"complete on arrival settles on the fourth reading", "png", 0s, {}, 20s, true, 600ms},
        {"growing every 0.1 s gives up at the limit", "png", 30s, {}, 20s, false, 20s},
        {"growth that stops settles after the last change", "png", 1s, {}, 20s, true, 1600ms},
        {"deleted while settling fails at the next reading", "png", 0s, 300ms, 20s, false, 400ms},
        {"an empty file never settles", "", 0s, {}, 3s, false, 3s},
        {"no time allowed", "png", 0s, {}, 0s, false, 0s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"shot.png"_s);
        ASSERT_TRUE(testsupport::writeFile(path, c.initial));

        const SettleClock::time_point start{};
        SettleClock::time_point now = start;
        SettleClock::duration grownUpTo = 0s;
        watcher::SettleTiming timing;
        timing.now = [&] { return now; };
        timing.sleepUntil = [&](SettleClock::time_point until) {
            for (; grownUpTo + 100ms <= std::min(until - start, c.growUntil); grownUpTo += 100ms)
                testsupport::appendFile(path, "x");
            if (c.deleteAt && now - start < *c.deleteAt && until - start >= *c.deleteAt)
                QFile::remove(path);
            now = until;
        };
        const bool settled =
            FileSettler::waitUntilSettled(QUrl::fromLocalFile(path), 500ms, 200ms, c.limit, timing);
        EXPECT_EQ(settled, c.settled);
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - start);
        EXPECT_GE(elapsed, c.elapsed);
        EXPECT_LT(elapsed, c.elapsed + 200ms);
    }
}

// On virtual time, with the wall clock at the file's own change time: a file
// that is complete when settling starts is read four times, 0.6 s apart from
// the first reading to the last.
TEST(FileSettler, AStableFileSettlesInAboutSixTenthsOfASecond)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"shot.png"_s);
    ASSERT_TRUE(testsupport::writeFile(path));
    const std::optional<platform::files::FileStatus> written = platform::files::status(path);
    ASSERT_TRUE(written);

    SettleClock::time_point now{};
    int sleeps = 0;
    watcher::SettleTiming timing;
    timing.now = [&] { return now; };
    timing.sleepUntil = [&](SettleClock::time_point until) {
        ++sleeps;
        now = until;
    };
    timing.wallNow = [&] {
        return written->changeTime.addMSecs(std::chrono::milliseconds(now.time_since_epoch() / 1ms).count());
    };
    EXPECT_TRUE(FileSettler::waitUntilSettled(QUrl::fromLocalFile(path), 500ms, 200ms, 20s, timing));
    EXPECT_EQ(now - SettleClock::time_point{}, 600ms);
    EXPECT_EQ(sleeps, 3) << "a sleep between each two of the four readings";

    EXPECT_EQ(FileSettler::fileSize(QUrl::fromLocalFile(path)), qint64(11));
    EXPECT_FALSE(FileSettler::fileSize(QUrl::fromLocalFile(dir.filePath(u"gone.png"_s))).has_value());
}

// A file the kernel has not seen changed for the watcher's debounce and a
// whole stable period after it needs no polling. One delivered right after the
// debounce is polled, since its writer may only have paused; so is one whose
// change time lies ahead of the clock, and one whose modification time was set
// back (as `cp -p` does when it finishes), since the change time still shows
// the write.
TEST(FileSettler, AFileLeftAloneSettlesAtOnceButABackdatedOneIsPolled)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"shot.png"_s);
    ASSERT_TRUE(testsupport::writeFile(path, "png"));

    struct Case {
        const char *label;
        bool backdateModification;
        std::chrono::milliseconds wallClockAhead; // of the file's change time
        SettleClock::duration elapsed;
    };
    const Case cases[] = {
        {"quiet for the debounce and the stable period", false, 1000ms, 0s},
        {"quiet for a day", false, 24h, 0s},
        {"delivered after the debounce: a writer may have paused", false, 600ms, 600ms},
        {"just short of the whole quiet", false, 999ms, 600ms},
        {"just written", false, 0ms, 600ms},
        {"changed in the future", false, -10000ms, 600ms},
        {"modification time set back an hour", true, 0ms, 600ms},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        if (c.backdateModification) {
            const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        }
        const std::optional<platform::files::FileStatus> status = platform::files::status(path);
        ASSERT_TRUE(status);
        SettleClock::time_point now{};
        watcher::SettleTiming timing;
        timing.now = [&] { return now; };
        timing.sleepUntil = [&](SettleClock::time_point until) { now = until; };
        timing.wallNow = [&] { return status->changeTime.addMSecs(c.wallClockAhead.count()); };
        EXPECT_TRUE(FileSettler::waitUntilSettled(QUrl::fromLocalFile(path), 500ms, 200ms, 20s, timing));
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(now - SettleClock::time_point{});
        EXPECT_GE(elapsed, c.elapsed);
        EXPECT_LT(elapsed, c.elapsed + 200ms);
    }
}

namespace {

// What a settling line told about its files, waited for on the test's thread.
struct Outcomes {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<QString, bool> settled;
    std::set<std::thread::id> threads;
    std::set<QString> slow;

    watcher::SettlingLine::Wait wait(const QString &path, SettleClock::duration limit)
    {
        watcher::SettlingLine::Wait wait;
        wait.file = QUrl::fromLocalFile(path);
        wait.stablePeriod = 500ms;
        wait.pollInterval = 200ms;
        wait.timeLimit = limit;
        wait.slow = [this, path] {
            std::lock_guard lock(mutex);
            slow.insert(path);
            changed.notify_all();
        };
        wait.done = [this, path](bool result) {
            std::lock_guard lock(mutex);
            settled[path] = result;
            threads.insert(std::this_thread::get_id());
            changed.notify_all();
        };
        return wait;
    }
    // A guard against a hang only.
    bool waitFor(const std::function<bool()> &condition)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 60s, condition);
    }
};

} // namespace

// Files added together settle side by side on the line's one thread, each as
// waitUntilSettled would have it, on virtual time.
TEST(SettlingLine, SettlesManyFilesTogetherOnOneThread)
{
    QTemporaryDir dir;
    struct Case {
        const char *name;
        QByteArray initial;
        bool growsForASecond;
        bool removed;
        bool admitted;
        SettleClock::duration limit;
        bool settled;
    };
    const Case cases[] = {
        {"complete", "png", false, false, true, 20s, true},
        {"grows, then stops", "png", true, false, true, 20s, true},
        {"empty", "", false, false, true, 3s, false},
        {"removed", "png", false, true, true, 20s, false},
        {"not admitted", "png", false, false, false, 20s, false},
        {"no time allowed", "png", false, false, true, 0s, false},
    };
    std::mutex clockMutex;
    SettleClock::time_point now{};
    const QString growing = dir.filePath(u"grows, then stops.png"_s);
    watcher::SettleTiming timing;
    timing.now = [&] {
        std::lock_guard lock(clockMutex);
        return now;
    };
    timing.sleepUntil = [&](SettleClock::time_point until) {
        std::lock_guard lock(clockMutex);
        for (; now < std::min(until, SettleClock::time_point{} + 1s); now += 100ms)
            testsupport::appendFile(growing, "x");
        now = std::max(now, until);
    };

    Outcomes outcomes;
    {
        watcher::SettlingLine line(timing);
        for (const Case &c : cases) {
            const QString path = dir.filePath(QString::fromUtf8(c.name) + u".png"_s);
            ASSERT_TRUE(testsupport::writeFile(path, c.initial));
            if (c.removed)
                QFile::remove(path);
            watcher::SettlingLine::Wait wait = outcomes.wait(path, c.limit);
            if (!c.admitted)
                wait.admit = [] { return false; };
            line.add(std::move(wait));
        }
        ASSERT_TRUE(outcomes.waitFor([&] { return outcomes.settled.size() == std::size(cases); }));
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcomes.settled[dir.filePath(QString::fromUtf8(c.name) + u".png"_s)], c.settled);
    }
    EXPECT_EQ(outcomes.threads.size(), 1u);
    EXPECT_FALSE(outcomes.threads.contains(std::this_thread::get_id()));
}

// On real time: a file that keeps the line waiting is told slow once a poll
// interval has passed; stopping ends it unsettled, and a file added after the
// stop ends unsettled at once.
TEST(SettlingLine, StoppingEndsEveryFileStillSettling)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath(u"empty.png"_s);
    const QString late = dir.filePath(u"late.png"_s);
    ASSERT_TRUE(testsupport::writeFile(empty, ""));
    ASSERT_TRUE(testsupport::writeFile(late));

    Outcomes outcomes;
    watcher::SettlingLine line;
    line.add(outcomes.wait(empty, 24h));
    ASSERT_TRUE(outcomes.waitFor([&] { return outcomes.slow.contains(empty); }));
    {
        std::lock_guard lock(outcomes.mutex);
        EXPECT_TRUE(outcomes.settled.empty());
    }
    line.stop();
    EXPECT_EQ(outcomes.settled, (std::map<QString, bool>{{empty, false}}));
    line.add(outcomes.wait(late, 20s));
    EXPECT_EQ(outcomes.settled, (std::map<QString, bool>{{empty, false}, {late, false}}));
}
