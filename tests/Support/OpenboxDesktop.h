#pragma once

// A private 1366×768 X server under openbox, and one helper program run on
// it whose output lines the test reads: for tests of how real windows are
// stacked, placed and given the keyboard by a window manager.

#include "Platform/XvfbServer.h"

#include <QMargins>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace testsupport {

class OpenboxDesktop : public ::testing::Test {
protected:
    // Skips the test where the tools or the server are missing.
    void SetUp() override
    {
        for (const char *tool : {"xdotool", "openbox", "xprop", "xwininfo"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        if (!server.isRunning())
            GTEST_SKIP() << "Xvfb could not start";
        wm.setProcessEnvironment(environment());
        wm.setProcessChannelMode(QProcess::MergedChannels);
        // On a loaded machine openbox has been seen not to take the screen; one
        // that ended is started again, and what it said is shown on failure.
        QByteArray said;
        int starts = 0;
        const auto startWm = [&] {
            said += wm.readAll();
            wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
            ++starts;
        };
        startWm();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                if (wm.state() == QProcess::NotRunning && starts < 3)
                    startWm();
                return server
                    .run(QStringLiteral("xprop"),
                         {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                    .contains("window id");
            },
            30000))
            << "openbox did not take the screen; started " << starts
            << " times, running: " << (wm.state() == QProcess::Running)
            << ", it said: " << (said + wm.readAll()).toStdString();
    }
    void TearDown() override
    {
        for (QProcess *process : {&helper, &wm})
            stop(*process);
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server.display()));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return env;
    }

    // Starts `program` as the helper, ending the one before; `overrides`
    // go into its environment over the desktop's.
    void startHelper(const QString &program, const QStringList &arguments = {},
                     const QProcessEnvironment &overrides = {})
    {
        stop(helper);
        output.clear();
        QProcessEnvironment env = environment();
        for (const QString &name : overrides.keys())
            env.insert(name, overrides.value(name));
        helper.setProcessEnvironment(env);
        helper.start(program, arguments);
        ASSERT_TRUE(helper.waitForStarted(10000));
    }

    // The rest of the first line the helper printed that starts with
    // `prefix`, or none when no such line came in time.
    std::optional<QString> waitForLineStarting(const QString &prefix, int timeoutMs = 15000)
    {
        std::optional<QString> found;
        (void)QTest::qWaitFor(
            [&] {
                helper.waitForReadyRead(50);
                output += QString::fromUtf8(helper.readAllStandardOutput());
                for (const QString &line : output.split(u'\n'))
                    if (!found && line.startsWith(prefix))
                        found = line.mid(prefix.size());
                return found.has_value();
            },
            timeoutMs);
        return found;
    }

    // An X property of a window (or of the root with "-root") as xprop prints it.
    QString property(const QString &id, const QString &name) const
    {
        const QStringList target =
            id == QStringLiteral("-root") ? QStringList{id} : QStringList{QStringLiteral("-id"), id};
        return QString::fromUtf8(server.run(QStringLiteral("xprop"), target + QStringList{name}));
    }

    // Whether the window manager has framed the window (it is mapped and managed).
    bool framed(const QString &id) const
    {
        return property(id, QStringLiteral("_NET_FRAME_EXTENTS")).contains(u'=');
    }

    // The frame the window manager gives the window: its own area grown by
    // the decoration the manager reports.
    QRect frameOf(const QString &id) const
    {
        const QString info =
            QString::fromUtf8(server.run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id}));
        const auto number = [&](const char *label) {
            const QRegularExpression pattern(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)"));
            return pattern.match(info).captured(1).toInt();
        };
        const QRect client(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                           number("Height"));
        const QStringList extents =
            property(id, QStringLiteral("_NET_FRAME_EXTENTS")).section(u'=', 1).split(u',');
        if (extents.size() != 4)
            return client;
        return client.marginsAdded(QMargins(extents[0].trimmed().toInt(), extents[2].trimmed().toInt(),
                                            extents[1].trimmed().toInt(), extents[3].trimmed().toInt()));
    }

    testsupport::XvfbServer server{QStringLiteral("1366x768x24")};
    QProcess wm;
    QProcess helper;
    QString output;

private:
    static void stop(QProcess &process)
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
};

} // namespace testsupport
