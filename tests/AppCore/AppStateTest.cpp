/*
 * Builds app states over a library and folders on disk and checks what they report and do from
 * before the start until after they are destroyed. Most tests follow one path: put rows or files
 * in place, change the options, call makeState, wait for the start, then act on the state and read
 * its getters, signals, callbacks and log lines. What a start should find must be in place before
 * it, and log captures come before the state so that early lines are caught. Background work
 * reports back through futures and the event loop, which is why results are waited for with
 * qWaitFor. The banner test needs no state and calls its function directly.
 */
#include "AppStateTestSupport.h"

#include "AppCore/LibraryModel.h"
#include "AppCore/SearchModel.h"
#include "Namer/FakeModelServer.h"
#include "Platform/Bookmarks.h"
#include "Platform/OcrEngine.h"

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <atomic>
#include <thread>

using appcore::AppState;
using appcore::MenuBarState;
using testsupport::LogCapture;

namespace {
// Gives the shared fixture the suite name the tests use. The unnamed namespace keeps it from
// clashing with a class of the same name in another test source.
class AppStateTest : public testsupport::AppStateFixture {};
} // namespace

TEST_F(AppStateTest, aBlockedDataFolderFailsTheStartOnceAndStartsNothing)
{
    ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("data")));
    ASSERT_TRUE(
        testsupport::writeFile(path(QStringLiteral("data/Plimrook")))); // a file where the folder goes
    // Has to exist before the start, as the failure line is logged during it.
    LogCapture log;
    auto state = makeState();
    // Connected before the first start and read after the second, so its count covers both.
    QSignalSpy errorChanges(state.get(), &AppState::lastErrorChanged);

    // True means that the start came to its end, not that it worked. The failure shows in
    // lastError and the missing store.
    ASSERT_TRUE(startAndWait(*state));

    ASSERT_TRUE(state->lastError().has_value());
    EXPECT_TRUE(state->lastError()->startsWith(QStringLiteral("Couldn't open the Plimvale library: ")))
        << state->lastError()->toStdString();
    // Longer than the fixed prefix, so a cause must follow it. The cause's wording is left open
    // here.
    EXPECT_GT(state->lastError()->size(), QStringLiteral("Couldn't open the Plimvale library: ").size());
    EXPECT_EQ(state->menuBarState(), MenuBarState::attention);
    EXPECT_EQ(state->store(), nullptr);
    EXPECT_EQ(state->pipeline(), nullptr);
    // The library model exists even after a failed start; it just has no store behind it.
    EXPECT_EQ(state->library()->store(), nullptr);
    EXPECT_EQ(log.count(QStringLiteral("start failed: ")), 1);

    // A second start changes nothing, not even after the file is gone.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("data/Plimrook"))));
    // With the blocking file gone, a start that tried again could open the library. The null
    // pipeline, the unchanged counts and the absent library file show that the first failure is
    // final for this state.
    ASSERT_TRUE(startAndWait(*state));
    EXPECT_EQ(state->pipeline(), nullptr);
    EXPECT_EQ(errorChanges.count(), 1);
    EXPECT_EQ(log.count(QStringLiteral("start failed: ")), 1);
    EXPECT_FALSE(QFileInfo::exists(libraryPath()));
}

