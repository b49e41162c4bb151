/*
 * Drives the guide's state object without a window: a test changes facts in the fake backend, then
 * reads which step shows, what its button says and what was celebrated. The usual order is build,
 * begin(), walk to the folder step, add a folder, answer the scan it opened, then walk on. Effects
 * of backend signals are checked at once, while answers that travel through a future are waited
 * for with the EVENTUALLY macros. The clock stands still at one moment, so a screenshot's offset
 * from it decides whether it is old or new. The animation time scale lives outside the fixture,
 * which is why each test sets it and puts it back.
 */
#include "Screens/Onboarding/OnboardingState.h"
#include "DesignSystem/Motion.h"
#include "Screens/Onboarding/OnboardingFakeBackend.h"
#include "Screens/Onboarding/OnboardingTexts.h"
#include "Support/Eventually.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using screens::OnboardingState;
using Step = screens::OnboardingState::Step;
using testsupport::pileOf;
using testsupport::renamedScreenshot;
namespace texts = screens::onboardingtexts;

namespace {

// The moment each step begins for a state built with this clock; screenshots dated before it are
// old, those after it are new tries.
const QDateTime kStart = QDateTime(QDate(2026, 12, 16), QTime(10, 0), Qt::UTC);

class OnboardingStateTest : public ::testing::Test {
protected:
    void SetUp() override { design::setTimeScale(0); }
    void TearDown() override { design::setTimeScale(1); }

    // Builds a state on the fixture's backend and begins it, so facts that must hold from the
    // start, such as the hot key, have to be set before this call. The time scale given here
    // replaces the one from SetUp() and also applies to states that are still alive.
    std::unique_ptr<OnboardingState> makeState(bool reduceMotion = false, double timeScale = 0)
    {
        design::setTimeScale(timeScale);
        OnboardingState::Options options;
        // Stores the done flag as it is when the guide leaves: a single true shows that the hook
        // ran once and that the flag was set before it.
        options.finish = [this] { finished.append(backend.onboardingDone()); };
        options.reduceMotion = reduceMotion;
        options.now = [] { return kStart; };
        auto state = std::make_unique<OnboardingState>(backend, options);
        state->begin();
        return state;
    }

    // Walks forward until `step` shows.
    static void goTo(OnboardingState &state, Step step)
    {
        // The visible steps are read again on each turn, since a pile can add one on the way.
        // Stopping at the last step prevents an endless loop when `step` is hidden or already
        // behind; the check below then fails.
        while (state.step() != step && state.currentIndex() + 1 < state.visibleSteps().size())
            state.advance(1);
        ASSERT_EQ(state.step(), step);
    }

    // A folder and a delivered pile of `count` files.
    void deliverPile(OnboardingState &state, int count)
    {
        // The folder step has to show first: adding a folder there opens the scan that
        // answerScan() needs.
        goTo(state, Step::folder);
        backend.addWatchedFolder(QStringLiteral("/home/u/Pictures/Screenshots"));
        backend.answerScan(pileOf(QStringLiteral("/home/u/Pictures/Screenshots"), count));
        EVENTUALLY_TRUE(state.pileCount().has_value());
    }

