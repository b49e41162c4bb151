#pragma once

#include <QDeadlineTimer>
#include <QTest>

// Runs the event loop until `condition` holds or `timeoutMs` pass; answers
// whether it held. Use it inside EXPECT_TRUE/ASSERT_TRUE: Qt's QTRY_ macros
// report to QTest, which a GoogleTest run never hears of.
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
