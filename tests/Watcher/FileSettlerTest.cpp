#include "Watcher/FileSettler.h"
#include "Support/TestFiles.h"

#include <QElapsedTimer>
#include <QFile>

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

TEST(FileSettler, AStableFileSettlesInAboutSixTenthsOfASecond)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"shot.png"_s);
    ASSERT_TRUE(testsupport::writeFile(path));
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(FileSettler::waitUntilSettled(QUrl::fromLocalFile(path), 500ms, 200ms, 20s));
    EXPECT_GE(timer.elapsed(), 500);
    EXPECT_LT(timer.elapsed(), 5000);

    EXPECT_EQ(FileSettler::fileSize(QUrl::fromLocalFile(path)), qint64(11));
    EXPECT_FALSE(FileSettler::fileSize(QUrl::fromLocalFile(dir.filePath(u"gone.png"_s))).has_value());
}
