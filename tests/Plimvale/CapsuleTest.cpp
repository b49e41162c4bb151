/*
 * Drives the capsule by calling the state's callbacks and by running its timer by hand, so holds
 * and hides are checked as numbers instead of waited for. A callback moves the capsule to a phase
 * and sets the one pending delay. fire() then runs the stored action, which extends the hold,
 * hides the capsule or takes its window away. The pointer position and the reduced motion flag are
 * plain values the tests change between steps. Tests of the tray icon's pulse, the popover's fade
 * and real files in a watched folder wait on the event loop instead.
 */
#include "ShellFixture.h"
#include "DesignSystem/AppearanceSource.h"
#include "Support/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

using namespace std::chrono_literals;
using shell::CapsulePhase;
using testsupport::ShellFixture;

namespace {

class CapsuleTest : public ShellFixture {
protected:
    void SetUp() override
    {
        // A skip in the base SetUp returns only from that function, so it is asked about before
        // anything here touches the settings or launches.
        ShellFixture::SetUp();
        if (IsSkipped())
            return;
        // Set before the launch, so the shell starts with onboarding already behind it.
        settings->setOnboardingDone(true);
        ASSERT_TRUE(launch());
        shot.id = 7;
        shot.currentName = QStringLiteral("Harbor Report.png");
        shot.originalName = QStringLiteral("Screenshot 2026-12-16 at 10.00.00.png");
    }

    shell::CapsuleController &capsule() { return *delegate->capsule(); }
    CapsulePhase::Kind kind() { return capsule().phase().kind(); }
    // The panel can be null, as it is after a quiet app has let it go, so the pointer is tested
    // before its visibility.
    bool panelVisible() { return capsule().panel() && capsule().panel()->isVisible(); }
    // Runs the pending timer as if its time had come.
    void fire()
    {
        // A failed assertion here leaves only fire(), not the test that called it.
        ASSERT_TRUE(timer->pending.has_value());
        // The action is moved out and the delay cleared before the call, because the action may
        // set the next delay itself. Clearing afterwards would wipe it: a hovered capsule's action
        // leaves 1000 ms pending, which the tests read right after fire().
        auto action = std::move(timer->action);
        timer->pending.reset();
        action();
    }

    store::Screenshot shot;
};

} // namespace

TEST_F(CapsuleTest, aRenameHolds4sAndASecondMoreWhileThePointerRestsOnIt)
{
    state->onAutoRename(shot);
    EXPECT_TRUE(panelVisible());
    EXPECT_EQ(kind(), CapsulePhase::Kind::renamed);
    // The delay is optional, so this comparison also fails when no timer was set at all.
    EXPECT_EQ(timer->pending, 4000ms);
    // Centred at the top right of the screen (no tray geometry offscreen).
    EXPECT_EQ(capsule().panel()->geometry(), QRect(816, 32, 460, 92));

    // Moving the pointer changes nothing by itself; it counts when the hold runs out. The centre
    // of the rectangle above is (1045, 77).
    pointer = capsule().panel()->geometry().center();
    fire();
    EXPECT_EQ(timer->pending, 1000ms) << "hovered: one second more";
    EXPECT_EQ(kind(), CapsulePhase::Kind::renamed);
    // The pointer still rests on the capsule, so another second is added, and not a fresh 4 s.
    fire();
    EXPECT_EQ(timer->pending, 1000ms);

    // A point outside the panel. Leaving takes two timer steps: the first changes the phase to
    // hidden and sets 400 ms, the second takes the window off the screen.
    pointer = QPoint(10, 700);
    fire();
    EXPECT_EQ(kind(), CapsulePhase::Kind::hidden);
    EXPECT_EQ(timer->pending, 400ms);
    EXPECT_TRUE(panelVisible()) << "the window goes only after the hiding";
    fire();
    EXPECT_FALSE(panelVisible());
}

TEST_F(CapsuleTest, namingHidesSevenTenthsAfterItEndsAndIsNeverExtended)
{
    state->onNamingChanged(true);
    EXPECT_EQ(kind(), CapsulePhase::Kind::naming);
    // No delay runs while naming lasts, so the capsule stays until the end of naming is reported.
    EXPECT_FALSE(timer->pending.has_value());
    state->onNamingChanged(false);
    EXPECT_EQ(timer->pending, 700ms);
    // The same pointer position would give a renamed capsule another second.
    pointer = capsule().panel()->geometry().center();
    fire();
    EXPECT_EQ(kind(), CapsulePhase::Kind::hidden) << "hovering does not hold a naming capsule";
    EXPECT_EQ(timer->pending, 400ms);

    // Naming again before the window went: the pending order-out is dropped.
    state->onNamingChanged(true);
    EXPECT_FALSE(timer->pending.has_value());
    EXPECT_TRUE(panelVisible());

    // A rename right after naming ends replaces the short hide with the hold.
    state->onNamingChanged(false);
    state->onAutoRename(shot);
    EXPECT_EQ(timer->pending, 4000ms);
    EXPECT_EQ(capsule().phase().screenshot(), shot);
}

