/*
 * Drives the real application on a virtual X server with a tray host and judges it from outside:
 * window positions from xwininfo, properties from xprop, pixels and recognized text from screen
 * grabs, and the process log. The fixture brings up the tray host and a library with one watched
 * folder; a test then calls start(), waits for "started: ", finds the icon and sends pointer and
 * key events through xdotool. Panels are recognized by their exact pixel size, so a changed panel
 * size must be changed here too. Results are polled for with a time limit. Rounds share one
 * library, so each ends its process before the next starts.
 */
#include "PlimvaleProcess.h"

#include "Namer/TextRecognizer.h"
#include "Platform/Bookmarks.h"
#include "Platform/Compositing.h"
#include "Platform/XvfbServer.h"
#include "Store/Store.h"
#include "Support/Artifacts.h"
#include "Support/RenderedCaptures.h"
#include "Support/TestFiles.h"

#include <QDeadlineTimer>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegion>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

using testsupport::PlimvaleHome;
using testsupport::PlimvaleProcess;

namespace {

// One window of `xwininfo -root -tree`: its name, class and place on screen.
struct XWindow {
    // The trimmed xwininfo line. It begins with the window's ID, which the xprop calls cut out as
    // the first space-separated field, and also holds the quoted name and class that the searches
    // match.
    QString line;
    // Size and absolute position on the screen, not relative to the parent window.
    QRect frame;
    // Column at which the ID stands in the untrimmed line. xwininfo indents children further than
    // their parent, so a larger value means deeper nesting.
    int depth = 0;
};

// Takes one snapshot of the window tree and turns its lines into XWindow values, in the order
// xwininfo prints them. A snapshot goes stale as soon as a window moves or closes, so callers that
// wait for something ask again.
QList<XWindow> windowTree(const testsupport::XvfbServer &server)
{
    // A window line ends like "384x504+12+12  +300+40": size, offset within the parent, then
    // absolute position. The parent offset is matched but not captured, which leaves width,
    // height, x and y as captures 1 to 4. A position left of or above the screen is printed as
    // "+-5", hence the optional minus after the plus.
    static const QRegularExpression geometry(
        QStringLiteral(R"((\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)\s*$)"));
    QList<XWindow> windows;
    const QString tree = QString::fromUtf8(
        server.run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")}));
    // Lines are kept untrimmed up to the end of the loop body, because the indentation is needed
    // for the depth.
    for (const QString &line : tree.split(u'\n')) {
        const auto match = geometry.match(line);
        // Headings and other lines that do not begin with a window ID are dropped, even if they
        // should end in a geometry.
        if (!match.hasMatch() || !line.trimmed().startsWith(QStringLiteral("0x")))
            continue;
        // QRect wants position before size, so captures 3 and 4 come first.
        windows.append({line.trimmed(),
                        QRect(match.captured(3).toInt(), match.captured(4).toInt(), match.captured(1).toInt(),
                              match.captured(2).toInt()),
                        static_cast<int>(line.indexOf(QStringLiteral("0x")))});
    }
    return windows;
}

// Gives the first window in tree order that passes the test, or nothing. Each call reads the tree
// afresh, which is what lets it serve as the condition of a qWaitFor loop.
std::optional<XWindow> findWindow(const testsupport::XvfbServer &server,
                                  const std::function<bool(const XWindow &)> &test)
{
    for (const XWindow &window : windowTree(server))
        if (test(window))
            return window;
    return std::nullopt;
}

// The name and class are shared by the application's panels, so width tells the icon apart: more
// than 1 pixel, which leaves out one-pixel helper windows, and at most 48, which leaves out the
// popover and the capsule.
bool isIcon(const XWindow &window)
{
    return window.line.contains(QStringLiteral("(\"plimvale\" \"Plimvale\")")) &&
           window.frame.width() <= 48 && window.frame.width() > 1;
}

// Fixture holding the X server, the tray host, extra X clients and the application's home. A test
// starts the application itself, so that it can first put a window manager or compositor in place.
class TrayTest : public testsupport::AttributeDirTest {
protected:
    void SetUp() override
    {
        AttributeDirTest::SetUp();
        // A skip inside the base class returns only from the base class's SetUp, so it has to be
        // asked for here before going on.
        if (IsSkipped())
            return;
        // Tools that are not installed skip the test instead of failing it, since nothing about
        // the application would have been shown.
        for (const char *tool : {"trayer", "xdotool", "xwininfo", "import"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        if (!server.isRunning())
            GTEST_SKIP() << "Xvfb is not available";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The tray host has to join the test's server, not the display the tests were launched
        // from.
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server.display()));
        trayer.setProcessEnvironment(env);
        // A tray host that ended before showing its panel is started again,
        // and what it said is shown on failure.
        QByteArray said;
        // Counts the first start as well, so the limit of 3 below allows two restarts.
        int starts = 0;
        const auto startTrayer = [&] {
            // What an ended run wrote is collected before the next run begins, so a failure
            // message can show the words of all runs.
            said += trayer.readAllStandardError();
            // The edge, alignment and height are relied on by the tests: a strip 24 pixels high at
            // the top right is why the icon is expected above y = 24 and near the right edge.
            trayer.start(QStringLiteral("trayer"),
                         {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                          QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                          QStringLiteral("--height"), QStringLiteral("24"), QStringLiteral("--SetDockType"),
                          QStringLiteral("true"), QStringLiteral("--transparent"), QStringLiteral("false"),
                          QStringLiteral("--tint"), QStringLiteral("0x333333")});
            ++starts;
        };
        startTrayer();
        // The wait covers all starts together. Each poll first restarts a tray host that has
        // ended, then looks for its panel window.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                if (trayer.state() == QProcess::NotRunning && starts < 3)
                    startTrayer();
                return findWindow(server,
                                  [](const XWindow &w) {
                                      return w.line.contains(QStringLiteral("(\"panel\" \"trayer\")"));
                                  })
                    .has_value();
            },
            // A loaded machine can take long to start the tray host.
            60000))
            << "trayer did not show its panel; started " << starts << " times, it said: "
            << (said + trayer.readAllStandardError()).toStdString();
        // The watched folder is entered into the library before a test can start the application,
        // so the application finds it there on its first start.
        home = std::make_unique<PlimvaleHome>(folder());
        store::Store::openStore(home->libraryFile())
            ->upsertWatchedFolder(home->watched(),
                                  platform::bookmarks::create(QUrl::fromLocalFile(home->watched())), false);
    }
    // Runs after a skipped SetUp too; then the list of clients is empty and the tray host was not
    // started, so there is nothing to stop. Clients are stopped before they are deleted, which
    // gives each a chance to end by itself.
    void TearDown() override
    {
        for (QProcess *process : clients)
            stop(*process);
        qDeleteAll(clients);
        stop(trayer);
        AttributeDirTest::TearDown();
    }
    // Asks the process to end and kills it if it is still there after 5 seconds. A process that is
    // not running is left alone, so a test may stop a client early and TearDown may stop it again.
    static void stop(QProcess &process)
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(5000))
                process.kill();
        }
    }

    // Starts another X client (a window manager, a compositor) on the server.
    QProcess &startClient(const QString &program, const QStringList &arguments = {})
    {
        // The fixture's list owns the process until TearDown, so the returned reference stays
        // valid for the whole test. The call does not wait for the program to be ready: callers
        // poll for its effect, such as a property on the root window.
        auto *process = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server.display()));
        // Points the client at the test's home, so that settings in the real user's home do not
        // change how it behaves. Before the home exists the temporary folder stands in.
        env.insert(QStringLiteral("HOME"), home ? home->path(QStringLiteral("home")) : QDir::tempPath());
        process->setProcessEnvironment(env);
        process->start(program, arguments);
        clients.append(process);
        return *process;
    }

    // Starts Plimvale on the X server with the given appearance, onboarding
    // done, at Qt's scale factor `scale` when one is given.
    std::unique_ptr<PlimvaleProcess> start(const QString &appearance, const QString &scale = {})
    {
        // The settings have to be on disk before the process starts. Each call writes the file
        // anew, so rounds of one test can use different appearances with the same home.
        QDir().mkpath(home->path(QStringLiteral("config/Plimrook")));
        testsupport::writeFile(home->path(QStringLiteral("config/Plimrook/Plimvale.json")),
                               QJsonDocument(QJsonObject{{QStringLiteral("general.onboardingDone"), true},
                                                         {QStringLiteral("general.appearance"), appearance}})
                                   .toJson());
        QProcessEnvironment env;
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server.display()));
        // Without a scale the variable is not added here; the tests that measure panels in plain
        // pixels start that way.
        if (!scale.isEmpty())
            env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
        return std::make_unique<PlimvaleProcess>(*home, QUrl(QStringLiteral("http://127.0.0.1:9")),
                                                 QStringList(), env);
    }

    // The tray icon's window once the tray host has embedded it.
    std::optional<XWindow> embeddedIcon()
    {
        // Keeps the icon's latest snapshot across polls, so that the position returned is the one
        // seen once it was nested.
        std::optional<XWindow> icon;
        const bool embedded = QTest::qWaitFor(
            [&] {
                icon = findWindow(server, isIcon);
                // A window directly under the root stands at a small indentation, so a column
                // beyond 6 means it sits inside another window. An icon not yet taken in by the
                // tray host is found too, but does not end the wait.
                return icon && icon->depth > 6;
            },
            10000);
        // After a timeout the variable may still hold an icon that was seen but not nested, so it
        // must not be returned as it is.
        return embedded ? icon : std::nullopt;
    }

    // Captures the whole screen to the artifact of that name. Tests read the picture back from the
    // same path, and a second grab under the same name replaces the first.
    void grab(const QString &name)
    {
        server.run(QStringLiteral("import"),
                   {QStringLiteral("-window"), QStringLiteral("root"), testsupport::artifactPath(name)});
    }

    // Declared first, so it is destroyed last and the other members still have their X server
    // while they go.
    testsupport::XvfbServer server;
    QProcess trayer;
    // Owning pointers: startClient() adds to the list, and TearDown stops and deletes what is in
    // it.
    QList<QProcess *> clients;
    // Null until SetUp has got the tray host running, which is why startClient() checks it.
    std::unique_ptr<PlimvaleHome> home;
};


} // namespace