TEST_F(AppStateTest, aWatchedFolderDeletedBeforeStartIsUnavailable)
{
    // One way of having stored the folder. Both kinds must end up unavailable and differ only in
    // what is logged.
    struct Case {
        const char *name;
        bool withBookmark;
        int logLines; // a bookmark that no longer resolves is not logged
    };
    const Case cases[] = {{"path only", false, 1}, {"bookmark", true, 0}};
    // Maps the case name to the row id, which is known only while seeding but is needed for the
    // checks after the start.
    QHash<QString, qint64> ids;
    {
        // The inner scope lets go of this handle on the library before the state opens it.
        auto library = openLibrary();
        for (const Case &c : cases) {
            const QString gone = path(QString::fromUtf8(c.name));
            ASSERT_TRUE(QDir().mkpath(gone));
            // Created while the folder still exists, so that it is a real bookmark whose target
            // then disappears.
            const auto bookmark = c.withBookmark
                                      ? std::optional(platform::bookmarks::create(QUrl::fromLocalFile(gone)))
                                      : std::nullopt;
            ids.insert(QString::fromUtf8(c.name), *library->upsertWatchedFolder(gone, bookmark, false).id);
            // Comes after the row is stored, so the start reads a folder from the library that is
            // no longer on disk.
            ASSERT_TRUE(QDir(gone).removeRecursively());
        }
    }
    LogCapture log;
    auto state = makeState();
    ASSERT_TRUE(startAndWait(*state));

    EXPECT_EQ(state->folders().size(), 2);
    EXPECT_EQ(state->menuBarState(), MenuBarState::attention);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 id = ids.value(QString::fromUtf8(c.name));
        EXPECT_TRUE(state->unavailableFolderIDs().contains(id));
        EXPECT_FALSE(state->isWatching(id));
        EXPECT_EQ(log.count(QStringLiteral("could not watch folder %1").arg(id)), c.logLines);
    }

    // Removing them clears the attention they caused.
    for (const store::WatchedFolder &folder : QList<store::WatchedFolder>(state->folders()))
        state->removeFolder(folder);
    // The loop above walks a copy because removeFolder takes entries out of the list that
    // folders() shows.
    EXPECT_TRUE(state->unavailableFolderIDs().isEmpty());
    EXPECT_TRUE(state->folders().isEmpty());
}

// The model callback sets a flag after a delay, and the state is destroyed without waiting for it.
// The flag is then read at once, so it can be true only if the callback ran to its end before
// reset() returned.
TEST_F(AppStateTest, aWarmUpStillRunningWhenTheStateGoesIsWaitedFor)
{
    // Shared, so a warm-up outliving the test writes to nothing freed.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    appcore::AppStateOptions stateOptions = options();
    stateOptions.prewarmModel = [finished] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // a slow model load
        *finished = true;
    };
    auto state = makeState(std::move(stateOptions));
    ASSERT_TRUE(startAndWait(*state));
    // The destructor has to block here for what is left of the 300 ms. If it returned early, the
    // flag would still be false.
    state.reset();
    EXPECT_TRUE(finished->load());
}

// Engines are per thread: the warm-up has to start the one of the pipeline's
// thread, or the first file still pays for it. Then the model, off the main
// thread, after the recognizer.
TEST_F(AppStateTest, theWarmUpStartsTheEngineThatRecognisesTheFilesThenTheModel)
{
    // Written on the warm-up's thread and read on the test's, hence the atomics. It is shared with
    // the callback, which may run again after the first wait.
    struct Prewarm {
        std::atomic<int> runs{0};
        // Stays at -1 until the callback has run, a value no engine count can have.
        std::atomic<int> enginesAtRun{-1};
        std::atomic<bool> onMainThread{false};
    };
    auto prewarm = std::make_shared<Prewarm>();
    appcore::AppStateOptions stateOptions = options();
    QThread *mainThread = QThread::currentThread();
    stateOptions.prewarmModel = [prewarm, mainThread] {
        prewarm->enginesAtRun = platform::startedEngines();
        prewarm->onMainThread = QThread::currentThread() == mainThread;
        // Raised last: once the test sees runs == 1, the two values above are already set.
        ++prewarm->runs;
    };
    // The count belongs to the process and not to this state, so engines started by earlier tests
    // may be in it. The checks below compare with this value.
    const int enginesBefore = platform::startedEngines();
    auto state = makeState(std::move(stateOptions));
    ASSERT_TRUE(startAndWait(*state));
    // A finished start does not mean a finished warm-up, so the callback's run is waited for
    // separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return prewarm->runs == 1; }, 20000));
    EXPECT_FALSE(prewarm->onMainThread);
    EXPECT_EQ(prewarm->enginesAtRun, enginesBefore + 1) << "the recognizer is warmed before the model";

    // The first file finds the pipeline's engine running.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("elsewhere"))));
    // Lies outside any folder this test has set to be watched, so the direct call below is what
    // brings the file to the pipeline.
    const QString file = dropScreenshot(path(QStringLiteral("elsewhere")), 0);
    ASSERT_FALSE(file.isEmpty());
    QFuture<pipeline::PipelineEvent> handled =
        state->pipeline()->retryRecovered(QUrl::fromLocalFile(file), std::nullopt, std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return handled.isFinished(); }, 30000));
    // A rename shows that the file was really processed. Without it, the unchanged engine count
    // below would prove nothing.
    ASSERT_EQ(handled.result().kind, pipeline::PipelineEvent::Kind::renamed)
        << handled.result().message.toStdString();
    EXPECT_EQ(platform::startedEngines(), enginesBefore + 1);

    // A later warm-up (after wake, or the periodic one) starts nothing new.
    QFuture<void> again = state->warmUp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return again.isFinished(); }, 20000));
    // The model callback does run a second time; it is the recognizer's engine that is reused.
    EXPECT_EQ(prewarm->runs, 2);
    EXPECT_EQ(platform::startedEngines(), enginesBefore + 1);
}

