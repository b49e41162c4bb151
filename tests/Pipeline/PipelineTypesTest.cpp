/*
 * Pins down the exact texts and comparisons of the pipeline's value types, without running a
 * pipeline. The stage timings read a clock that moves only when a test advances it, so their sums
 * are exact. The other tests build values directly and compare their strings, so a changed wording
 * fails here.
 */
#include "Pipeline/PipelineTypes.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace pipeline;
using namespace std::chrono;

namespace {
// A clock the test moves by hand.
struct ManualClock {
    StageClock::Clock::time_point now{};
    std::function<StageClock::Clock::time_point()> source()
    {
        // Captures this, so the clock must stay in place and outlive the StageClock that reads it;
        // the tests declare it first.
        return [this] { return now; };
    }
};
} // namespace

TEST(StageClock, TruncatesToWholeMillisecondsAndTotalsFromTheStart)
{
    ManualClock clock;
    StageClock stages(clock.source());
    EXPECT_EQ(stages.summary(), QStringLiteral(" total=0ms"));

    // 1.9999 ms is cut to 1, not rounded to 2.
    clock.now += microseconds(1999) + nanoseconds(900);
    stages.mark(QStringLiteral("checks"));
    clock.now += microseconds(400);
    stages.mark(QStringLiteral("settle"));
    clock.now += milliseconds(231);
    stages.mark(QStringLiteral("name:heuristic"));
    // Time after the last mark belongs to no stage but counts in the total: 1.9999 + 0.4 + 231 +
    // 0.7 = 234.0999 ms gives 234, while the printed stages add up to only 232.
    clock.now += microseconds(700);
    EXPECT_EQ(stages.summary(), QStringLiteral("checks=1ms settle=0ms name:heuristic=231ms total=234ms"));
}

TEST(StageClock, OneStageOfTwoMilliseconds)
{
    ManualClock clock;
    StageClock stages(clock.source());
    clock.now += milliseconds(2);
    stages.mark(QStringLiteral("checks"));
    EXPECT_EQ(stages.summary(), QStringLiteral("checks=2ms total=2ms"));
}

TEST(PipelineVocabulary, SkipReasonsRoundTripTheirExactRawTexts)
{
    // The list is written by hand, so a new reason is covered only once it is added here.
    for (SkipReason reason : {SkipReason::gone, SkipReason::alreadyKnown, SkipReason::notScreenshot,
                              SkipReason::tooOld, SkipReason::neverSettled, SkipReason::movedOutside})
        EXPECT_EQ(skipReasonFromString(toString(reason)), reason);
    EXPECT_EQ(toString(SkipReason::tooOld), QStringLiteral("tooOld"));
    // Matching is case-sensitive, and a null string yields no reason.
    EXPECT_FALSE(skipReasonFromString(QStringLiteral("TooOld")));
    EXPECT_FALSE(skipReasonFromString(QString()));
}

TEST(PipelineVocabulary, ErrorTextsAreTheOnesTheUserSees)
{
    EXPECT_STREQ(PipelineError::unknownScreenshot(42).what(), "No screenshot with id 42");
    EXPECT_STREQ(PipelineError::unknownScreenshot(-7).what(), "No screenshot with id -7");
    EXPECT_STREQ(PipelineError::fileMissing(QStringLiteral("/a/b.png")).what(), "The file is no longer at /a/b.png");
    EXPECT_EQ(PipelineError::fileChanged(QStringLiteral("/a/é.png")).description(),
              QStringLiteral("The file at /a/é.png has changed since Plimvale renamed it"));
    EXPECT_STREQ(PipelineError::emptyName().what(), "The name can't be empty");
}

TEST(PipelineVocabulary, EventLogWords)
{
    EXPECT_EQ(PipelineEvent::skipped(QStringLiteral("/x"), SkipReason::tooOld).logWord(),
              QStringLiteral("skipped:tooOld"));
    // The message "m" stays out of the word, whereas a skip appends its reason.
    EXPECT_EQ(PipelineEvent::failed(QStringLiteral("/x"), QStringLiteral("m")).logWord(), QStringLiteral("failed"));
    EXPECT_EQ(PipelineEvent::renamed({}).logWord(), QStringLiteral("renamed"));
    EXPECT_EQ(PipelineEvent::undone({}).logWord(), QStringLiteral("undone"));
    EXPECT_EQ(PipelineEvent::updated({}).logWord(), QStringLiteral("updated"));
}

TEST(PipelineVocabulary, SettingsCompareEveryField)
{
    PipelineSettings a;
    PipelineSettings b = a;
    EXPECT_EQ(a, b);
    b.settleTimeout = milliseconds(19000);
    EXPECT_NE(a, b);
    // Equal again, so maxAge alone must make the next difference.
    b = a;
    b.maxAge = 60;
    EXPECT_NE(a, b);
}