// Walks one appearance at a time through icon, popover and capsule, with neither window manager
// nor compositor. Positions are worked out from the icon's frame, and the margin around the glass
// is judged by comparing pixels with the bare screen.
TEST_F(TrayTest, theIconIsEmbeddedAndAClickOpensThePopoverBesideItOnScreen)
{
    // The size of the virtual screen. QRect's right() is the last column inside, here 1279, not
    // 1280.
    const QRect screen(0, 0, 1280, 800);
    for (const QString &appearance : {QStringLiteral("light"), QStringLiteral("dark")}) {
        SCOPED_TRACE(appearance.toStdString());
        auto app = start(appearance);
        ASSERT_TRUE(app->waitForLog(QStringLiteral("started: "))) << app->log().toStdString();

        // Embedded: the icon's window sits inside the tray host's panel.
        const std::optional<XWindow> icon = embeddedIcon();
        ASSERT_TRUE(icon) << "the icon was not embedded";
        // The icon has to lie in the tray host's strip, 24 pixels high at the top right, and not
        // merely somewhere on the screen.
        EXPECT_LT(icon->frame.top(), 24);
        EXPECT_GT(icon->frame.left(), 1200);
        EXPECT_EQ(app->count(QStringLiteral("no tray found")), 0);

        // xdotool takes absolute screen positions, which is what the frame holds.
        const QPoint click = icon->frame.center();
        server.run(QStringLiteral("xdotool"),
                   {QStringLiteral("mousemove"), QString::number(click.x()), QString::number(click.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
        // Declared outside the wait, so the frame found by the last poll can be measured
        // afterwards.
        std::optional<XWindow> popover;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                popover =
                    findWindow(server, [](const XWindow &w) { return w.frame.size() == QSize(384, 504); });
                return popover.has_value();
            },
            10000));
        EXPECT_TRUE(screen.contains(popover->frame));
        // The last column is 1279 - 4 = 1275, so a popover 384 wide starts at 1275 - 384 + 1 =
        // 892.
        EXPECT_EQ(popover->frame.right(), screen.right() - 4) << "clamped 4 inside the right edge";
        // The glass (12 inside the frame) begins 4 below the icon.
        EXPECT_EQ(popover->frame.top() + 12, icon->frame.bottom() + 1 + 4);
        QTest::qWait(300); // the fade-in
        grab(QStringLiteral("shell-popover-%1.png").arg(appearance));
        // No compositor here: the opaque window shows only the glass, so its
        // clear margin neither covers the tray nor frames the glass in a band.
        const QImage shot(testsupport::artifactPath(QStringLiteral("shell-popover-%1.png").arg(appearance)));
        // A grab that failed leaves no readable picture; without this stop the pixel reads below
        // would mean nothing.
        ASSERT_FALSE(shot.isNull());
        // Without its margin of 12 on each side, the 384 by 504 window leaves a glass of 360 by
        // 480.
        const QRect glass = popover->frame.adjusted(12, 12, -12, -12);
        // Taken 20 pixels left of the popover at half the screen's height, where only the bare
        // screen shows. The margin samples that follow lie 4 pixels inside the window, well within
        // its margin of 12.
        const QRgb background = shot.pixel(popover->frame.left() - 20, screen.center().y());
        EXPECT_EQ(shot.pixel(popover->frame.left() + 4, glass.center().y()), background) << "left margin";
        EXPECT_EQ(shot.pixel(glass.center().x(), popover->frame.bottom() - 4), background) << "bottom margin";
        // The popover's top margin reaches up over the tray strip: with the glass 4 below the
        // icon, the window's top is 7 rows above the icon's last row, and the sample 4 rows down
        // is 3 above it. It is compared with row 1 of the same column, so the strip's own color is
        // expected there and not the bare screen's.
        const int besideIcon = glass.right() - 20;
        EXPECT_EQ(shot.pixel(besideIcon, popover->frame.top() + 4), shot.pixel(besideIcon, 1))
            << "the tray under the top margin";
        EXPECT_NE(shot.pixel(glass.center()), background) << "the glass";

        // A file being named shows the capsule by the icon while the popover is closed.
        server.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !findWindow(server,
                                   [](const XWindow &w) { return w.frame.size() == QSize(384, 504); });
            },
            5000));
        // Both rounds drop into the same watched folder, so each passes its own number.
        testsupport::dropRenderedScreenshot(folder(), home->watched(),
                                            appearance == QStringLiteral("light") ? 1 : 2);
        // The capsule must be found and the rename logged in the same poll. A capsule seen before
        // the rename does not end the wait, and the frame kept is the one from the final poll. The
        // log belongs to this round's process, so a rename from the round before does not count.
        std::optional<XWindow> capsule;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                capsule =
                    findWindow(server, [](const XWindow &w) { return w.frame.size() == QSize(460, 92); });
                return capsule.has_value() && app->log().contains(QStringLiteral("renamed via"));
            },
            60000))
            << app->log().toStdString();
        EXPECT_TRUE(screen.contains(capsule->frame));
        grab(QStringLiteral("shell-capsule-%1.png").arg(appearance));
        // Opaque here and caught while the naming pill turns into the renamed
        // one: the renamed pill's area is the capsule's dark fill with its
        // content fading in, in either appearance, never a light slab.
        const QImage capsuleShot(
            testsupport::artifactPath(QStringLiteral("shell-capsule-%1.png").arg(appearance)));
        ASSERT_FALSE(capsuleShot.isNull());
        // A strip inside the capsule: 460 - 120 = 340 wide and 20 high, starting 60 in from the
        // left and 20 down, clear of the window's edges.
        const QRect pillBand(capsule->frame.left() + 60, capsule->frame.top() + 20,
                             capsule->frame.width() - 120, 20);
        // Sums gray values from 0 to 255 and compares their average with 110. The loops include
        // bottom() and right(), which QRect defines as the last row and column inside, so exactly
        // 340 * 20 = 6800 pixels are added.
        double lightness = 0;
        for (int y = pillBand.top(); y <= pillBand.bottom(); ++y)
            for (int x = pillBand.left(); x <= pillBand.right(); ++x)
                lightness += qGray(capsuleShot.pixel(x, y));
        EXPECT_LT(lightness / (pillBand.width() * pillBand.height()), 110);

        // Ending by a termination request has to count as a normal exit with code 0. It also has
        // to be over before the next round starts on the same library.
        app->process().terminate();
        ASSERT_TRUE(app->waitForExit());
        EXPECT_EQ(app->process().exitCode(), 0);
    }
}