// Each round changes two settings and compares the pipeline's copy straight after, without running
// the event loop. An update that was queued or merged with later ones would fail in the first
// round.
TEST_F(AppStateTest, theLastOfManyQuickSettingsChangesReachesThePipelineAtOnce)
{
    auto state = makeState();
    ASSERT_TRUE(startAndWait(*state));
    int shellCalls = 0;
    state->onShellSettingsChanged = [&] { ++shellCalls; };
    for (int minutes = 1; minutes <= 10; ++minutes) {
        settings->setMaxAgeMinutes(minutes);
        // Odd rounds take one style and even rounds the other, so each round differs from the one
        // before.
        settings->setDateStyle(minutes % 2 ? appcore::DateStyle::monthYear
                                           : appcore::DateStyle::dayMonthYear);
        // Synchronously, before any event is processed.
        EXPECT_EQ(state->pipeline()->settings(), settings->pipelineSettings());
    }
    // The last round sets 10 minutes, and the pipeline counts in seconds: 10 * 60 = 600.
    EXPECT_EQ(state->pipeline()->settings().maxAge, 600.0);
    // Round 10 is even, so the last style set is dayMonthYear.
    EXPECT_EQ(state->pipeline()->settings().dateFormat, QStringLiteral("d MMM yyyy"));
    // Ten rounds with two setters each give 20 calls, so the shell is told of each change and not
    // once per burst.
    EXPECT_EQ(shellCalls, 20);
}