    testsupport::FakeOnboardingBackend backend;
    QList<bool> finished;
};

TEST_F(OnboardingStateTest, VisibleStepsFollowThePileAndTheHotKey)
{
    // An empty `pile` means that no scan was answered, which is not the same as a scan that found
    // 0 files, although both hide the pile step.
    struct Case {
        std::optional<int> pile;
        appcore::HotkeyPreset hotkey;
        QList<Step> steps;
    };
    const QList<Case> cases{
        {std::nullopt,
         appcore::HotkeyPreset::optionShiftSpace,
         {Step::hi, Step::folder, Step::style, Step::tryIt, Step::findIt, Step::done}},
        {0,
         appcore::HotkeyPreset::controlOptionSpace,
         {Step::hi, Step::folder, Step::style, Step::tryIt, Step::findIt, Step::done}},
        {1,
         appcore::HotkeyPreset::optionShiftSpace,
         {Step::hi, Step::folder, Step::pile, Step::style, Step::tryIt, Step::findIt, Step::done}},
        {1,
         appcore::HotkeyPreset::off,
         {Step::hi, Step::folder, Step::pile, Step::style, Step::tryIt, Step::done}},
        {0, appcore::HotkeyPreset::off, {Step::hi, Step::folder, Step::style, Step::tryIt, Step::done}},
    };
    for (const Case &c : cases) {
        // A new backend for each case, so that no folder, pile or hot key carries over.
        testsupport::FakeOnboardingBackend fresh;
        fresh.setHotkey(c.hotkey);
        OnboardingState state(fresh);
        state.begin();
        if (c.pile) {
            state.advance(1);
            fresh.addWatchedFolder(QStringLiteral("/shots"));
            fresh.answerScan(pileOf(QStringLiteral("/shots"), *c.pile));
            EVENTUALLY_TRUE(state.pileCount().has_value());
        }
        EXPECT_EQ(state.visibleSteps(), c.steps) << "pile " << c.pile.value_or(-1);
    }
    // Raw values belong to the steps themselves and not to their place in the visible list: done
    // is 6 even when five steps show. Numbers outside 0 to 6 give no step.
    EXPECT_EQ(OnboardingState::stepFromRaw(6), Step::done);
    EXPECT_FALSE(OnboardingState::stepFromRaw(7));
    EXPECT_FALSE(OnboardingState::stepFromRaw(-1));
}

TEST_F(OnboardingStateTest, PrimaryTitleSaysWhetherTheStepWasDone)
{
    auto state = makeState();
    EXPECT_EQ(state->primaryTitle(), texts::continueTitle);
    state->advance(1);
    EXPECT_EQ(state->primaryTitle(), texts::skipForNow);
    // The folder alone completes the step; its scan is still open when the title changes.
    backend.addWatchedFolder(QStringLiteral("/shots"));
    EXPECT_EQ(state->primaryTitle(), texts::continueTitle);
    // An empty pile keeps the pile step out of the walk to the style step, which has nothing to
    // complete and so says Continue from the start.
    backend.answerScan(pileOf(QStringLiteral("/shots"), 0));
    goTo(*state, Step::style);
    EXPECT_EQ(state->primaryTitle(), texts::continueTitle);
    state->advance(1);
    EXPECT_EQ(state->primaryTitle(), texts::skip);
    // Five seconds after the step began, so it counts as a try.
    backend.setRecent({renamedScreenshot(1, kStart.addSecs(5))});
    EXPECT_EQ(state->primaryTitle(), texts::continueTitle);
    state->advance(1);
    EXPECT_EQ(state->primaryTitle(), texts::skip);
    backend.openSearchPanel();
    EXPECT_EQ(state->primaryTitle(), texts::continueTitle);
}

TEST_F(OnboardingStateTest, AdvanceMovesThroughVisibleStepsOnly)
{
    backend.setHotkey(appcore::HotkeyPreset::off);
    auto state = makeState();
    // Attached after begin(), so the spy counts the moves made below and nothing from the start.
    QSignalSpy moves(state.get(), &OnboardingState::stepChanged);
    state->advance(-1);
    EXPECT_EQ(state->step(), Step::hi);
    EXPECT_EQ(moves.size(), 0);

    const QList<Step> walk{Step::folder, Step::style, Step::tryIt, Step::done};
    for (Step expected : walk) {
        state->advance(1);
        EXPECT_EQ(state->step(), expected);
        EXPECT_TRUE(state->forward());
    }
    // Going past the end leaves the step alone and sends no signal, just like going back from the
    // first one.
    state->advance(1);
    EXPECT_EQ(state->step(), Step::done);
    // The index is a place among the visible steps: with neither pile nor find-it step, done is
    // the fifth of five, at index 4.
    EXPECT_EQ(state->currentIndex(), 4);
    EXPECT_EQ(state->visibleSteps().size(), 5);

    state->advance(-1);
    EXPECT_EQ(state->step(), Step::tryIt);
    EXPECT_FALSE(state->forward());
    // Moves by two visible steps at once, from index 3 to index 1, and signals once. With four
    // moves forward and one back before it, that makes the 6 counted below.
    state->advance(-2);
    EXPECT_EQ(state->step(), Step::folder);
    EXPECT_EQ(moves.size(), 6);
}

TEST_F(OnboardingStateTest, PileScanRunsOnceAFolderExistsAndKeepsItsAnswer)
{
    auto state = makeState();
    state->advance(1);
    EXPECT_TRUE(backend.scans.empty()) << "no folder: nothing to scan";

    backend.addWatchedFolder(QStringLiteral("/shots"));
    ASSERT_EQ(backend.scans.size(), 1u);
    EXPECT_FALSE(state->pileCount());
    backend.answerScan(pileOf(QStringLiteral("/shots"), 4));
    EVENTUALLY_EQ(state->pileCount(), std::optional<int>(4));
    EXPECT_TRUE(state->visibleSteps().contains(Step::pile));

    // Neither a second folder nor a return to the folder step may open another scan. answerScan()
    // emptied the queue, so any new request would show in it.
    backend.addWatchedFolder(QStringLiteral("/more"));
    state->advance(-1);
    state->advance(1);
    EXPECT_TRUE(backend.scans.empty()) << "a delivered pile is kept for the whole run";
}

TEST_F(OnboardingStateTest, AnswerArrivingAfterTheStepWasLeftStillCounts)
{
    auto state = makeState();
    state->advance(1);
    backend.addWatchedFolder(QStringLiteral("/shots"));
    // With the scan still open there is no pile step yet, so this goes from folder to style. The
    // answer then has to be taken up although its step is behind.
    state->advance(1);
    backend.answerScan(pileOf(QStringLiteral("/shots"), 2));
    EVENTUALLY_EQ(state->pileCount(), std::optional<int>(2));
    EXPECT_TRUE(state->offersPile());
}

TEST_F(OnboardingStateTest, ScanWithoutAnswerEndsWithAMessageAndRetriesOnTheNextFolder)
{
    auto state = makeState();
    state->advance(1);
    backend.addWatchedFolder(QStringLiteral("/unreachable"));
    // The first of three ways to end without a pile: an answer of nothing, an exception and a
    // cancellation. Each must leave a message instead of endless progress, and each must let the
    // next folder start a new scan.
    backend.answerScan(std::nullopt);
    EVENTUALLY_EQ(state->scanProblem(),
                  std::optional(QStringLiteral("Can\u2019t reach unreachable right now, so I can\u2019t look through it yet.")));
    EXPECT_FALSE(state->pileCount());
    EXPECT_FALSE(state->visibleSteps().contains(Step::pile));

    backend.addWatchedFolder(QStringLiteral("/shots"));
    ASSERT_EQ(backend.scans.size(), 1u);
    EXPECT_FALSE(state->scanProblem()) << "a new scan shows progress again";
    // answerScan() can deliver results but no failure, so the promise is failed, finished and
    // removed by hand. Clearing the queue lets the size check after the next folder count the new
    // scan alone.
    backend.scans.front()->setException(std::make_exception_ptr(std::runtime_error("unreadable")));
    backend.scans.front()->finish();
    backend.scans.clear();
    EVENTUALLY_TRUE(state->scanProblem().has_value());

    backend.addWatchedFolder(QStringLiteral("/third"));
    ASSERT_EQ(backend.scans.size(), 1u);
    EXPECT_FALSE(state->scanProblem());
    // Cancelling through a second future works because it shares its state with the one the guide
    // holds.
    backend.scans.front()->future().cancel();
    backend.scans.front()->finish();
    backend.scans.clear();
    // A cancelled scan ends too.
    EVENTUALLY_TRUE(state->scanProblem().has_value());
}

TEST_F(OnboardingStateTest, EmptyPileHidesThePileStepAndTheOffer)
{
    auto state = makeState();
    deliverPile(*state, 0);
    // Zero is a known answer, unlike the empty value before a scan, yet there is nothing to show
    // or offer.
    EXPECT_EQ(state->pileCount(), std::optional<int>(0));
    EXPECT_FALSE(state->visibleSteps().contains(Step::pile));
    EXPECT_FALSE(state->offersPile());
}

TEST_F(OnboardingStateTest, LatestTryCountsOnlyAScreenshotTakenAfterTheStepBegan)
{
    // The baseline will be id 2, the newest at the start. The undo case leaves id 1 and the
    // renamed-again case puts id 0 in front; both differ from 2, so a new id is not enough and the
    // time taken has to count as well.
    const store::Screenshot before1 = renamedScreenshot(1, kStart.addSecs(-600));
    const store::Screenshot before2 = renamedScreenshot(2, kStart.addSecs(-300));
    const store::Screenshot olderNotRecent = renamedScreenshot(0, kStart.addDays(-3));
    const store::Screenshot fresh = renamedScreenshot(3, kStart.addSecs(20));
    struct Case {
        const char *what;
        QList<store::Screenshot> recentAfter;
        std::optional<qint64> expected;
    };
    const QList<Case> cases{
        {"nothing new", {before2, before1}, std::nullopt},
        {"a new screenshot", {fresh, before2, before1}, 3},
        {"undo made an older one the newest", {before1}, std::nullopt},
        {"an old one named again", {olderNotRecent, before2, before1}, std::nullopt},
    };
    for (const Case &c : cases) {
        // From here `fresh` is the backend; the screenshot of that name is already copied into the
        // cases.
        testsupport::FakeOnboardingBackend fresh;
        fresh.addWatchedFolder(QStringLiteral("/shots"));
        fresh.setRecent({before2, before1});
        OnboardingState::Options options;
        options.now = [] { return kStart; };
        OnboardingState state(fresh, options);
        state.begin();
        EXPECT_FALSE(state.latestTry()) << "no baseline before the step appears";
        while (state.step() != Step::tryIt)
            state.advance(1);
        EXPECT_EQ(state.tryBaseline(), std::optional<qint64>(2));
        fresh.setRecent(c.recentAfter);
        const std::optional<store::Screenshot> latest = state.latestTry();
        EXPECT_EQ(latest ? latest->id : std::nullopt, c.expected) << c.what;
    }
}

TEST_F(OnboardingStateTest, TryBaselineIsSetOnceSoASuccessSurvivesGoingBack)
{
    auto state = makeState();
    goTo(*state, Step::tryIt);
    // -1 marks a baseline taken with no screenshot present, so the first one that arrives can
    // count.
    EXPECT_EQ(state->tryBaseline(), std::optional<qint64>(-1)) << "no screenshot renamed yet";
    backend.setRecent({renamedScreenshot(7, kStart.addSecs(3))});
    ASSERT_TRUE(state->latestTry());
    // Were the baseline taken again on return, it would be 7 and the try just made would stop
    // counting.
    state->advance(-1);
    state->advance(1);
    EXPECT_EQ(state->tryBaseline(), std::optional<qint64>(-1));
    EXPECT_EQ(state->latestTry()->id, std::optional<qint64>(7));
}

TEST_F(OnboardingStateTest, SuccessesCelebrateWithConfettiAndSoundUnlessMotionIsReduced)
{
    for (bool reduceMotion : {false, true}) {
        testsupport::FakeOnboardingBackend fresh;
        fresh.setRecent({renamedScreenshot(1, kStart.addSecs(-60))});
        OnboardingState::Options options;
        options.now = [] { return kStart; };
        options.reduceMotion = reduceMotion;
        OnboardingState state(fresh, options);
        state.begin();
        while (state.step() != Step::tryIt)
            state.advance(1);
        // The same list again still emits the signal, so this checks that the signal alone sets
        // off nothing.
        fresh.setRecent({renamedScreenshot(1, kStart.addSecs(-60))});
        EXPECT_EQ(state.confetti(), 0) << "the baseline screenshot is no success";
        fresh.setRecent({renamedScreenshot(2, kStart.addSecs(4)), renamedScreenshot(1, kStart.addSecs(-60))});
        EXPECT_EQ(state.confetti(), 1);
        fresh.setRecent({renamedScreenshot(3, kStart.addSecs(9)), renamedScreenshot(2, kStart.addSecs(4))});
        EXPECT_EQ(state.confetti(), 2) << "a later try celebrates again";

        state.advance(1);
        ASSERT_EQ(state.step(), Step::findIt);
        EXPECT_FALSE(state.foundIt());
        // Found is reached once: this opening raises the count from 2 to 3, and the next one must
        // leave it there.
        fresh.openSearchPanel();
        EXPECT_TRUE(state.foundIt());
        EXPECT_EQ(state.confetti(), 3);
        fresh.openSearchPanel();
        EXPECT_EQ(state.confetti(), 3) << "found stays found";

        state.advance(1);
        EXPECT_EQ(state.confetti(), 4) << "the done page fires without sound";
        const int sounds = static_cast<int>(fresh.calls.count(QStringLiteral("sound Glass")));
        // Two tries and the search play the sound, the done page does not: 3 sounds for 4 bursts.
        // With reduced motion the bursts are still counted but no sound is played.
        EXPECT_EQ(sounds, reduceMotion ? 0 : 3) << "reduce motion " << reduceMotion;
    }
}

TEST_F(OnboardingStateTest, FindBaselineCountsOpeningsAfterTheStepOnly)
{
    // Opened once before the guide starts, so the baseline becomes 1 and this opening must not
    // pass for a success.
    backend.openSearchPanel();
    auto state = makeState();
    EXPECT_FALSE(state->foundIt());
    goTo(*state, Step::findIt);
    EXPECT_EQ(state->findBaseline(), std::optional<int>(1));
    EXPECT_FALSE(state->foundIt());
    // The second opening happens back on the try-it step: 2 openings against a baseline of 1 count
    // as found. Returning must keep the 1, since a new baseline of 2 would take the success away.
    state->advance(-1);
    backend.openSearchPanel();
    EXPECT_TRUE(state->foundIt()) << "an opening counts whatever step shows";
    state->advance(1);
    EXPECT_EQ(state->findBaseline(), std::optional<int>(1));
    EXPECT_TRUE(state->foundIt());
}

TEST_F(OnboardingStateTest, PilePreviewAsksOnceAndKeepsEachFilesExtension)
{
    auto state = makeState();
    deliverPile(*state, 5);
    state->advance(1);
    ASSERT_EQ(state->step(), Step::pile);
    ASSERT_EQ(backend.proposals.size(), 1u);
    EXPECT_TRUE(backend.calls.contains(QStringLiteral("proposals 3 of 5")));
    EXPECT_TRUE(state->previewing());
    // Leaving and returning while the names are on their way must wait for the first request and
    // not queue a second.
    state->advance(-1);
    state->advance(1);
    EXPECT_EQ(backend.proposals.size(), 1u) << "a running request is not asked again";

    const auto proposal = [](const QString &file, const QString &stem) {
        pipeline::BatchProposal made;
        made.url = QUrl::fromLocalFile(QStringLiteral("/shots/") + file);
        made.originalName = file;
        made.stem = stem;
        return made;
    };
    // The two files cover what is easily lost when a name is put together: the spelling of an
    // extension, here in capitals, and a dot inside the stem, where ".1" must not be taken for an
    // extension and replaced.
    const pipeline::BatchProposal jpeg =
        proposal(QStringLiteral("Screenshot 1.JPEG"), QStringLiteral("Train times"));
    const pipeline::BatchProposal png =
        proposal(QStringLiteral("Screenshot 2.png"), QStringLiteral("Budget v2.1"));
    // Two names for the three asked for are enough; the preview shows what came.
    backend.answerProposals({jpeg, png});
    EVENTUALLY_EQ(state->examples().size(), 2);
    EXPECT_EQ(state->examples().at(0), (OnboardingState::Example{QStringLiteral("Screenshot 1.JPEG"),
                                                                 QStringLiteral("Train times.JPEG")}));
    EXPECT_EQ(state->examples().at(1).name, QStringLiteral("Budget v2.1.png"));
    EXPECT_FALSE(state->previewing());
    state->advance(-1);
    state->advance(1);
    EXPECT_TRUE(backend.proposals.empty()) << "names are asked for once";
}

TEST_F(OnboardingStateTest, PreviewWithoutNamesEndsWithAMessageAndAsksAgainNextTime)
{
    auto state = makeState();
    deliverPile(*state, 2);
    state->advance(1);
    // An answer without names ends the wait but does not count as names received, so coming back
    // to the step asks again and clears the message.
    backend.answerProposals({});
    EVENTUALLY_EQ(state->previewProblem(), std::optional(texts::previewFailed.toString()));
    EXPECT_FALSE(state->previewing());
    EXPECT_TRUE(state->examples().isEmpty());
    state->advance(-1);
    state->advance(1);
    EXPECT_EQ(backend.proposals.size(), 1u);
    EXPECT_FALSE(state->previewProblem());
}

TEST_F(OnboardingStateTest, LeavingTheGuideMarksItDoneFirst)
{
    {
        auto state = makeState();
        state->finishOnboarding();
        EXPECT_EQ(finished, QList<bool>{true});
        EXPECT_FALSE(backend.calls.join(u',').contains(u"openPile"));
    }
    // The first state is gone by now, so a single state listens to the backend. Both records are
    // emptied to let the checks below see this run alone.
    finished.clear();
    backend.calls.clear();
    auto state = makeState();
    deliverPile(*state, 3);
    goTo(*state, Step::done);
    state->finishWithPile();
    EXPECT_EQ(finished, QList<bool>{true});
    // The flag was already true from the run above, but the backend records each call, so exactly
    // one "done 1" is expected again. The pile opens after it, as the last call.
    EXPECT_EQ(backend.calls.filter(QStringLiteral("done")), QStringList{QStringLiteral("done 1")});
    EXPECT_EQ(backend.calls.last(), QStringLiteral("openPile /home/u/Pictures/Screenshots"));
}

TEST_F(OnboardingStateTest, WelcomeExamplesComeOneByOneAndAllAtOnceWhenLeft)
{
    {
        auto reduced = makeState(true, 1.0);
        EXPECT_EQ(reduced->revealed(), 3) << "reduce motion shows them at once";
    }
    // A twentieth of the normal time: the first example comes soon, yet not before the check for 0
    // that follows begin().
    auto state = makeState(false, 0.05);
    EXPECT_EQ(state->revealed(), 0);
    EVENTUALLY_EQ(state->revealed(), 1);
    // Leaving the welcome step early reveals the remaining examples at once, and coming back does
    // not start them over.
    state->advance(1);
    EXPECT_EQ(state->revealed(), 3);
    state->advance(-1);
    EXPECT_EQ(state->revealed(), 3);

    // At full speed and without any move, the timer alone has to bring out all three within five
    // seconds.
    auto slow = makeState(false, 1.0);
    EVENTUALLY_EQ(slow->revealed(), 3, 5000);
}

} // namespace
