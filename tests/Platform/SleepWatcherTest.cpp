/*
 * Checks that platform::SleepWatcher turns logind's PrepareForSleep signal into woke on the way
 * out of sleep. The test starts its own dbus-daemon, points the system bus address at it, claims
 * logind's name there and sends the signal itself, so it needs neither a real system bus nor a
 * real suspend.
 */
#include "Platform/SleepWatcher.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

// logind on a private bus of the test's own, standing in for the system bus.
TEST(SleepWatcherTest, wakingFromSleepIsToldOnceAndGoingToSleepIsNot)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    QProcess bus;
    bus.start(QStringLiteral("dbus-daemon"),
              {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    ASSERT_TRUE(bus.waitForStarted(5000));
    // The daemon prints its address once it is ready to be connected to.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bus.canReadLine(); }, 10000));
    const QByteArray address = bus.readLine().trimmed();
    // Has to be set before the watcher is made, which looks for logind on the system bus.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);

    QDBusConnection logind =
        QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("logind"));
    ASSERT_TRUE(logind.isConnected());
    ASSERT_TRUE(logind.registerService(QStringLiteral("org.freedesktop.login1")));

    platform::SleepWatcher watcher;
    ASSERT_TRUE(watcher.isListening());
    QSignalSpy woke(&watcher, &platform::SleepWatcher::woke);
    // True announces sleep and false the return from it, so the pair should give one woke.
    for (const bool sleeping : {true, false}) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                                         QStringLiteral("PrepareForSleep"));
        signal << sleeping;
        ASSERT_TRUE(logind.send(signal));
    }
    ASSERT_TRUE(woke.wait(5000));
    QTest::qWait(100); // a second delivery would show up by now
    EXPECT_EQ(woke.count(), 1);

    QDBusConnection::disconnectFromBus(QStringLiteral("logind"));
    bus.terminate();
    bus.waitForFinished(5000);
}