TEST_F(AppStateTest, switchingFlaggedTextExclusionOnPurgesOnce)
{
    // Filled in by the seeding block below. The lambdas capture it by reference, so they see the
    // id once it is set.
    qint64 flaggedId = 0;
    // Takes the library as an argument because it is used twice: with the test's own handle before
    // the start, and with the state's store afterwards.
    const auto recordFlagged = [&](const std::shared_ptr<store::Store> &library) {
        store::Screenshot row = *library->screenshotById(flaggedId);
        // Old and new name are the same, since the call is made for its last argument, the
        // recognised text it stores for the row.
        library->recordRename(row, row.currentName, row.currentName, QDateTime::currentDateTimeUtc(),
                              store::RenameSource::manual, std::nullopt,
                              QStringLiteral("card 4111 1111 1111 1111"));
    };
    {
        auto library = openLibrary();
        store::Screenshot row;
        row.path = path(QStringLiteral("card.png"));
        row.originalName = QStringLiteral("card.png");
        row.currentName = QStringLiteral("Card.png");
        row.createdAt = QDateTime::currentDateTimeUtc();
        // Marks the row as flagged, which is what makes its text subject to the purge.
        row.sensitiveKinds = QStringLiteral("cardNumber");
        row.status = store::ScreenshotStatus::named;
        row.contentHash = QStringLiteral("00");
        flaggedId = *library->insertScreenshot(row).id;
        recordFlagged(library);
    }
    auto state = makeState();
    ASSERT_TRUE(startAndWait(*state));
    // A missing text reads as "none", so it cannot be taken for a text that was blanked.
    const auto text = [&] {
        return state->store()->recognizedTextFor(flaggedId).value_or(QStringLiteral("none"));
    };
    // Waits for everything asked of the pipeline so far.
    const auto drainPipeline = [&] { state->pipeline()->recoverInterruptedJobs().waitForFinished(); };
    ASSERT_FALSE(text().isEmpty());

    settings->setExcludeFlaggedText(true);
    // The purge runs in the pipeline and not inside the setter, so the text is read only after the
    // queue has drained.
    drainPipeline();
    EXPECT_EQ(text(), QString());

    // Writing it on again, or another setting, does not purge again.
    recordFlagged(state->store());
    // The value is already true, so this is no change. Were the purge tied to the write instead of
    // the switch from off to on, the text just put back would vanish.
    settings->setExcludeFlaggedText(true);
    settings->setShowToast(false);
    drainPipeline();
    EXPECT_EQ(text(), QStringLiteral("card 4111 1111 1111 1111"));

    // Off and on again purges again.
    settings->setExcludeFlaggedText(false);
    settings->setExcludeFlaggedText(true);
    drainPipeline();
    EXPECT_EQ(text(), QString());
}

TEST(ModelBannerTest, theBannerFollowsTheReasonText)
{
    struct Case {
        bool available;
        std::optional<QString> reason;
        appcore::ModelBanner banner;
    };
    // Availability is looked at first: the first row has a reason and still shows no banner.
    // Reasons match by exact case, so "deviceNotEligible" gives notEligible while
    // "DeviceNotEligible" falls through to downloading, as do other reasons and a missing one.
    const Case cases[] = {
        {true, QStringLiteral("deviceNotEligible"), appcore::ModelBanner::none},
        {false, QStringLiteral("appleIntelligenceNotEnabled"), appcore::ModelBanner::intelligenceOff},
        {false, QStringLiteral("deviceNotEligible"), appcore::ModelBanner::notEligible},
        {false, QStringLiteral("DeviceNotEligible"), appcore::ModelBanner::downloading},
        {false, QStringLiteral("modelNotReady"), appcore::ModelBanner::downloading},
        {false, std::nullopt, appcore::ModelBanner::downloading},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reason.value_or(QStringLiteral("<none>")).toStdString());
        namer::ModelStatus status;
        status.available = c.available;
        status.unavailableReason = c.reason;
        EXPECT_EQ(appcore::bannerFor(status), c.banner);
    }
}