// A quiet app lets the hidden capsule's window go, never one on show or on
// its way out; the next rename makes it again.
TEST_F(CapsuleTest, aQuietAppLetsTheHiddenCapsuleGoAndTheNextRenameMakesItAgain)
{
    // The launch has to have set this callback, as the test calls it directly below.
    ASSERT_TRUE(state->onQuiet);
    state->onAutoRename(shot);
    state->onQuiet();
    EXPECT_TRUE(panelVisible()) << "on show";
    pointer = QPoint(10, 700);
    fire();
    state->onQuiet();
    EXPECT_TRUE(panelVisible()) << "hiding, the window not gone yet";
    // Going quiet has left the pending step alone, so the window still goes at its own time.
    EXPECT_EQ(timer->pending, 400ms);
    fire();
    // After the hide the window is invisible but still exists. Checking that first shows that it
    // is the quiet call, and not the timer, that removes it.
    ASSERT_NE(capsule().panel(), nullptr);
    state->onQuiet();
    EXPECT_EQ(capsule().panel(), nullptr);

    state->onAutoRename(shot);
    EXPECT_TRUE(panelVisible());
    EXPECT_EQ(kind(), CapsulePhase::Kind::renamed);
    EXPECT_EQ(capsule().phase().screenshot(), shot);
    EXPECT_EQ(timer->pending, 4000ms);
}

TEST_F(CapsuleTest, aRealRenameStaysOnShowAfterTheWatcherReportsTheRenamedFile)
{
    // Capturing starts before the folder is added, so no line about the dropped file is missed.
    testsupport::LogCapture log;
    int namingChanges = 0;
    QObject::connect(state.get(), &appcore::AppState::isNamingChanged, [&] { ++namingChanges; });
    state->addFolderAt(QUrl::fromLocalFile(watched()));
    ASSERT_EQ(state->folders().size(), 1);
    ASSERT_FALSE(dropScreenshot(watched(), 1).isEmpty());
    // The naming here is real work on a real file, hence the long limit. The capsule's hold is
    // still run only by fire(), so it cannot run out during these waits.
    ASSERT_TRUE(QTest::qWaitFor([&] { return kind() == CapsulePhase::Kind::renamed; }, 30000));
    const std::optional<store::Screenshot> renamed = capsule().phase().screenshot();
    // The file under its new name is delivered, and skipped as known, after
    // the rename; that is no new naming.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return log.count(QStringLiteral("skipped:alreadyKnown")) >= 1; }, 10000));
    // Lets signals still queued arrive, so that a late change of naming would be counted below.
    QCoreApplication::processEvents();
    // One change to true and one to false. A second naming, started by the file under its new
    // name, would raise the count.
    EXPECT_EQ(namingChanges, 2);
    EXPECT_FALSE(state->isNaming());
    EXPECT_EQ(kind(), CapsulePhase::Kind::renamed);
    EXPECT_EQ(capsule().phase().screenshot(), renamed);
    EXPECT_EQ(timer->pending, 4000ms);
}

TEST_F(CapsuleTest, namingPulsesTheTrayIconOnceUnlessMotionIsReduced)
{
    // Rendered to an image, so that two icons are compared by their pixels.
    const auto icon = [&] { return delegate->statusItem()->trayIcon().icon().pixmap(22).toImage(); };
    const QImage resting = icon();
    state->onNamingChanged(true);
    EXPECT_EQ(icon(), resting) << "reduced motion: no pulse";
    state->onNamingChanged(false);

    // Changed after the launch: the setting has to be read again for each naming, not once at the
    // start.
    reduceMotion = false;
    // How opaque the icon is, from the alpha of all its pixels against the resting icon's.
    const auto opacityOf = [&](const QImage &image) {
        double sum = 0, rest = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                sum += qAlpha(image.pixel(x, y));
                rest += qAlpha(resting.pixel(x, y));
            }
        // For example, if every painted pixel has alpha 255 at rest and 89 now, the result is 89 /
        // 255, about 0.35. The resting icon must have some opaque pixels, or this divides by zero.
        return sum / rest;
    };
    state->onNamingChanged(true);
    EXPECT_NE(icon(), resting) << "dimmed while naming starts";
    // A fade out and back in steps, not one jump.
    std::vector<double> seen{opacityOf(icon())};
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const double now = opacityOf(icon());
            // Polling can see the same frame several times. Only a real change is added, so the
            // length of the list counts steps of the fade and not polls.
            if (std::abs(now - seen.back()) > 0.001)
                seen.push_back(now);
            return icon() == resting;
        },
        3000));
    const auto darkest = std::min_element(seen.begin(), seen.end());
    // Accepts 0.23 to 0.47, since polling can miss the darkest frame.
    EXPECT_NEAR(*darkest, 0.35, 0.12);
    // With samples 0.9, 0.6, 0.35, 0.7, 1.0 the darkest has index 2, so two brighter steps came
    // before it. The distance to the end is 3 because it counts the darkest itself, so two steps
    // follow.
    EXPECT_GE(darkest - seen.begin(), 2) << "fades out in steps";
    EXPECT_GE(seen.end() - darkest, 3) << "fades back in steps";
    // The + 1 keeps the darkest sample inside the falling half; it also begins the rising half.
    EXPECT_TRUE(std::is_sorted(seen.begin(), darkest + 1, std::greater<>()));
    EXPECT_TRUE(std::is_sorted(darkest, seen.end()));
    EXPECT_EQ(kind(), CapsulePhase::Kind::naming) << "the pulse does not depend on the capsule";
}