// The capsule of the last rename is on screen when the next full-screen
// capture is taken: the capture is named and indexed without its words (the
// last capture's names, "Undo"), at Qt's own scale and at twice it.
TEST_F(TrayTest, aFullScreenCaptureTakenWhileTheCapsuleShowsIsReadWithoutIt)
{
    if (QStandardPaths::findExecutable(QStringLiteral("display")).isEmpty())
        GTEST_SKIP() << "display (ImageMagick) is not installed";
    // The desktop shows a page of its own, which names the capture.
    QImage desk(1280, 800, QImage::Format_RGB32);
    desk.fill(QColor(246, 246, 244));
    {
        // The block ends the painter before the image is saved below.
        QPainter painter(&desk);
        painter.setPen(QColor(30, 30, 30));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(36);
        painter.setFont(font);
        painter.drawText(QPoint(60, 420), QStringLiteral("Harbour Street tenancy renewal"));
        font.setPixelSize(18);
        painter.setFont(font);
        painter.drawText(QPoint(60, 480), QStringLiteral("The lease ends at the end of the month."));
    }
    // Kept beside the watched folder and not in it, so the application does not take the desktop
    // picture for a new capture.
    const QString deskFile = QDir(folder()).filePath(QStringLiteral("desk.png"));
    ASSERT_TRUE(desk.save(deskFile));
    server.run(QStringLiteral("display"), {QStringLiteral("-window"), QStringLiteral("root"), deskFile});
    struct Case {
        QString appearance;
        // Used as Qt's scale factor and as the multiplier of the capsule's size, and also as the
        // number that keeps each round's file names apart.
        int scale;
    };
    for (const Case &c : {Case{QStringLiteral("light"), 1}, Case{QStringLiteral("dark"), 2}}) {
        SCOPED_TRACE(c.appearance.toStdString());
        const QString watched = home->watched();
        // The checks below count the files in the folder, so those left by the round before have
        // to go while no application is running.
        for (const QString &name : QDir(watched).entryList(QDir::Files))
            QFile::remove(QDir(watched).filePath(name));
        auto app = start(c.appearance, QString::number(c.scale));
        ASSERT_TRUE(app->waitForLog(QStringLiteral("started: "))) << app->log().toStdString();
        ASSERT_TRUE(embeddedIcon()) << "the icon was not embedded";

        testsupport::dropRenderedScreenshot(folder(), watched, c.scale);
        std::optional<XWindow> capsule;
        // The X server reports device pixels, so at scale 2 the capsule is looked for at 920 by
        // 184.
        const QSize capsuleSize = QSize(460, 92) * c.scale;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                capsule = findWindow(server, [&](const XWindow &w) { return w.frame.size() == capsuleSize; });
                return capsule.has_value() && app->count(QStringLiteral("renamed via")) == 1;
            },
            60000))
            << app->log().toStdString();
        const QStringList named = QDir(watched).entryList(QDir::Files);
        // The folder was emptied and one file dropped, so the single entry is that file under its
        // new name.
        ASSERT_EQ(named.size(), 1);
        const QString firstName = QFileInfo(named.constFirst()).completeBaseName();
        // Words the capsule can show: its button and the words of the name just given. Splitting
        // at everything but letters and keeping four letters or more turns a name like "Team lunch
        // at 12" into "Team" and "lunch"; shorter ones would match inside other text by chance.
        // "Screenshot" is left out as a word that is common in capture names.
        QStringList capsuleWords{QStringLiteral("Undo")};
        for (const QString &word : firstName.split(QRegularExpression(QStringLiteral("[^\\p{L}]+")), Qt::SkipEmptyParts))
            if (word.size() >= 4 && word != QLatin1String("Screenshot"))
                capsuleWords.append(word);

        // The pointer rests on the capsule, which keeps it up, and the screen
        // is captured whole, as a screenshot tool does, next to the folder.
        server.run(QStringLiteral("xdotool"),
                   {QStringLiteral("mousemove"), QString::number(capsule->frame.center().x()),
                    QString::number(capsule->frame.center().y())});
        QTest::qWait(800); // its content fades in
        // Written outside the watched folder and moved in once complete, so the application does
        // not meet a half-written picture.
        const QString grabbed = QDir(folder()).filePath(QStringLiteral("grab-%1.png").arg(c.appearance));
        server.run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), grabbed});
        const QImage grab(grabbed);
        // Also stops here if the grab could not be read, since an unreadable image has size 0 by
        // 0.
        ASSERT_EQ(grab.size(), QSize(1280, 800));
        grab.save(testsupport::artifactPath(QStringLiteral("own-capsule-in-capture-%1.png").arg(c.appearance)));
        ASSERT_TRUE(capsule->frame.intersects(QRect(QPoint(0, 0), grab.size())));
        // The control for the whole test: the capsule's words must be readable in the raw capture.
        // Otherwise their absence from the name and the index would prove nothing.
        const QString seen = namer::TextRecognizer::recognize(grab).fullText();
        ASSERT_TRUE(std::any_of(capsuleWords.begin(), capsuleWords.end(),
                                [&](const QString &word) { return seen.contains(word); }))
            << "the capsule's words are readable in the capture: " << seen.toStdString();

        const QString second = QDir(watched).filePath(QStringLiteral("Screenshot 2026-12-18 at 10.00.0%1.png").arg(c.scale));
        ASSERT_TRUE(QFile::rename(grabbed, second));
        // The same process has logged both renames, so the count goes from 1 to 2.
        ASSERT_TRUE(QTest::qWaitFor([&] { return app->count(QStringLiteral("renamed via")) == 2; }, 60000))
            << app->log().toStdString();
        // Taking away the first capture's name leaves the second capture under whatever name it
        // was given.
        QStringList now = QDir(watched).entryList(QDir::Files);
        now.removeAll(named.constFirst());
        ASSERT_EQ(now.size(), 1) << now.join(u',').toStdString();
        // The name has to come from the large heading painted on the desktop.
        EXPECT_TRUE(now.constFirst().startsWith(QStringLiteral("Harbour Street"))) << now.constFirst().toStdString();
        // Compared without regard to case, since a name may be written in another case than the
        // words on the capsule.
        for (const QString &word : capsuleWords)
            EXPECT_FALSE(now.constFirst().contains(word, Qt::CaseInsensitive))
                << now.constFirst().toStdString() << " holds the capsule's " << word.toStdString();

        // The process ends before the library is opened here, so the test reads what it left
        // behind.
        app->process().terminate();
        ASSERT_TRUE(app->waitForExit());
        const auto library = store::Store::openStore(home->libraryFile());
        // Looked up under the path after the rename; a row still holding the old path would not be
        // found.
        const std::optional<store::Screenshot> row = library->screenshotAtPath(QDir(watched).filePath(now.constFirst()));
        ASSERT_TRUE(row && row->id);
        // The name could be free of the capsule while the indexed text is not, so the stored text
        // is checked separately.
        const QString text = library->recognizedTextFor(*row->id).value_or(QString());
        for (const QString &word : capsuleWords)
            EXPECT_FALSE(text.contains(word, Qt::CaseInsensitive))
                << "the text on screen holds the capsule's " << word.toStdString() << ": " << text.toStdString();
    }
}

