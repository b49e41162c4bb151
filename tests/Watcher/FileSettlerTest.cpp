#include "Watcher/FileSettler.h"
#include "Platform/Files.h"
#include "Support/TestFiles.h"

#include <QFile>

#include <ctime>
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