TEST_F(CapsuleTest, theDesktopsReduceMotionStopsThePulseAndThePopoversFade)
{
    // The shell as it runs, with no stand-in for the setting.
    delegate.reset();
    // The delegate is built over the state, so it has to be gone before the state is.
    state.reset();
    // Set before the new launch, which makes the shell follow the desktop's setting instead of the
    // fixture's flag.
    followDesktopMotion = true;
    ASSERT_TRUE(launch());
    auto &source = design::AppearanceSource::instance();
    const auto icon = [&] { return delegate->statusItem()->trayIcon().icon().pixmap(22).toImage(); };
    const QImage resting = icon();
    // Goes from reduced to animated and back in one running shell, so both directions of the
    // change are covered.
    for (const bool reduced : {true, false, true}) {
        SCOPED_TRACE(reduced ? "desktop reduces motion" : "desktop animates");
        source.setSystemForTesting(design::SystemAppearance{.reduceMotion = reduced});
        state->onNamingChanged(true);
        EXPECT_EQ(icon() == resting, reduced) << "the pulse";
        // Waits the pulse out, or the next round would compare against a dimmed icon.
        ASSERT_TRUE(QTest::qWaitFor([&] { return icon() == resting; }, 3000));
        state->onNamingChanged(false);

        // A toggle soon after a close is ignored, so it is repeated until one opens the popover.
        // The wait ends at that moment, before another toggle could close it.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                delegate->statusItem()->togglePopover(QPoint(600, 10));
                return delegate->statusItem()->isPopoverOpen();
            },
            3000));
        // Read straight after the opening: a fade is still below full opacity then, while reduced
        // motion shows the popover complete at once.
        EXPECT_EQ(delegate->statusItem()->panel()->windowOpacity() == 1.0, reduced) << "the fade";
        delegate->statusItem()->panel()->close();
    }
    // The source is shared by the whole process. Without this the last value, reduced motion,
    // would stay in force for tests that run later.
    source.setSystemForTesting(std::nullopt);
}

TEST_F(CapsuleTest, undoGoesThroughTheStateAndHides)
{
    state->onAutoRename(shot);
    // Naming ends for a file that then fails: the renamed capsule keeps its hold.
    state->onNamingChanged(false);
    EXPECT_EQ(timer->pending, 4000ms);

    ASSERT_TRUE(capsuleUndo);
    capsuleUndo(shot);
    // Undo hides at once, without waiting for the rest of the 4 s.
    EXPECT_EQ(kind(), CapsulePhase::Kind::hidden);
    EXPECT_EQ(timer->pending, 400ms);
    // The state tried it: this screenshot is not in the library.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->lastError().has_value(); }, 10000));
}

TEST_F(CapsuleTest, anOpenPopoverOrToastsOffKeepTheCapsuleAway)
{
    // The click is close to the right edge. A panel 384 wide starting at x = 1200 would end at
    // 1584; it is moved left to 892 and ends at 1276, where the capsule's 816 + 460 ends too.
    delegate->statusItem()->show(QPoint(1200, 10));
    ASSERT_TRUE(delegate->statusItem()->isPopoverOpen());
    // Beside the click, inside the screen.
    EXPECT_EQ(delegate->statusItem()->panel()->geometry(), QRect(892, 32, 384, 504));

    // Both kinds of capsule are tried, as either could open a window over the popover.
    state->onNamingChanged(true);
    state->onAutoRename(shot);
    EXPECT_FALSE(panelVisible());
    EXPECT_EQ(kind(), CapsulePhase::Kind::hidden);

    // With toasts off, naming shows no capsule either.
    delegate->statusItem()->panel()->close();
    // The popover is closed by now, so the setting alone has to keep the capsule away.
    settings->setShowToast(false);
    state->onNamingChanged(true);
    EXPECT_FALSE(panelVisible());
}

