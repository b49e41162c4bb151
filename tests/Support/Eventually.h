#pragma once

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QTest>

namespace testsupport {

// Runs the event loop until `condition` holds or `timeoutMs` pass; answers
// whether it held. Qt's QTRY_ and QVERIFY macros report to QTest, which a
// GoogleTest run never hears of: a failing one would pass silently.
template <typename Condition> bool eventually(Condition condition, int timeoutMs = 5000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QTest::qWait(10);
    }
    return true;
}

} // namespace testsupport

// Waits for a condition inside a test body, failing the test when it never holds.
#define EVENTUALLY_TRUE(condition, ...)                                                                      \
    ASSERT_TRUE(                                                                                             \
        ::testsupport::eventually([&] { return static_cast<bool>(condition); } __VA_OPT__(, ) __VA_ARGS__))  \
        << "never held: " #condition
#define EVENTUALLY_EQ(actual, expected, ...)                                                                 \
    do {                                                                                                     \
        ::testsupport::eventually([&] { return (actual) == (expected); } __VA_OPT__(, ) __VA_ARGS__);        \
        ASSERT_EQ(actual, expected);                                                                         \
    } while (false)