// Walks one state through a server without the model, with it, with fewer capabilities and without
// it again. The banner and the namer part ways in the last steps, so they are checked separately.
TEST_F(AppStateTest, theBannerAndTheNamerFollowTheModelServer)
{
    // Declared before the state and so destroyed after it, which keeps a server there for the
    // probes until the state is gone.
    FakeModelServer server;
    server.setModels({});
    auto stateOptions = options();
    stateOptions.modelConfig.host = server.url();
    stateOptions.modelConfig.model = QStringLiteral("llava-phi3");
    // Short, so that a change on the server is noticed within the waits below.
    stateOptions.modelRecheckInterval = std::chrono::milliseconds(50);
    auto state = makeState(stateOptions);
    ASSERT_TRUE(startAndWait(*state));
    EXPECT_EQ(state->modelBanner(), appcore::ModelBanner::downloading);
    EXPECT_EQ(state->makeNamer()->kind(), namer::NamerKind::heuristic);
    // What the settings tell of the model: the one it asks, and its last answer.
    EXPECT_EQ(state->modelConfig().host, server.url());
    ASSERT_TRUE(state->modelStatus().has_value());
    EXPECT_FALSE(state->modelStatus()->available);
    // Created after the first answer has arrived, so it counts later changes only.
    QSignalSpy statusChanges(state.get(), &appcore::AppState::modelStatusChanged);

    // The configured name has no tag, yet the entry tagged "latest" has to match it.
    server.setModels({QStringLiteral("llava-phi3:latest")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->modelBanner() == appcore::ModelBanner::none; }, 5000));
    ASSERT_TRUE(state->modelStatus().has_value());
    EXPECT_TRUE(state->modelStatus()->available);
    EXPECT_GE(statusChanges.count(), 1);
    const int changesSoFar = int(statusChanges.count());
    // At one probe per 50 ms, about four fit into this wait.
    QTest::qWait(200); // several probes, all with the same answer
    EXPECT_EQ(statusChanges.count(), changesSoFar) << "an unchanged answer tells nobody";
    EXPECT_EQ(state->makeNamer()->kind(), namer::NamerKind::imageAndText);

    // Once available the banner stays put; the namer still follows.
    server.setCapabilities({QStringLiteral("completion")});
    // The model is still listed but now offers completion alone, so the namer drops from image and
    // text to text only.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state->makeNamer()->kind() == namer::NamerKind::textOnly; }, 5000));
    server.setModels({});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state->makeNamer()->kind() == namer::NamerKind::heuristic; }, 5000));
    // The model is gone again and the namer has fallen back, but a banner that has once reached
    // none does not return.
    EXPECT_EQ(state->modelBanner(), appcore::ModelBanner::none);
}

// Adds conditions one at a time without taking the earlier ones away, so each check shows which
// rule outranks which: paused before attention, and attention before a waiting update.
TEST_F(AppStateTest, theMenuBarStateTakesTheFirstRuleThatHolds)
{
    auto state = makeState();
    // Not started: no folders.
    EXPECT_EQ(state->menuBarState(), MenuBarState::attention);
    state->setPendingUpdateVersion(QStringLiteral("2.0"));
    EXPECT_EQ(state->menuBarState(), MenuBarState::attention);
    state->setIsPaused(true);
    EXPECT_EQ(state->menuBarState(), MenuBarState::paused);

    QSignalSpy pausedChanges(state.get(), &AppState::isPausedChanged);
    // Already paused, so no signal may follow. The same goes for clearing an error that was never
    // set.
    state->setIsPaused(true);
    EXPECT_EQ(pausedChanges.count(), 0);
    QSignalSpy errorChanges(state.get(), &AppState::lastErrorChanged);
    state->clearLastError();
    EXPECT_EQ(errorChanges.count(), 0);
}