TEST_F(CapsuleTest, aClickRightAfterThePopoverClosedDoesNotReopenIt)
{
    delegate->statusItem()->togglePopover(QPoint(600, 10));
    ASSERT_TRUE(delegate->statusItem()->isPopoverOpen());
    delegate->statusItem()->togglePopover(QPoint(600, 10));
    EXPECT_FALSE(delegate->statusItem()->isPopoverOpen());
    delegate->statusItem()->togglePopover(QPoint(600, 10));
    EXPECT_FALSE(delegate->statusItem()->isPopoverOpen()) << "within 0.3 s of the close";
    // Keeps clicking until the 0.3 s have passed, which shows that the block ends by itself.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            delegate->statusItem()->togglePopover(QPoint(600, 10));
            return delegate->statusItem()->isPopoverOpen();
        },
        3000));
}

TEST_F(CapsuleTest, thePopoverFadesInUnlessMotionIsReduced)
{
    delegate->statusItem()->show(QPoint(600, 10));
    EXPECT_EQ(delegate->statusItem()->panel()->windowOpacity(), 1.0) << "reduced: at once";
    delegate->statusItem()->panel()->close();

    reduceMotion = false;
    // The popover was closed just above, so the first toggles may still be ignored.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            delegate->statusItem()->togglePopover(QPoint(600, 10));
            return delegate->statusItem()->isPopoverOpen();
        },
        3000));
    EXPECT_LT(delegate->statusItem()->panel()->windowOpacity(), 1.0);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return delegate->statusItem()->panel()->windowOpacity() == 1.0; }, 2000));
}

namespace {
// Leaves the launch to the test, which needs its own options in place before the state is made.
class SlowRecordingCapsuleTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        if (IsSkipped())
            return;
        settings->setOnboardingDone(true);
    }
};
} // namespace

// On a busy machine recording a rename can take longer than the watcher's
// quiet time, so the renamed file is reported before the library knows it;
// that is still no new naming, and the renamed capsule holds its 4 s.
TEST_F(SlowRecordingCapsuleTest, theRenamedCapsuleHoldsWhenTheRenameIsRecordedAfterTheWatcherReportsIt)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool renamedFileDelivered = false;
    const QString arrivalName = testsupport::screenshotName(1);
    appcore::AppStateOptions stateOptions = options();
    stateOptions.delivered = [&](const QUrl &url) {
        // The file is first delivered under the name it was dropped with. A delivery under another
        // name is the renamed file.
        if (url.fileName() == arrivalName)
            return;
        // The flag is changed under the lock, so the waiting side cannot check it and then miss
        // the wake-up.
        std::lock_guard lock(mutex);
        renamedFileDelivered = true;
        changed.notify_all();
    };
    stateOptions.pipelineOptions.faultPoint = [&](std::string_view point) {
        if (point != "recordRename")
            return;
        std::unique_lock lock(mutex);
        // Holds the recording back until the renamed file was delivered. Waiting releases the
        // mutex, so the delivery can take it, and the condition also covers a delivery that came
        // first. The 30 s limit keeps a missing delivery from blocking the pipeline for good.
        changed.wait_for(lock, std::chrono::seconds(30), [&] { return renamedFileDelivered; });
    };
    ASSERT_TRUE(launch(stateOptions));
    testsupport::LogCapture log;
    int namingChanges = 0;
    QObject::connect(state.get(), &appcore::AppState::isNamingChanged, [&] { ++namingChanges; });
    state->addFolderAt(QUrl::fromLocalFile(watched()));
    ASSERT_FALSE(dropScreenshot(watched(), 1).isEmpty());
    const auto kind = [this] { return delegate->capsule()->phase().kind(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return kind() == CapsulePhase::Kind::renamed; }, 30000));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return log.count(QStringLiteral("skipped:alreadyKnown")) >= 1; }, 10000));
    QCoreApplication::processEvents();
    {
        std::lock_guard lock(mutex);
        // Without a delivery the wait above would have ended by its time limit, and the order this
        // test is about would not have occurred.
        EXPECT_TRUE(renamedFileDelivered);
    }
    EXPECT_EQ(namingChanges, 2);
    EXPECT_FALSE(state->isNaming());
    EXPECT_EQ(kind(), CapsulePhase::Kind::renamed);
    EXPECT_EQ(timer->pending, 4000ms);
}
