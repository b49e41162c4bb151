#include "DesignSystem/XServer.h"
#include "Screens/Shared/OwnedWindow.h"
#include "Support/OpenboxDesktop.h"

#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>

#include <QStandardPaths>
#include <QTest>
#include <optional>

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
    // The window that has the keyboard on the server, as xdotool names it
    // (a decimal id).
    QString focusedWindow() { return xdotool({u"getwindowfocus"_qs}); }
    // The X id of the last preview window the helper named, in decimal.
    QString previewWindow() const
    {
        const QStringList lines = output.split(u'\n');
        for (auto line = lines.crbegin(); line != lines.crend(); ++line)
            if (line->startsWith(u"quicklook 0x"_qs))
                return QString::number(line->mid(12).toULongLong(nullptr, 16));
        return {};
    }
    void key(const char *name) { xdotool({u"key"_qs, QString::fromLatin1(name)}); }
    // Runs xdotool on the server; returns what it printed.
    QString xdotool(const QStringList &arguments)
    {
        QProcess xdotool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_qs, QString::fromLatin1(server->display()));
        xdotool.setProcessEnvironment(env);
        xdotool.start(u"xdotool"_qs, arguments);
        EXPECT_TRUE(xdotool.waitForFinished(10000));
        return QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed();
    }

    std::unique_ptr<XServer> server;
    QProcess helper;
    QString output;
};

TEST_F(LibraryOnX, SpaceOpensThePreviewWhichTakesTheArrowsAndEscape)
{
    key("space");
    ASSERT_TRUE(waitForLine(u"preview Capture 1.png"_qs)) << output.toStdString();
    // Keys go to the preview once it has the keyboard; on a loaded machine
    // its window is mapped and given the focus well after it is asked for.
    ASSERT_TRUE(waitForLine(u"active preview"_qs)) << output.toStdString();
    key("Right");
    EXPECT_TRUE(waitForLine(u"selection Capture 2.png"_qs)) << output.toStdString();
    EXPECT_TRUE(waitForLine(u"preview Capture 2.png"_qs)) << output.toStdString();
    key("Escape");
    EXPECT_TRUE(waitForLine(u"preview none"_qs)) << output.toStdString();
    // Closed, the preview hands the keys back to the grid. The helper tells
    // of the closing before its window is gone from the server, where a key
    // sent meanwhile would still go to it.
    const QString preview = previewWindow();
    ASSERT_FALSE(preview.isEmpty()) << output.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusedWindow() != preview; }, 15000)) << output.toStdString();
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

// The library window on a 1366×768 screen under openbox: the preview window
// must belong to it (transient for it), keep out of task lists and pagers (a
// panel's task list shows only the library window), open centred over it and
// stay on the screen however near an edge the library window is.
class QuickLookOnX : public testsupport::OpenboxDesktop {
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(QStringLiteral(PLIM_LIBRARY_WINDOW_HELPER)))
            GTEST_SKIP() << "the helper is not built";
        OpenboxDesktop::SetUp();
    }
};

TEST_F(QuickLookOnX, PreviewBelongsToTheLibraryWindowCentredOverItAndOnTheScreen)
{
    const QRect screen(0, 0, 1366, 768);
    struct Case {
        const char *what;
        QString at;
        bool centred; // whether centring alone keeps it on the screen
    };
    const Case cases[] = {
        {"library in the middle", u"193,40,980,680"_qs, true},
        {"library low at the right", u"760,380,600,380"_qs, false},
        {"library high at the left", u"0,0,520,360"_qs, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        startHelper(QStringLiteral(PLIM_LIBRARY_WINDOW_HELPER), {u"--at"_qs, c.at});
        const QString library = waitForLineStarting(u"window "_qs).value_or(QString());
        ASSERT_FALSE(library.isEmpty()) << output.toStdString();
        ASSERT_TRUE(waitForLineStarting(u"ready"_qs)) << output.toStdString();
        server.run(u"xdotool"_qs, {u"key"_qs, u"space"_qs});
        const QString preview = waitForLineStarting(u"quicklook "_qs).value_or(QString());
        ASSERT_FALSE(preview.isEmpty()) << output.toStdString();
        // Mapped and framed by the window manager.
        ASSERT_TRUE(QTest::qWaitFor([&] { return framed(preview); }, 10000));
        const QString transient = property(preview, u"WM_TRANSIENT_FOR"_qs);
        EXPECT_TRUE(transient.contains(u"window id # "_qs + library)) << transient.toStdString();
        QString state;
        (void)QTest::qWaitFor(
            [&] {
                state = property(preview, u"_NET_WM_STATE"_qs);
                return state.contains(u"_NET_WM_STATE_SKIP_TASKBAR"_qs) &&
                       state.contains(u"_NET_WM_STATE_SKIP_PAGER"_qs);
            },
            5000);
        EXPECT_TRUE(state.contains(u"_NET_WM_STATE_SKIP_TASKBAR"_qs)) << state.toStdString();
        EXPECT_TRUE(state.contains(u"_NET_WM_STATE_SKIP_PAGER"_qs)) << state.toStdString();
        const QRect owner = frameOf(library);
        const QRect frame = frameOf(preview);
        EXPECT_TRUE(screen.contains(frame))
            << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        if (c.centred) {
            EXPECT_LE(std::abs(frame.center().x() - owner.center().x()), 2);
            EXPECT_LE(std::abs(frame.center().y() - owner.center().y()), 2);
        }
    }
}

// Where the preview goes, worked out from its size, its owner and the screen.
TEST(QuickLookPlacement, CentredOverTheOwnerAndKeptInsideTheFreeArea)
{
    const QRect available(0, 28, 1366, 740); // a panel along the top
    struct Case {
        const char *what;
        QSize size;
        QRect owner;
        QRect expected;
    };
    const Case cases[] = {
        {"room all round: centred", {900, 620}, QRect(183, 78, 1000, 680), QRect(233, 108, 900, 620)},
        {"owner low at the right: pushed up and left",
         {900, 620},
         QRect(800, 500, 500, 300),
         QRect(466, 148, 900, 620)},
        {"owner above the panel: pushed below it",
         {400, 300},
         QRect(100, 0, 400, 100),
         QRect(100, 28, 400, 300)},
        {"larger than the free area: shrunk to it", {1600, 900}, QRect(0, 28, 1366, 740), available},
        {"owner on another screen's area: brought over",
         {400, 300},
         QRect(2000, 200, 600, 400),
         QRect(966, 250, 400, 300)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(screens::placementOver(c.size, c.owner, available), c.expected);
    }
}

} // namespace