TEST_F(AppStateTest, theCleanupReminderCountsFiveOrMoreUnopenedScreenshots)
{
    // One fixed time serves for both the dismissal and the count. With a fresh clock reading, the
    // case of exactly 7 days would drift past its limit.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime old = now.addDays(-40);
    // Counts the screenshots made over all cases. It also serves as the index of the next one, so
    // no two share an index.
    int made = 0;
    // Returns nothing, as gtest's ASSERT macros require. A failure inside ends the lambda but not
    // the test.
    const auto addOld = [&](store::Store &library, int count) {
        for (int i = 0; i < count; ++i, ++made)
            ASSERT_FALSE(addScreenshotLastUsed(library, made, old).isEmpty());
    };
    // screenshots is the total the library should hold, not the number to add, so it must not fall
    // from one case to the next. A negative seenSecondsAgo lies in the future, and nullopt means
    // never dismissed.
    struct Case {
        const char *name;
        int screenshots;
        std::optional<qint64> seenSecondsAgo;
        int count;
    };
    // The quiet time is 7 * 86400 = 604800 seconds and ends on the exact second: 601200 seconds
    // ago still hides the reminder, 604800 shows it again.
    const Case cases[] = {
        {"four", 4, std::nullopt, 0},
        {"five", 5, std::nullopt, 5},
        {"dismissed 6 days 23 hours ago", 5, 7 * 86400 - 3600, 0},
        {"dismissed exactly 7 days ago", 5, 7 * 86400, 5},
        {"dismissed in the future", 5, -3600, 0},
    };
    auto state = makeState();
    ASSERT_TRUE(startAndWait(*state));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Tops the library up to the case's total: 4 - 0 = 4, then 5 - 4 = 1, then 0 for the rest.
        addOld(*state->store(), c.screenshots - made);
        // The sign is turned round, so -3600 becomes now plus one hour.
        settings->setCleanupReminderSeen(c.seenSecondsAgo ? std::optional(now.addSecs(-*c.seenSecondsAgo))
                                                          : std::nullopt);
        const QFuture<void> counted = state->updateCleanupReminder(now);
        ASSERT_TRUE(QTest::qWaitFor([&] { return counted.isFinished(); }, 10000));
        EXPECT_EQ(state->cleanupReminderCount(), c.count);
    }

    // A dismissal while a count is under way wins over the count.
    settings->setCleanupReminderSeen(std::nullopt);
    // With five old screenshots and no dismissal this count would come to 5 by itself, so the 0
    // below must come from the dismissal.
    const QFuture<void> late = state->updateCleanupReminder(now);
    state->dismissCleanupReminder();
    ASSERT_TRUE(QTest::qWaitFor([&] { return late.isFinished(); }, 10000));
    EXPECT_EQ(state->cleanupReminderCount(), 0);
    ASSERT_TRUE(settings->cleanupReminderSeen().has_value());
    // The dismissal reads the real clock, not the time passed in above, hence the few seconds of
    // leeway.
    EXPECT_LE(std::abs(settings->cleanupReminderSeen()->secsTo(QDateTime::currentDateTime())), 5);
}

TEST_F(AppStateTest, revealingTheLibraryClearsItsSearchOnlyWhenASectionIsGiven)
{
    auto state = makeState();
    // Before a start search models have no store and find nothing.
    std::unique_ptr<appcore::SearchModel> early(state->makeSearchModel(6));
    early->setQuery(QStringLiteral("receipt"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !early->hasPendingSearch(); }, 5000));
    EXPECT_TRUE(early->results().isEmpty());

    ASSERT_TRUE(startAndWait(*state));
    int reveals = 0;
    state->onRevealMainWindow = [&] { ++reveals; };
    appcore::LibraryModel *library = state->library();
    // Section and query are both set first, so that losing either would show.
    library->setSection(appcore::LibrarySection::flagged());
    library->search()->setQuery(QStringLiteral("receipt"));

    // Without a section the window is just brought forward, and the user's place and search are
    // kept.
    state->revealLibrary();
    EXPECT_EQ(reveals, 1);
    EXPECT_EQ(library->section(), appcore::LibrarySection::flagged());
    EXPECT_EQ(library->search()->query(), QStringLiteral("receipt"));

    // A given section has to clear the query, or the old search would still narrow what the new
    // section shows.
    state->revealLibrary(appcore::LibrarySection::today());
    EXPECT_EQ(reveals, 2);
    EXPECT_EQ(library->section(), appcore::LibrarySection::today());
    EXPECT_TRUE(library->search()->query().isEmpty());

    library->search()->setQuery(QStringLiteral("receipt"));
    state->revealSettings();
    EXPECT_EQ(reveals, 3);
    EXPECT_EQ(library->section(), appcore::LibrarySection::settings());
    EXPECT_TRUE(library->search()->query().isEmpty());

    // The model's "Open Settings" shows the page that tells of the model.
    library->setSettingsPage(QStringLiteral("folders"));
    library->setSection(appcore::LibrarySection::all());
    // Section and page both start elsewhere, on all and "folders", so the call has to move the two
    // of them.
    state->revealModelSettings();
    EXPECT_EQ(reveals, 4);
    EXPECT_EQ(library->section(), appcore::LibrarySection::settings());
    EXPECT_EQ(library->settingsPage(), QStringLiteral("naming"));

    state->reviewCleanup();
    EXPECT_EQ(reveals, 5);
    EXPECT_EQ(library->section(), appcore::LibrarySection::cleanup());
    // Going to review counts as having seen the reminder, so it is recorded like a dismissal.
    EXPECT_TRUE(settings->cleanupReminderSeen().has_value());
}

