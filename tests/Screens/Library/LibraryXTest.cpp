#include "DesignSystem/XServer.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The library window run by its helper on a private X server, driven with
// real key presses: the preview window must take the keyboard focus.
class LibraryOnX : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(QStringLiteral(PLIM_LIBRARY_WINDOW_HELPER)))
            GTEST_SKIP() << "the helper is not built";
        if (QStandardPaths::findExecutable(u"xdotool"_qs).isEmpty())
            GTEST_SKIP() << "xdotool is not installed";
        server = std::make_unique<XServer>();
        if (server->display().isEmpty())
            GTEST_SKIP() << "Xvfb could not start";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_qs, QString::fromLatin1(server->display()));
        env.insert(u"QT_QPA_PLATFORM"_qs, u"xcb"_qs);
        helper.setProcessEnvironment(env);
        helper.start(QStringLiteral(PLIM_LIBRARY_WINDOW_HELPER), {});
        ASSERT_TRUE(helper.waitForStarted(10000));
        ASSERT_TRUE(waitForLine(u"ready"_qs));
    }
    void TearDown() override
    {
        if (helper.state() != QProcess::NotRunning) {
            helper.kill();
            helper.waitForFinished(5000);
        }
        server.reset();
    }

    // Waits until the helper has printed `line` (lines seen before count too).
    bool waitForLine(const QString &line, int timeoutMs = 15000)
    {
        return QTest::qWaitFor(
            [&] {
                helper.waitForReadyRead(50);
                output += QString::fromUtf8(helper.readAllStandardOutput());
                return output.split(u'\n').contains(line);
            },
            timeoutMs);
    }
    void key(const char *name) { xdotool({u"key"_qs, QString::fromLatin1(name)}); }
    void xdotool(const QStringList &arguments)
    {
        QProcess xdotool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_qs, QString::fromLatin1(server->display()));
        xdotool.setProcessEnvironment(env);
        xdotool.start(u"xdotool"_qs, arguments);
        ASSERT_TRUE(xdotool.waitForFinished(10000));
    }

    std::unique_ptr<XServer> server;
    QProcess helper;
    QString output;
};

TEST_F(LibraryOnX, SpaceOpensThePreviewWhichTakesTheArrowsAndEscape)
{
    key("space");
    ASSERT_TRUE(waitForLine(u"preview Capture 1.png"_qs)) << output.toStdString();
    key("Right");
    EXPECT_TRUE(waitForLine(u"selection Capture 2.png"_qs)) << output.toStdString();
    EXPECT_TRUE(waitForLine(u"preview Capture 2.png"_qs)) << output.toStdString();
    key("Escape");
    EXPECT_TRUE(waitForLine(u"preview none"_qs)) << output.toStdString();
    // Closed, the preview hands the keys back to the grid.
    key("Right");
    EXPECT_TRUE(waitForLine(u"selection Capture 3.png"_qs)) << output.toStdString();
}

// Held down, Space opens the preview once: its repeats neither close nor
// reopen it.
TEST_F(LibraryOnX, HeldSpaceKeepsThePreviewOpen)
{
    xdotool({u"keydown"_qs, u"space"_qs});
    ASSERT_TRUE(waitForLine(u"preview Capture 1.png"_qs)) << output.toStdString();
    // Well past the server's repeat delay.
    QTest::qWait(1500);
    xdotool({u"keyup"_qs, u"space"_qs});
    QTest::qWait(300);
    EXPECT_FALSE(waitForLine(u"preview none"_qs, 200)) << output.toStdString();
}

} // namespace
