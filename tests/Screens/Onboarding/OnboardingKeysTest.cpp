#include "DesignSystem/XServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Reads the helper's lines until `line` arrives; false at the deadline.
bool waitForLine(QProcess &process, QByteArray &seen, const QByteArray &line, int timeoutMs = 15000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!seen.split('\n').contains(line)) {
        if (deadline.hasExpired() || process.state() == QProcess::NotRunning)
            return false;
        process.waitForReadyRead(100);
        seen += process.readAllStandardOutput();
    }
    return true;
}

// Real key presses on a real window: Return reaches the guide's prominent
// button as soon as the window has the keyboard, step after step, and on
// the last step leaves the guide.
TEST(OnboardingKeys, ReturnWalksTheGuideInARealWindow)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "xdotool is not installed";
    const XServer server;
    if (server.display().isEmpty())
        GTEST_SKIP() << "Xvfb could not start";

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server.display()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess helper;
    helper.setProcessEnvironment(environment);
    helper.setProcessChannelMode(QProcess::SeparateChannels);
    helper.start(QCoreApplication::applicationDirPath() + QStringLiteral("/onboarding_window_helper"));
    QByteArray seen;
    ASSERT_TRUE(waitForLine(helper, seen, "ready")) << helper.readAllStandardError().toStdString();

    const auto xdotool = [&](const QStringList &arguments) {
        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral("xdotool"), arguments);
        tool.waitForFinished(15000);
        return tool.readAllStandardOutput().trimmed();
    };
    const QByteArray window = xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                                       QStringLiteral("--name"), QStringLiteral("Plimvale guide")})
                                  .split('\n')
                                  .value(0);
    ASSERT_FALSE(window.isEmpty());
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::fromLatin1(window)});

    // hi, folder, style, try it, find it, done: five steps forward, then leave.
    for (int step : {1, 3, 4, 5, 6}) {
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        ASSERT_TRUE(waitForLine(helper, seen, "step " + QByteArray::number(step))) << seen.toStdString();
    }
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    EXPECT_TRUE(waitForLine(helper, seen, "done")) << seen.toStdString();
    EXPECT_TRUE(helper.waitForFinished(10000));
    if (helper.state() != QProcess::NotRunning)
        helper.kill();
}

} // namespace