// Opens the popover twice: first under a compositor that offers no blur, then after the test
// itself has put the blur property on the root window, as a blurring compositor would. Comparing
// the two shows that the request depends on that announcement. The search panel is checked for its
// task list states only.
TEST_F(TrayTest, panelsStayOutOfTaskListsAndAskTheCompositorToBlurBehindThem)
{
    for (const char *tool : {"openbox", "xcompmgr", "xprop"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    // For a property that holds a window, xprop prints "window id" with the number; for one that
    // is not set it prints a message without those words.
    const auto rootHas = [&](const char *property) {
        return server.run(QStringLiteral("xprop"), {QStringLiteral("-root"), QString::fromLatin1(property)})
            .contains("window id");
    };
    startClient(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    // The window manager must have taken the screen before the application starts, because it is
    // what sets the states read later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rootHas("_NET_SUPPORTING_WM_CHECK"); }, 30000))
        << "openbox did not take the screen";
    startClient(QStringLiteral("xcompmgr"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return platform::Compositing::x11HasCompositor(server.display()); }, 30000))
        << "xcompmgr did not start compositing";

    // Started only now, so the application finds a managed and composited screen from the
    // beginning.
    auto app = start(QStringLiteral("dark"));
    ASSERT_TRUE(app->waitForLog(QStringLiteral("started: "))) << app->log().toStdString();
    const std::optional<XWindow> icon = embeddedIcon();
    ASSERT_TRUE(icon) << "the icon was not embedded";
    // The first field of the window's line is its ID, which xprop takes to address that one
    // window.
    const auto property = [&](const XWindow &window, const char *name) {
        return QString::fromUtf8(server.run(QStringLiteral("xprop"),
                                            {QStringLiteral("-id"), window.line.section(u' ', 0, 0),
                                             QString::fromLatin1(name)}));
    };
    const auto expectOutOfTaskLists = [&](const XWindow &window, const char *what) {
        // The window manager sets the state once it has mapped the panel, a moment after it shows.
        QString state;
        (void)QTest::qWaitFor([&] {
            // Kept outside the poll so the last answer can be shown. The wait's own result is
            // dropped on purpose: the two checks after it report separately which state is absent.
            state = property(window, "_NET_WM_STATE");
            return state.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"))
                && state.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER"));
        }, 20000);
        EXPECT_TRUE(state.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"))) << what << ": " << state.toStdString();
        EXPECT_TRUE(state.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER"))) << what << ": " << state.toStdString();
    };
    // Our window itself, not the frame the window manager puts around it.
    const auto sized = [&](QSize size) {
        return findWindow(server, [size](const XWindow &w) {
            return w.frame.size() == size && w.line.contains(QStringLiteral("(\"plimvale\" \"Plimvale\")"));
        });
    };
    // Clicks the icon, gives the popover 2 seconds to appear and clicks again if it did not, for
    // about 10 seconds in all. The window returned is a fresh find, since a popover opened again
    // need not have the same ID or place.
    const auto openPopover = [&] {
        std::optional<XWindow> popover;
        const bool opened = QTest::qWaitFor(
            [&] {
                server.run(QStringLiteral("xdotool"),
                           {QStringLiteral("mousemove"), QString::number(icon->frame.center().x()),
                            QString::number(icon->frame.center().y()), QStringLiteral("click"), QStringLiteral("1")});
                return QTest::qWaitFor([&] { return (popover = sized(QSize(384, 504))).has_value(); }, 2000);
            },
            10000);
        return opened ? popover : std::nullopt;
    };
    // Sends the key to whatever has the focus and succeeds once no window of ours has that size.
    // Opening is recognized by size as well, so a panel has to be gone before the next one is
    // awaited.
    const auto closeWith = [&](const char *key, QSize size) {
        server.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(key)});
        return QTest::qWaitFor([&] { return !sized(size); }, 5000);
    };

    // No compositor here offers blur: the popover asks for none.
    std::optional<XWindow> popover = openPopover();
    ASSERT_TRUE(popover) << "the popover did not open";
    expectOutOfTaskLists(*popover, "popover");
    // xprop prints an equals sign only in front of a value, so its absence means the property is
    // not set on the popover.
    EXPECT_FALSE(property(*popover, "_KDE_NET_WM_BLUR_BEHIND_REGION").contains(u'='));
    QTest::qWait(300); // the fade-in
    grab(QStringLiteral("shell-popover-composited-dark.png"));
    ASSERT_TRUE(closeWith("Escape", QSize(384, 504)));

    // A compositor that blurs announces it on the root window: the popover
    // then asks for the pixels behind its glass (12 in from its edges) to be blurred.
    server.run(QStringLiteral("xprop"),
               {QStringLiteral("-root"), QStringLiteral("-f"), QStringLiteral("_KDE_NET_WM_BLUR_BEHIND_REGION"),
                QStringLiteral("32c"), QStringLiteral("-set"), QStringLiteral("_KDE_NET_WM_BLUR_BEHIND_REGION"),
                QStringLiteral("0")});
    popover = openPopover();
    ASSERT_TRUE(popover) << "the popover did not open again";
    // Everything after the equals sign: a comma-separated list of numbers, relative to the
    // popover's own window.
    const QString region = property(*popover, "_KDE_NET_WM_BLUR_BEHIND_REGION").section(u'=', 1);
    QList<int> numbers;
    for (const QString &part : region.split(u',', Qt::SkipEmptyParts))
        numbers << part.trimmed().toInt();
    ASSERT_FALSE(numbers.isEmpty()) << "no blur asked for";
    // The region is a list of rectangles with four numbers each, x, y, width and height. A rounded
    // shape takes several, which are joined into one region below.
    ASSERT_EQ(numbers.size() % 4, 0);
    QRegion asked;
    for (int i = 0; i < numbers.size(); i += 4)
        asked += QRect(numbers[i], numbers[i + 1], numbers[i + 2], numbers[i + 3]);
    // In window coordinates: 384 - 24 = 360 wide and 504 - 24 = 480 high, starting at (12, 12).
    const QRect glass(12, 12, 360, 480);
    // The two bounds leave one pixel of play for rounding: the region may reach out to (11, 11)
    // with 362 by 482, and must cover at least (13, 13) with 358 by 478.
    EXPECT_TRUE(glass.adjusted(-1, -1, 1, 1).contains(asked.boundingRect())) << "inside the glass";
    EXPECT_TRUE(asked.boundingRect().contains(glass.adjusted(1, 1, -1, -1))) << "all of the glass";
    EXPECT_TRUE(asked.contains(glass.center()));
    EXPECT_FALSE(asked.contains(glass.topLeft())) << "the rounded corner is left out";
    ASSERT_TRUE(closeWith("Escape", QSize(384, 504)));

    // The search panel, opened with the hot key.
    std::optional<XWindow> panel;
    // The hot key is sent again after 2 seconds without a panel, as the first press may come
    // before the application is ready for it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            server.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+shift+space")});
            return QTest::qWaitFor([&] { return (panel = sized(QSize(680, 600))).has_value(); }, 2000);
        },
        10000))
        << app->log().toStdString();
    expectOutOfTaskLists(*panel, "search panel");
    ASSERT_TRUE(closeWith("Escape", QSize(680, 600)));

    app->process().terminate();
    ASSERT_TRUE(app->waitForExit());
}

