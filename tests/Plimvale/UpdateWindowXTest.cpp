#include "Support/OpenboxDesktop.h"

#include <QFileInfo>

namespace {

// Guards against a hang only: a loaded machine starts a Qt program and has
// the window manager place its window slowly.
constexpr int kGuardMs = 60000;

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The update window of a check the user started, on a 1366×768 screen under
// openbox: it comes up over the window the user asked from (left alone,
// openbox puts it in whichever corner is free), or in the middle of the
// screen without one, and always wholly on the screen.
class UpdateWindowOnX : public testsupport::OpenboxDesktop {
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(QStringLiteral(PLIM_UPDATE_WINDOW_HELPER)))
            GTEST_SKIP() << "the helper is not built";
        OpenboxDesktop::SetUp();
    }
};

TEST_F(UpdateWindowOnX, ComesUpOverTheWindowItWasAskedFromAndOnTheScreen)
{
    const QRect screen(0, 0, 1366, 768);
    struct Case {
        const char *what;
        QString at;   // empty: no window of the application shows
        bool centred; // whether centring alone keeps it on the screen
    };
    // Without an owner the decoration the window manager adds is unknown
    // before the window maps, so the frame may sit off the middle by it.
    constexpr int ownerSlack = 3;
    constexpr int decorationSlack = 16;
    const Case cases[] = {
        {"over a window in the middle", QStringLiteral("193,40,980,680"), true},
        {"over a window high at the left", QStringLiteral("0,0,520,360"), true},
        {"over a window low at the right", QStringLiteral("1000,600,360,160"), false},
        {"without a window", QString(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        startHelper(QStringLiteral(PLIM_UPDATE_WINDOW_HELPER),
                    c.at.isEmpty() ? QStringList() : QStringList{QStringLiteral("--at"), c.at});
        QString owner;
        if (!c.at.isEmpty()) {
            // The helper itself waits up to 40 s for the window manager to
            // activate and frame its window.
            owner = waitForLineStarting(QStringLiteral("owner 0x"), kGuardMs).value_or(QString());
            ASSERT_FALSE(owner.isEmpty()) << output.toStdString();
            owner.prepend(QStringLiteral("0x"));
        }
        // The failure's window, which takes the place of the one shown while checking.
        std::optional<QString> failed;
        (void)QTest::qWaitFor(
            [&] {
                helper.waitForReadyRead(50);
                output += QString::fromUtf8(helper.readAllStandardOutput());
                for (const QString &l : output.split(u'\n'))
                    if (l.startsWith(QStringLiteral("update 0x")) && l.contains(QStringLiteral("Couldn")))
                        failed = l.section(u' ', 1, 1);
                return failed.has_value();
            },
            kGuardMs);
        ASSERT_TRUE(failed) << output.toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return framed(*failed); }, kGuardMs));
        QRect frame;
        const QRect around = owner.isEmpty() ? screen : frameOf(owner);
        const bool placed = QTest::qWaitFor(
            [&] {
                frame = frameOf(*failed);
                const int slack = owner.isEmpty() ? decorationSlack : ownerSlack;
                const bool near =
                    !c.centred || (std::abs(frame.center().x() - around.center().x()) <= slack &&
                                   std::abs(frame.center().y() - around.center().y()) <= slack);
                return screen.contains(frame) && near;
            },
            kGuardMs);
        EXPECT_TRUE(placed) << "frame " << describe(frame).toStdString() << " around "
                            << describe(around).toStdString();
    }
}

} // namespace