// Quitting while the model probe (right after the start) or a pile scan
// still runs in the background: the work finishes towards a state that is
// gone, and its futures still end.
TEST_F(AppStateTest, aStateGoneWhileItsBackgroundWorkRunsIsLeftAlone)
{
    // The handle is a temporary and is gone at the end of this statement, before a state opens the
    // library.
    openLibrary()->upsertWatchedFolder(watched(), std::nullopt, false);
    // Enough of a pile that its scan is still running when the state goes.
    for (int i = 0; i < 2000; ++i)
        QFile(QDir(watched()).filePath(QStringLiteral("Screenshot %1.png").arg(i)))
            .open(QIODevice::WriteOnly);
    // The first round destroys the state right after start() is called, the second once the start
    // is over and a scan has been asked for. Both use the same library and pile.
    for (const bool scanning : {false, true}) {
        SCOPED_TRACE(scanning ? "pile scan" : "model probe");
        auto state = makeState();
        QFuture<void> started = state->start();
        // Stays default-constructed in the probe round, so it is checked only when a scan was
        // started.
        QFuture<std::optional<appcore::PileScan>> scanned;
        if (scanning) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return started.isFinished(); }, 20000));
            scanned = state->scanPiles();
        }
        state.reset();
        // Lets the workers end first, then runs what they queued for this thread. A callback that
        // still reached for the destroyed state would do so here, before the futures are checked.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        EXPECT_TRUE(started.isFinished());
        if (scanning) {
            EXPECT_TRUE(scanned.isFinished());
        }
    }
}

TEST_F(AppStateTest, theLibraryModelHeldBeforeStartStaysValidUntilViewsRebound)
{
    auto state = makeState();
    // A QPointer turns null when its object is destroyed, so the test can follow the old models
    // without keeping them alive.
    QPointer<appcore::LibraryModel> before = state->library();
    QPointer<appcore::SearchModel> beforeSearch = before->search();
    bool oldModelReadable = false;
    // Runs while the signal is being emitted, so it sees the old models at the moment a view would
    // let go of them. The flag also stays false if the signal never comes.
    QObject::connect(state.get(), &AppState::libraryChanged, state.get(), [&] {
        // A view rebinding reads the model it held until now.
        oldModelReadable = before && beforeSearch && before->store() == nullptr && !beforeSearch->isActive();
    });

    ASSERT_TRUE(startAndWait(*state));
    EXPECT_TRUE(oldModelReadable);
    EXPECT_NE(state->library(), before.data());
    EXPECT_NE(state->library()->store(), nullptr);
    // Released afterwards, not kept for the life of the state.
    EXPECT_TRUE(QTest::qWaitFor([&] { return before.isNull() && beforeSearch.isNull(); }, 5000));
}