namespace {

// Words no panel of ours says, for the window behind the panels.
const QStringList busyWords{QStringLiteral("Quokka"),    QStringLiteral("Zeppelin"), QStringLiteral("Marmalade"),
                            QStringLiteral("Turquoise"), QStringLiteral("Gazebo"),   QStringLiteral("Pelican"),
                            QStringLiteral("Invoice"),   QStringLiteral("Lantern")};

// A window full of text at the panels' own size, dark on light, as a
// document or a web page behind them would be.
QImage busyPage(const QSize &size)
{
    QImage page(size, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(QColor(0x20, 0x20, 0x20));
    // The extra 4 pixels keep neighboring lines apart, so that text showing through would be
    // readable as words.
    const int line = QFontMetrics(font).lineSpacing() + 4;
    int shift = 0;
    // The baseline starts one line down so the first line is not cut off. The shift grows by one
    // per line and moves the word order along: line one begins with "Quokka", line two with
    // "Zeppelin", so a word does not stand in the same column all the way down.
    for (int y = line; y < size.height(); y += line, ++shift) {
        QString text;
        // Adds words until the line has at least 400 characters, going round the list as often as
        // needed.
        for (int i = 0; text.size() < 400; ++i)
            text += busyWords.at((i + shift) % busyWords.size()) + QStringLiteral(" INV-20931 ");
        // Start positions run through 4, -13, -30, -47 and -64 and then repeat, so the lines are
        // staggered and some begin cut off at the left edge.
        painter.drawText(4 - (shift % 5) * 17, y, text);
    }
    return page;
}

// The words the tesseract program reads in `image`, in lower case.
QStringList wordsIn(const QImage &image, const QString &scratch)
{
    // Read at twice the size, as small screen text reads best.
    image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(scratch);
    QProcess ocr;
    ocr.start(QStringLiteral("tesseract"), {scratch, QStringLiteral("stdout")});
    // A program that fails to start or takes over 2 minutes gives an empty list. The caller, which
    // looks for a panel's own word, then treats the panel as not read and tries again until its
    // deadline.
    if (!ocr.waitForFinished(120000))
        return {};
    QStringList words;
    // Four letters or more, so "INV" from the page's numbers and short misreadings do not count as
    // words.
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{4,}"));
    for (const auto &match : word.globalMatch(QString::fromUtf8(ocr.readAllStandardOutput())))
        words.append(match.captured().toLower());
    return words;
}

} // namespace

// Glass over a window full of text, with a compositor that offers no blur
// and without one: the tesseract program reads no word of the window behind
// the popover and the search panel, while it reads the panels' own, and the
// page leaves the panels' pixels as they are over a blank screen.
TEST_F(TrayTest, glassLetsNoWordOfTheWindowBehindThrough)
{
    for (const char *tool : {"openbox", "xcompmgr", "tesseract", "display"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    const QString page = QDir(folder()).filePath(QStringLiteral("busy.png"));
    // 776 is the screen's 800 less the tray strip's 24, so the page fills everything below the
    // strip.
    ASSERT_TRUE(busyPage(QSize(1280, 776)).save(page));
    // Each reading overwrites this one file.
    const QString scratch = QDir(folder()).filePath(QStringLiteral("read.png"));
    startClient(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return server.run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                .contains("window id");
        },
        30000));

    // The round without a compositor has to come first, since nothing may be compositing while it
    // runs. The window manager stays for both.
    for (const bool composited : {false, true}) {
        SCOPED_TRACE(composited ? "with xcompmgr" : "without a compositor");
        // Borrowed from the fixture's list and null in the first round, which the end of the loop
        // checks before stopping it.
        QProcess *compositor = nullptr;
        if (composited) {
            compositor = &startClient(QStringLiteral("xcompmgr"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return platform::Compositing::x11HasCompositor(server.display()); }, 30000));
        }
        auto app = start(QStringLiteral("light"));
        ASSERT_TRUE(app->waitForLog(QStringLiteral("started: "))) << app->log().toStdString();
        const std::optional<XWindow> icon = embeddedIcon();
        ASSERT_TRUE(icon);
        // Matches class as well as size, so the page or a frame of the window manager is not taken
        // for a panel.
        const auto ours = [&](QSize size) {
            return findWindow(server, [size](const XWindow &w) {
                return w.frame.size() == size && w.line.contains(QStringLiteral("(\"plimvale\" \"Plimvale\")"));
            });
        };
        // Each panel, read over the blank screen and then over the page.
        struct Shown {
            // Serves as trace text, as part of the file names and as the key under which the blank
            // picture is stored.
            const char *what;
            QSize size;
            QRect glass; // within the panel
            // One attempt to open the panel. It does not wait, and it may be called again when the
            // panel did not stay.
            std::function<void()> open;
        };
        // The popover is read over its whole glass. For the search panel only the bar is read, 4
        // pixels further in on each side: 20 + 4 = 24, 16 + 4 = 20, 640 - 8 = 632 and 56 - 8 = 48.
        const Shown panels[] = {
            {"popover", QSize(384, 504), QRect(12, 12, 360, 480),
             [&] {
                 server.run(QStringLiteral("xdotool"),
                            {QStringLiteral("mousemove"), QString::number(icon->frame.center().x()),
                             QString::number(icon->frame.center().y()), QStringLiteral("click"), QStringLiteral("1")});
             }},
            // The search bar: 640 by 56, 20 in from the panel's sides and 16 from its top.
            {"search panel", QSize(680, 600), QRect(24, 20, 632, 48),
             [&] { server.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+shift+space")}); }},
        };
        QProcess *behind = nullptr;
        // Filled by the pass over the blank screen and read by the pass over the page, so the
        // blank pass has to come first.
        std::map<std::string, QImage> blank;
        for (const bool busy : {false, true}) {
            if (busy) {
                // Placed at y = 24, just below the tray strip, so the icon stays free to be
                // clicked while the page is up.
                behind = &startClient(QStringLiteral("display"),
                                      {QStringLiteral("-geometry"), QStringLiteral("+0+24"), page});
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] { return findWindow(server, [](const XWindow &w) { return w.frame.width() >= 1280; }).has_value(); },
                    30000));
            }
            for (const Shown &shown : panels) {
                SCOPED_TRACE(shown.what);
                std::optional<XWindow> panel;
                // Opened again if it closed during its fade-in: on a loaded machine the
                // page behind can take the focus late, which closes a panel.
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] {
                        shown.open();
                        // Ending this poll with false makes the outer wait open the panel again.
                        if (!QTest::qWaitFor([&] { return ours(shown.size).has_value(); }, 2000))
                            return false;
                        QTest::qWait(400); // the fade-in
                        // Where it stands now: a window may be mapped first and placed after.
                        return (panel = ours(shown.size)).has_value();
                    },
                    30000));
                // Gives names such as "glass-search-panel-composited-busy.png". Repeated grabs of
                // one panel share the name, so the last one is what remains as the artifact.
                const QString name = QStringLiteral("glass-%1-%2-%3.png")
                                         .arg(QString::fromLatin1(shown.what).replace(u' ', u'-'),
                                              composited ? QStringLiteral("composited") : QStringLiteral("opaque"),
                                              busy ? QStringLiteral("busy") : QStringLiteral("blank"));
                // Grabbed again until two grabs agree but for the caret: under load the
                // fade-in outlasts any fixed wait, and a half-faded panel reads as nothing.
                auto changedPixels = [](const QImage &a, const QImage &b) {
                    // Counts pixels in which at least one color channel differs by more than 8: a
                    // change of 5 in all three does not count, one of 9 in blue alone does. It
                    // reads both images over the first one's area, so callers make sure the sizes
                    // agree.
                    int changed = 0;
                    for (int y = 0; y < a.height(); ++y)
                        for (int x = 0; x < a.width(); ++x) {
                            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                            changed += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                                 std::abs(qBlue(p) - qBlue(q))}) > 8;
                        }
                    return changed;
                };
                // A panel mapped but not yet painted also gives two equal grabs, so
                // the settled glass is read until the panel's own word shows; the
                // deadline is a guard against a panel that never draws.
                QImage glass;
                QStringList read;
                // One limit for grabbing and reading together. Both loops check it, so a panel
                // that keeps changing does not hold the test forever.
                const QDeadlineTimer drawn(90000);
                do {
                    // Empty at the start of each reading, so its size cannot match the first grab
                    // and at least two grabs are taken before they count as settled.
                    QImage previous;
                    for (int attempt = 0; attempt < 40 && !drawn.hasExpired(); ++attempt) {
                        grab(name);
                        const QImage screen(testsupport::artifactPath(name));
                        ASSERT_FALSE(screen.isNull());
                        // Moves the area from panel to screen coordinates: with a panel at (300,
                        // 100), the search bar is cut out at (324, 120). One fixed pixel format
                        // keeps the later comparisons alike.
                        glass = screen.copy(shown.glass.translated(panel->frame.topLeft()))
                                    .convertToFormat(QImage::Format_RGB32);
                        // One percent may differ, which leaves room for the caret: 1728 of the
                        // popover's 172800 pixels, 303 of the search bar's 30336.
                        if (previous.size() == glass.size() &&
                            changedPixels(previous, glass) <= glass.width() * glass.height() / 100)
                            break;
                        previous = glass;
                        QTest::qWait(150);
                    }
                    // Read only after the picture has settled, as a reading is far slower than a
                    // grab. If the panel's own word is not there, the settling starts over.
                    read = wordsIn(glass, scratch);
                } while (!read.contains(QStringLiteral("screenshots")) && !drawn.hasExpired());
                testsupport::writeArtifact(glass, QString(name).replace(QStringLiteral(".png"), QStringLiteral("-read.png")));
                // Also the control for the check on the page's words: a reading that finds nothing
                // at all must not pass as glass that lets nothing through.
                EXPECT_TRUE(read.contains(QStringLiteral("screenshots")))
                    << "the panel's own text: " << read.join(u' ').toStdString();
                if (!busy) {
                    blank[shown.what] = glass;
                } else {
                    // wordsIn() gives lower case, so the page's words are lowered to match.
                    for (const QString &word : busyWords)
                        EXPECT_FALSE(read.contains(word.toLower()))
                            << word.toStdString() << " read through the glass: " << read.join(u' ').toStdString();
                    // Even a ghost of the page too faint to read would change
                    // the panel's pixels; only the field's blinking caret may.
                    const QImage &alone = blank[shown.what];
                    // The comparison needs equal sizes, and an absent blank picture would stop
                    // here too.
                    ASSERT_EQ(alone.size(), glass.size());
                    EXPECT_LE(changedPixels(alone, glass), glass.width() * glass.height() / 100)
                        << "pixels of the panel the page changed";
                }
                // The panel has to be closed before the next one opens, and before the page is put
                // up behind the second pass.
                server.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
                ASSERT_TRUE(QTest::qWaitFor([&] { return !ours(shown.size); }, 5000));
            }
        }
        // Set by the busy pass, which has run by now. The page must go before the next round,
        // whose first pass expects a blank screen again.
        stop(*behind);
        app->process().terminate();
        ASSERT_TRUE(app->waitForExit());
        // Ends the compositor along with its round. The process object stays in the fixture's list
        // and is deleted in TearDown.
        if (compositor)
            stop(*compositor);
    }
}
