/*
 * Counts warm-up callbacks to check that they repeat on their period and that wake() adds one
 * before it returns.
 */
#include "Plimvale/Warmups.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(WarmupsTest, aWakeAndEachPeriodStartOneWarmUp)
{
    int warmUps = 0;
    shell::Warmups warmups([&] { ++warmUps; }, 50ms);
    EXPECT_EQ(warmUps, 0) << "the warm-up at start is the state's own";
    ASSERT_TRUE(QTest::qWaitFor([&] { return warmUps >= 2; }, 5000)) << "it keeps repeating";
    // Read afresh, since the wait may end past two.
    const int before = warmUps;
    warmups.wake();
    EXPECT_GE(warmUps, before + 1);
}