// A library whose pages were damaged on disk: the start says so, naming the
// file and the newest backup beside it, and then writes nothing to the
// library and renames nothing.
TEST_F(AppStateTest, aDamagedLibraryIsReportedWithItsBackupAndNothingIsWrittenOrRenamed)
{
    {
        auto library = openLibrary();
        library->upsertWatchedFolder(watched(), platform::bookmarks::create(QUrl::fromLocalFile(watched())),
                                     false);
        // Enough rows to spread the file over more than the 8 pages checked below. Their paths
        // name files that do not exist.
        for (int i = 0; i < 400; ++i) {
            store::Screenshot row;
            row.path = watched() + QStringLiteral("/gone-%1.png").arg(i);
            row.originalName = row.currentName = QFileInfo(row.path).fileName();
            row.contentHash = QString(64, QChar(u'a' + i % 26));
            row.createdAt = QDateTime::currentDateTimeUtc();
            library->insertScreenshot(row);
        }
    }
    const QString directory = QFileInfo(libraryPath()).absolutePath();
    const QString older = directory + QStringLiteral("/Plimrook-backup-2026-01-02T10-00-00Z.sqlite");
    const QString newer = directory + QStringLiteral("/Plimrook-backup-2026-03-04T10-00-00Z.sqlite");
    // Both copies are taken while the library is whole and has been let go of. They hold the same
    // data, so the timestamp in the name is what tells them apart.
    ASSERT_TRUE(QFile::copy(libraryPath(), older));
    ASSERT_TRUE(QFile::copy(libraryPath(), newer));
    {
        // The rows written last fill the file's end: garbage over its last half.
        QFile file(libraryPath());
        // ReadWrite keeps the content, whereas WriteOnly alone would empty the file on opening.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // SQLite's default page size, so the overwritten part begins on a page boundary.
        const qint64 pageSize = 4096;
        const qint64 pages = file.size() / pageSize;
        ASSERT_GT(pages, 8);
        // The front half, with SQLite's header, stays whole. With 9 pages, writing starts at page
        // index 4, byte 16384, and covers 9 - 4 = 5 pages, so an odd count is filled to the end
        // too.
        ASSERT_TRUE(file.seek(pages / 2 * pageSize));
        file.write(QByteArray((pages - pages / 2) * pageSize, '\x5a'));
    }
    // Taken before the state exists, as the reference for the byte comparison at the end.
    const QByteArray damaged = testsupport::readFile(libraryPath());
    // A new screenshot waiting in the watched folder, which gives the start something it could
    // rename.
    const QString shot = dropScreenshot(watched(), 1);

    auto state = makeState();
    ASSERT_TRUE(startAndWait(*state));
    EXPECT_EQ(state->lastError(),
              QStringLiteral("The Plimvale library at ") + libraryPath() +
                  QStringLiteral(" is damaged. Plimvale stopped renaming screenshots and writes "
                                 "nothing more to it. A backup lies beside it: ") +
                  newer);
    // The state has to be gone before the files are compared, so that anything written on closing
    // would count as well.
    state.reset();
    EXPECT_EQ(testsupport::readFile(libraryPath()), damaged);
    // SQLite can keep new writes in this side file, so an unchanged main file alone would not
    // prove that nothing was written. The size is 0 for a missing file too.
    EXPECT_EQ(QFileInfo(libraryPath() + QStringLiteral("-wal")).size(), 0);
    EXPECT_TRUE(QFileInfo::exists(shot));
}

// The user's folder actions are in the log, each with the folder's id (its
// path stays private), whether the guide, the settings or a second start
// asked for them.
TEST_F(AppStateTest, eachFolderActionOfTheUserLeavesALineWithTheFolderId)
{
    LogCapture log("app.plimrook.Plimrook.ui");
    auto state = makeState();
    ASSERT_TRUE(startAndWait(*state));
    state->addFolderAt(QUrl::fromLocalFile(watched()));
    ASSERT_EQ(state->folders().size(), 1);
    // Read now because the list is empty once the folder has been removed.
    const QString id = QString::number(*state->folders().constFirst().id);
    // The folder is fetched anew for each call, so each action gets the record as the one before
    // left it.
    state->setAllImages(state->folders().constFirst(), true);
    state->setAllImages(state->folders().constFirst(), false);
    state->removeFolder(state->folders().constFirst());
    EXPECT_TRUE(state->folders().isEmpty());

    const QStringList lines = log.captured().filter(QStringLiteral("folder "));
    // Compares the whole list, so a missing, extra or reordered line fails. The parentheses around
    // the braces keep the preprocessor from splitting the macro's arguments at the commas.
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("folder %1 (<private>) watched from now on").arg(id),
                         QStringLiteral("folder %1: every new image counted as a screenshot: on").arg(id),
                         QStringLiteral("folder %1: every new image counted as a screenshot: off").arg(id),
                         QStringLiteral("folder %1 no longer watched").arg(id),
                     }))
        << log.captured().join(u'\n').toStdString();
    for (const QString &line : lines)
        EXPECT_FALSE(line.contains(watched())) << line.toStdString();
}
