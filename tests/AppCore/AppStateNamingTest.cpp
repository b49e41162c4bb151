/*
 * Drives a whole AppState against real temporary folders: images are dropped as files, the event
 * loop runs until the state settles, and then the files on disk, store rows, log lines and
 * callbacks are compared. A case that needs data from an earlier run writes it to the library
 * before the state is made; the others add their folder after the start. Locals that the options'
 * callbacks capture by reference are declared before the state, so that they outlive it. Fault
 * points and trashers either observe the work from inside or make it fail on purpose.
 */
#include "AppStateTestSupport.h"

#include "AppCore/BatchRenameModel.h"
#include "AppCore/LibraryModel.h"
#include "Namer/FakeModelServer.h"
#include "Pipeline/FileOps.h"
#include "Platform/Bookmarks.h"
#include "Platform/Trash.h"
#include "Support/TemporaryHome.h"

#include <QDirIterator>
#include <QSignalSpy>
#include <QTimeZone>

#include <algorithm>
#include <atomic>
#include <thread>

using appcore::AppState;
using appcore::MenuBarState;
using testsupport::LogCapture;

namespace {

// Naming one capture: settling, OCR and the namer, on a loaded CI machine.
constexpr int kNamingTimeoutMs = 30000;

// Subfolders are searched too, so a file that was moved into one still counts. The result is
// sorted because QDirIterator promises no order.
QStringList imagesIn(const QString &directory)
{
    QStringList found;
    QDirIterator it(directory, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    found.sort();
    return found;
}

// Both helpers write to the library directly and must run before the state is started, so that the
// start finds the rows as an earlier run would have left them.
class AppStateNamingTest : public testsupport::AppStateFixture {
protected:
    // Rendered captures in the watched folder whose jobs an earlier run left
    // running, in the given order; returns their paths.
    QStringList leaveInterruptedJobs(std::initializer_list<int> indices)
    {
        QStringList dropped;
        auto library = openLibrary();
        const store::WatchedFolder folder = library->upsertWatchedFolder(watched(), std::nullopt, false);
        for (int index : indices) {
            const QString file = dropScreenshot(watched(), index);
            EXPECT_FALSE(file.isEmpty());
            store::Screenshot row;
            row.folderId = folder.id;
            row.path = file;
            row.originalName = QFileInfo(file).fileName();
            // Equal names describe a file that was taken in but not renamed yet.
            row.currentName = row.originalName;
            row.createdAt = QDateTime::currentDateTimeUtc();
            row.contentHash = pipeline::FileOps::contentHash(QUrl::fromLocalFile(file));
            // The stored row replaces the local one because the job below refers to the id it was
            // given.
            row = library->insertScreenshot(row);
            // The job is first enqueued and then written again as running with one attempt, which
            // is how a process that died in the middle of it leaves the row.
            store::Job job = library->enqueueJob(row.id, file, store::JobKind::autoRename);
            job.state = store::JobState::running;
            job.attempts = 1;
            library->updateJob(job);
            dropped.append(file);
        }
        return dropped;
    }

    // Named screenshots of the library, old-0.png and on, last opened 40 days ago.
    QStringList addUnopenedScreenshots(int count)
    {
        // Forty days without use is long enough for the cleanup tests to find all of these files
        // preselected.
        const QDateTime old = QDateTime::currentDateTime().addDays(-40);
        QStringList files;
        auto library = openLibrary();
        for (int i = 0; i < count; ++i) {
            const QString file = addScreenshotLastUsed(*library, i, old);
            // A failure ends the loop early; the callers compare the size of the list with the
            // count they asked for, so a short list fails there.
            if (file.isEmpty())
                break;
            files.append(file);
        }
        return files;
    }
};

} // namespace

// The order is proved through ids. The captures are made as 2, 1, 3 and `dropped` keeps that
// order, so comparing it one by one with the rows sorted by id fails if recovery sorted the files
// by name. That recovery comes first is proved by counting moves on either side of the moment the
// folders are loaded.
TEST_F(AppStateNamingTest, filesLeftByAnInterruptedRunAreNamedInJobOrderBeforeAnyWatcherStarts)
{
    // Jobs in the order B, A, C: recovery must follow the jobs, not the names.
    const QStringList dropped = leaveInterruptedJobs({2, 1, 3});
    ASSERT_EQ(dropped.size(), 3);

    // Set on the main thread the moment the folders are loaded for watching;
    // read on the pipeline's thread as each recovered file is moved.
    std::atomic<bool> watchersLoaded = false;
    // The counters and the flag are atomic because the pipeline's thread touches them while the
    // main thread writes the flag and reads the results.
    std::atomic<int> movedBeforeWatchers = 0;
    std::atomic<int> movedAfterWatchers = 0;
    auto stateOptions = options();
    // The fault point serves as a probe here: it returns without throwing, so the move goes ahead,
    // and the flag only decides which counter it lands in.
    stateOptions.pipelineOptions.faultPoint = [&](std::string_view point) {
        if (point == "move")
            ++(watchersLoaded ? movedAfterWatchers : movedBeforeWatchers);
    };
    auto state = makeState(stateOptions);
    // The direct connection sets the flag inside the emission itself. A queued slot would run at a
    // later turn of the event loop, and a move made in between would wrongly count as one before
    // the watchers.
    QObject::connect(
        state.get(), &AppState::foldersChanged, state.get(), [&] { watchersLoaded = true; },
        Qt::DirectConnection);

    ASSERT_TRUE(startAndWait(*state));

    EXPECT_EQ(movedBeforeWatchers.load(), 3);
    EXPECT_EQ(movedAfterWatchers.load(), 0);
    const auto rows = state->store()->libraryScreenshots(store::LibraryFilter::all(), QTimeZone::utc(),
                                                         QDateTime::currentDateTimeUtc(), 100);
    // The helper had already inserted three rows, so three in total means that recovery replaced
    // them and did not add a second row for each file.
    ASSERT_EQ(rows.size(), 3);
    // New rows, so ids follow the order of handling.
    QList<store::Screenshot> byId = rows;
    // A copy is sorted by id, so the test does not depend on the order in which the library query
    // returns its rows.
    std::sort(byId.begin(), byId.end(), [](const auto &a, const auto &b) { return *a.id < *b.id; });
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(byId.at(i).originalName, QFileInfo(dropped.at(i)).fileName());
        // No model server is set up in this test; the next one has a server that answers, and
        // expects the status named instead.
        EXPECT_EQ(byId.at(i).status, store::ScreenshotStatus::fallbackNamed);
        // Handled as a file of the folder it lies in.
        EXPECT_EQ(byId.at(i).folderId, state->folders().constFirst().id);
    }
}

// The start has to wait for the model server before it recovers files. The first status answer
// takes 1.5 s, well within the probe timeout of 10 s, and the kind of namer is recorded when the
// pipeline reaches its hash point. A recovery that began during those 1.5 s could get a namer
// without the model, and the recorded kind would show it.
TEST_F(AppStateNamingTest, filesLeftByAnInterruptedRunAreNamedWithTheModelAServerSlowToAnswerOffers)
{
    const QStringList dropped = leaveInterruptedJobs({1});
    ASSERT_EQ(dropped.size(), 1);
    FakeModelServer server;
    server.setChatContent(QString::fromUtf8(
        FakeModelServer::answerJson(QStringLiteral("Quarterly Budget Review"), QStringLiteral("document"),
                                    {QStringLiteral("budget")}, QString(), false)));
    // A server busy loading its model answers its first status request late.
    std::atomic<bool> firstStatus = true;
    server.setHandler([&server, &firstStatus](const FakeModelServer::Request &request) {
        // The path is tested first, so a request for something else does not use up the flag.
        // exchange() then returns true to a single caller, so exactly one status request is
        // delayed even if several arrive together.
        if (request.path == QStringLiteral("/api/tags") && firstStatus.exchange(false))
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        return server.ollama(request);
    });

    auto stateOptions = options();
    stateOptions.modelConfig.host = server.url();
    stateOptions.modelConfig.model = QStringLiteral("llava-phi3");
    stateOptions.modelConfig.probeTimeout = std::chrono::seconds(10);
    // The options are needed to make the state, yet the fault point needs the state. The lambda
    // therefore captures this pointer by reference, and it must be filled in before the start,
    // when the pipeline can first reach a fault point.
    AppState *statePointer = nullptr;
    // The -1 remains if the hash point is never reached, and the comparison below then fails
    // instead of passing by chance.
    std::atomic<int> namerWhenHashed = -1;
    stateOptions.pipelineOptions.faultPoint = [&](std::string_view point) {
        if (point == "hash")
            namerWhenHashed = static_cast<int>(statePointer->makeNamer()->kind());
    };
    auto state = makeState(stateOptions);
    statePointer = state.get();

    ASSERT_TRUE(startAndWait(*state));

    EXPECT_EQ(namerWhenHashed.load(), static_cast<int>(namer::NamerKind::imageAndText));
    const auto rows = state->store()->libraryScreenshots(store::LibraryFilter::all(), QTimeZone::utc(),
                                                         QDateTime::currentDateTimeUtc(), 100);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.constFirst().status, store::ScreenshotStatus::named);
    EXPECT_EQ(rows.constFirst().namerKind, QStringLiteral("imageAndText"));
}

// The parameter is the toast setting, so the test runs once with it off and once with it on. Only
// the number of onAutoRename calls may differ between the two runs; the renaming itself must come
// out the same.
class AutoRenameTest : public testsupport::AppStateFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(AutoRenameTest, aScreenshotInAnAddedFolderIsRenamedAndShownOnce)
{
    const bool showToast = GetParam();
    settings->setShowToast(showToast);
    LogCapture log;
    auto state = makeState();
    state->setFolderChooser([this](const appcore::FolderRequest &request) -> std::optional<QUrl> {
        EXPECT_EQ(request.prompt, QStringLiteral("Watch Folder"));
        return QUrl::fromLocalFile(watched());
    });
    QList<bool> naming;
    QList<store::Screenshot> toasts;
    state->onNamingChanged = [&](bool value) { naming.append(value); };
    state->onAutoRename = [&](const store::Screenshot &screenshot) { toasts.append(screenshot); };
    ASSERT_TRUE(startAndWait(*state));
    // A started state without a folder has nothing to watch, which the menu bar shows as attention
    // and not as watching.
    EXPECT_EQ(state->menuBarState(), MenuBarState::attention); // no folder yet

    state->addFolder();
    // No wait is needed: the chooser is asked and the folder is stored and watched before
    // addFolder() returns, so a capture dropped from here on is seen.
    ASSERT_EQ(state->folders().size(), 1);
    EXPECT_TRUE(state->isWatching(*state->folders().constFirst().id));
    const QString dropped = dropScreenshot(watched(), 1);
    ASSERT_FALSE(dropped.isEmpty());

    // Both conditions are needed. isNaming() alone is also false before the watcher has reported
    // the file, and the recent list alone could be filled while the naming is still shown as
    // running. qWaitFor keeps the event loop turning, without which queued signals would not be
    // delivered.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state->recent().size() == 1 && !state->isNaming(); }, kNamingTimeoutMs));
    const store::Screenshot renamed = state->recent().constFirst();
    EXPECT_EQ(renamed.originalName, QFileInfo(dropped).fileName());
    EXPECT_NE(renamed.currentName, renamed.originalName);
    EXPECT_TRUE(QFileInfo::exists(renamed.path));
    // The new path exists and the dropped one does not, so the file was moved and not copied.
    EXPECT_FALSE(QFileInfo::exists(dropped));
    EXPECT_EQ(state->library()->items().size(), 1);
    EXPECT_EQ(state->library()->items().constFirst().id, renamed.id);
    // One capture gives one change to true and one back to false; a repeated value or a second
    // pair would fail here.
    EXPECT_EQ(naming, (QList<bool>{true, false}));
    EXPECT_EQ(log.count(QStringLiteral("renamed via heuristics (")), 1);
    EXPECT_EQ(toasts.size(), showToast ? 1 : 0);
    if (showToast) {
        EXPECT_EQ(toasts.constFirst().id, renamed.id);
    }
    EXPECT_FALSE(state->lastError().has_value());
    EXPECT_EQ(state->menuBarState(), MenuBarState::watching);
    // Nothing else has changed since the state was watching, so this shows that a pending update
    // takes precedence over it.
    state->setPendingUpdateVersion(QStringLiteral("1.2"));
    EXPECT_EQ(state->menuBarState(), MenuBarState::updateAvailable);
}

INSTANTIATE_TEST_SUITE_P(ShowToast, AutoRenameTest, ::testing::Bool());

// The watcher reports the file a rename leaves behind, and the one an undo
// restores; the pipeline skips both as known, and neither is a new naming.
TEST_F(AppStateNamingTest, theFilesOurRenamesAndUndosLeaveBehindAreNoNaming)
{
    LogCapture log;
    auto state = makeState();
    state->setFolderChooser([this](const appcore::FolderRequest &) -> std::optional<QUrl> {
        return QUrl::fromLocalFile(watched());
    });
    QList<bool> naming;
    state->onNamingChanged = [&](bool value) { naming.append(value); };
    ASSERT_TRUE(startAndWait(*state));
    state->addFolder();
    ASSERT_FALSE(dropScreenshot(watched(), 1).isEmpty());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state->recent().size() == 1 && !state->isNaming(); }, kNamingTimeoutMs));
    // The watcher reports the new name only after its debounce, so this happens later than the
    // naming itself. Waiting for the log line makes sure the report was really handled before the
    // naming changes are compared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.count(QStringLiteral("skipped:alreadyKnown")) == 1; },
                                kNamingTimeoutMs));
    // Delivers whatever the skipped file may have queued. Without it a wrong naming change could
    // still be waiting in the event loop, and the comparison would pass too early.
    QCoreApplication::processEvents();
    EXPECT_EQ(naming, (QList<bool>{true, false}));

    const store::Screenshot renamed = state->recent().constFirst();
    state->undoScreenshot(renamed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(watched() + u'/' + renamed.originalName); },
                                kNamingTimeoutMs));
    // The capture of the log runs on from the first step, so the expected total is 2: one skip for
    // the renamed file and one for the restored file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.count(QStringLiteral("skipped:alreadyKnown")) == 2; },
                                kNamingTimeoutMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(naming, (QList<bool>{true, false}));
    EXPECT_FALSE(state->isNaming());
}

// What counts is whether the state is paused when the watcher hands a file over, not when the file
// is written. The second capture shows that watching goes on after the pause, and also gives the
// first one time to be named wrongly.
TEST_F(AppStateNamingTest, aFileArrivingWhilePausedIsLeftAlone)
{
    QList<QUrl> droppedWhilePaused;
    auto stateOptions = options();
    stateOptions.droppedWhilePaused = [&](const QUrl &url) { droppedWhilePaused.append(url); };
    auto state = makeState(stateOptions);
    ASSERT_TRUE(startAndWait(*state));
    state->addFolderAt(QUrl::fromLocalFile(watched()));
    QList<bool> naming;
    // Set only after the start and the adding of the folder, so the list holds just the changes
    // from the pause onward.
    state->onNamingChanged = [&](bool value) { naming.append(value); };

    state->setIsPaused(true);
    EXPECT_EQ(state->menuBarState(), MenuBarState::paused);
    const QString paused = dropScreenshot(watched(), 1);
    // The pause has to last until the file has been reported and dropped. Lifted right after the
    // file was written, it could be over before the debounce is, and the file would then be named
    // like any other.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !droppedWhilePaused.isEmpty(); }, kNamingTimeoutMs));
    state->setIsPaused(false);

    // A file after the pause is named; the dropped one never is.
    const QString later = dropScreenshot(watched(), 2);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state->recent().size() == 1 && !state->isNaming(); }, kNamingTimeoutMs));
    EXPECT_EQ(state->recent().constFirst().originalName, QFileInfo(later).fileName());
    // Three separate traces would show that the file was handled: a changed name, a recorded
    // original name and a row in the store. None may exist.
    EXPECT_TRUE(QFileInfo::exists(paused));
    EXPECT_FALSE(pipeline::FileOps::readOriginalName(QUrl::fromLocalFile(paused)).has_value());
    EXPECT_EQ(state->store()->screenshotAtPath(paused), std::nullopt);
    // The single pair belongs to the later capture; the paused one must not have shown as a naming
    // even briefly.
    EXPECT_EQ(naming, (QList<bool>{true, false}));
}

TEST_F(AppStateNamingTest, theSameFolderAddedTwiceIsWatchedOnce)
{
    LogCapture log;
    auto state = makeState();
    ASSERT_TRUE(startAndWait(*state));
    state->addFolderAt(QUrl::fromLocalFile(watched()));
    // The trailing slash makes a different string for the same directory, so comparing the paths
    // as they are written would store the folder twice.
    state->addFolderAt(QUrl::fromLocalFile(watched() + QStringLiteral("/")));
    ASSERT_EQ(state->folders().size(), 1);
    const qint64 id = *state->folders().constFirst().id;
    EXPECT_TRUE(state->isWatching(id));

    // A second watcher would hand each file over again after it was renamed,
    // when its first name is gone. (The renamed file's own arrival is known.)
    dropScreenshot(watched(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->recent().size() == 1; }, kNamingTimeoutMs));
    dropScreenshot(watched(), 2);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state->recent().size() == 2 && !state->isNaming(); }, kNamingTimeoutMs));
    EXPECT_EQ(log.count(QStringLiteral("renamed via")), 2);
    EXPECT_EQ(log.count(QStringLiteral("skipped: gone")), 0) << log.captured().join(u'\n').toStdString();
    // Two captures went in and two images are there, so neither rename left a copy behind, not
    // even in a subfolder.
    EXPECT_EQ(imagesIn(watched()).size(), 2);
}

TEST_F(AppStateNamingTest, aNewDestinationTakesTheNextFileWithoutARestart)
{
    const QString destination = path(QStringLiteral("Filed"));
    ASSERT_TRUE(QDir().mkpath(destination));
    auto state = makeState();
    ASSERT_TRUE(startAndWait(*state));
    state->addFolderAt(QUrl::fromLocalFile(watched()));
    // The first capture sets the baseline: without a destination a renamed file stays in the
    // folder it arrived in.
    dropScreenshot(watched(), 1);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state->recent().size() == 1 && !state->isNaming(); }, kNamingTimeoutMs));
    EXPECT_EQ(QFileInfo(state->recent().constFirst().path).absolutePath(), watched());

    // The request is copied out so that it can be checked after the call, which returns only once
    // the chooser has answered.
    appcore::FolderRequest asked;
    state->setFolderChooser([&](const appcore::FolderRequest &request) -> std::optional<QUrl> {
        asked = request;
        return QUrl::fromLocalFile(destination);
    });
    const store::WatchedFolder folder = state->folders().constFirst();
    state->chooseDestination(folder);
    EXPECT_EQ(asked.prompt, QStringLiteral("File Here"));
    EXPECT_TRUE(asked.canCreateFolders);
    // The folder is fetched again because the copy in `folder` was taken before the destination
    // was stored. Its id is unchanged, so the copy still serves to ask whether the folder is
    // watched.
    EXPECT_EQ(state->destinationName(state->folders().constFirst()), QStringLiteral("Filed"));
    EXPECT_TRUE(state->isWatching(*folder.id));

    dropScreenshot(watched(), 2);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state->recent().size() == 2 && !state->isNaming(); }, kNamingTimeoutMs));
    // The latest file comes first in recent(), so this is the second capture and not the one named
    // before the destination was chosen.
    const QString filed = state->recent().constFirst().path;
    // A file does not go into the destination itself but into a subfolder for the year and month.
    // In the format MM is the month; mm would be the minutes.
    EXPECT_EQ(QFileInfo(filed).absolutePath(),
              QDir(destination).filePath(QDate::currentDate().toString(QStringLiteral("yyyy-MM"))));
    EXPECT_TRUE(QFileInfo::exists(filed));

    // Filing stopped: the name of the destination is gone with it.
    state->stopFiling(state->folders().constFirst());
    EXPECT_EQ(state->destinationName(state->folders().constFirst()), std::nullopt);
}

TEST_F(AppStateNamingTest, actionsOnAScreenshotReachTheDesktopAndShowTheirFailures)
{
    auto state = makeState();
    // Before a start: nothing happens and nothing fails.
    store::Screenshot unknown;
    // An id without a row and a path without a file. It is used before the start, where there is
    // no library to ask, and again later, where the library has no text for it.
    unknown.id = 4242;
    unknown.path = path(QStringLiteral("nowhere.png"));
    state->renameScreenshot(unknown, QStringLiteral("x"));
    state->undoLastRename();
    EXPECT_FALSE(state->copyRecognizedText(unknown));

    ASSERT_TRUE(startAndWait(*state));
    state->addFolderAt(QUrl::fromLocalFile(watched()));
    dropScreenshot(watched(), 3);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state->recent().size() == 1 && !state->isNaming(); }, kNamingTimeoutMs));
    const store::Screenshot shot = state->recent().constFirst();

    // Forgets calls made up to here, so that the comparison covers exactly the three actions and
    // their order.
    desktop->calls.clear();
    state->revealInFinder(shot);
    state->openScreenshot(shot);
    state->copyScreenshot(shot);
    EXPECT_EQ(desktop->calls,
              (QStringList{QStringLiteral("reveal ") + shot.path, QStringLiteral("open ") + shot.path,
                           QStringLiteral("copy ") + shot.path}));

    // The recognized text goes to the clipboard; no text leaves it alone.
    desktop->calls.clear();
    EXPECT_TRUE(state->copyRecognizedText(shot));
    ASSERT_EQ(desktop->calls.size(), 1);
    // Either word is enough, in any case, so that one word misread by the text recognition does
    // not fail the test.
    EXPECT_TRUE(desktop->calls.constFirst().contains(QStringLiteral("Budget"), Qt::CaseInsensitive) ||
                desktop->calls.constFirst().contains(QStringLiteral("meeting"), Qt::CaseInsensitive))
        << desktop->calls.constFirst().toStdString();
    desktop->calls.clear();
    EXPECT_FALSE(state->copyRecognizedText(unknown));
    EXPECT_TRUE(desktop->calls.isEmpty());

    // Counters.
    const qint64 hitsBefore = settings->searchHits();
    for (int i = 0; i < 3; ++i) {
        state->searchPanelOpened();
        state->openFromSearch(shot);
    }
    EXPECT_EQ(state->searchPanelOpens(), 3);
    // The hits are kept in the settings and compared with the count before the loop, while the
    // panel's opens are compared with 3 directly, since this state has not counted any yet.
    EXPECT_EQ(settings->searchHits(), hitsBefore + 3);

    // A failing action shows the pipeline's text.
    state->renameScreenshot(shot, QStringLiteral("   "));
    // Three spaces count as an empty name. The refusal does not come back from the call but
    // appears later as the last error, so it has to be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->lastError().has_value(); }, 10000));
    EXPECT_EQ(*state->lastError(), QStringLiteral("The name can't be empty"));
    EXPECT_EQ(state->menuBarState(), MenuBarState::attention);
    // Cleared so that the check at the end can see only an error of the undo.
    state->clearLastError();

    // Undo of the latest rename puts the first name back.
    state->undoLastRename();
    // An undone file leaves the recent list, which marks the end of the undo; only then is the
    // file looked for under its first name.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->recent().isEmpty(); }, 10000));
    EXPECT_TRUE(QFileInfo::exists(QDir(watched()).filePath(shot.originalName)));
    EXPECT_FALSE(state->lastError().has_value());
}

namespace {

class PileTest : public testsupport::AppStateFixture {
protected:
    // Writes an image named `name` into `directory`; later calls make newer files.
    QString makeImage(const QString &directory, const QString &name)
    {
        const QString file = QDir(directory).filePath(name);
        // The counter goes up with each call, whatever the directory, so each image is rendered
        // from an index of its own.
        EXPECT_TRUE(testsupport::renderScreenshot(m_made++).save(file));
        return file;
    }
    int m_made = 0;
};

} // namespace

// Two folders are stored and the first is deleted before the start, so the pile has to come from
// the second. The same data then serves the whole way a pile takes: the scan, the proposals for
// it, the batch that opens its folder, and the scan that finds nothing once that folder is
// removed.
TEST_F(PileTest, thePileIsTheFirstAvailableFoldersNeverRenamedScreenshots)
{
    const QString gone = path(QStringLiteral("gone"));
    const QString second = path(QStringLiteral("second"));
    ASSERT_TRUE(QDir().mkpath(gone));
    ASSERT_TRUE(QDir().mkpath(second));
    // Each file is prepended, so the newest comes first: position 0 holds capture 4 and position 4
    // holds capture 0. Positions 1 and 3 are marked as renamed below, which leaves 0, 2 and 4,
    // that is captures 4, 2 and 0, as the pile.
    QStringList fresh;
    for (int i = 0; i < 5; ++i)
        fresh.prepend(makeImage(second, testsupport::screenshotName(i)));
    // Renamed once by this program: not part of the pile.
    pipeline::FileOps::writeOriginalName(QStringLiteral("Screenshot from before.png"),
                                         QUrl::fromLocalFile(fresh.at(1)));
    pipeline::FileOps::writeOriginalName(QStringLiteral("Screenshot from before 2.png"),
                                         QUrl::fromLocalFile(fresh.at(3)));
    // Its name is not that of a screenshot, so the pile leaves it out although its folder takes
    // all images; the batch further down must include it.
    const QString photo = makeImage(second, QStringLiteral("holiday.png"));
    {
        // The block lets go of this library before the state opens its own.
        auto library = openLibrary();
        library->upsertWatchedFolder(gone, std::nullopt, false);
        library->upsertWatchedFolder(second, std::nullopt, true); // all images: no effect on the pile
    }
    ASSERT_TRUE(QDir(gone).removeRecursively());
    auto state = makeState();

    // Before a start nothing is known and nothing proposed.
    auto before = state->scanPiles();
    ASSERT_TRUE(QTest::qWaitFor([&] { return before.isFinished(); }, 5000));
    EXPECT_EQ(before.result(), std::nullopt);
    // QFuture::result() blocks without running the event loop. It is called directly only where
    // nothing has to be waited for, as here before a start or below for a limit of 0; elsewhere
    // qWaitFor comes first.
    EXPECT_EQ(state->restoreAllOriginalNamesAction().result(), (std::pair<qint64, qint64>(0, 0)));

    // Paused, the start's look at the folders names none of these young files.
    state->setIsPaused(true);
    ASSERT_TRUE(startAndWait(*state));
    auto scanned = state->scanPiles();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scanned.isFinished(); }, 5000));
    ASSERT_TRUE(scanned.result().has_value());
    const appcore::PileScan pile = *scanned.result();
    EXPECT_EQ(pile.folder.toLocalFile(), second);
    QList<QUrl> expected;
    for (int i : {0, 2, 4})
        expected.append(QUrl::fromLocalFile(fresh.at(i)));
    EXPECT_EQ(pile.files, expected);

    // Proposals for at most the limit, in pile order; none for a limit of 0.
    auto proposals = state->pileProposals(pile, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return proposals.isFinished(); }, kNamingTimeoutMs));
    ASSERT_EQ(proposals.result().size(), 2);
    EXPECT_EQ(proposals.result().at(0).url, expected.at(0));
    EXPECT_EQ(proposals.result().at(1).url, expected.at(1));
    EXPECT_TRUE(state->pileProposals(pile, 0).result().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(fresh.at(0))); // nothing renamed

    // The batch takes the whole folder, every image when it asks for them.
    int reveals = 0;
    state->onRevealMainWindow = [&] { ++reveals; };
    state->batch()->setIncludeAllImages(true);
    state->openPileInBatch(QUrl::fromLocalFile(second));
    // Unlike the pile, the batch also takes files that were renamed before: five captures and
    // holiday.png make 6 rows.
    EXPECT_EQ(state->batch()->rows().size(), 6);
    EXPECT_TRUE(std::any_of(state->batch()->rows().begin(), state->batch()->rows().end(),
                            [&](const auto &row) { return row.url.toLocalFile() == photo; }));
    EXPECT_EQ(state->library()->section(), appcore::LibrarySection::batch());
    EXPECT_EQ(reveals, 1);

    // With every folder unavailable there is no pile.
    state->removeFolder(state->folders().constLast());
    // Only `gone` is still stored, and its directory was deleted at the beginning.
    auto none = state->scanPiles();
    ASSERT_TRUE(QTest::qWaitFor([&] { return none.isFinished(); }, 5000));
    EXPECT_EQ(none.result(), std::nullopt);
}

TEST_F(AppStateNamingTest, restoringAllNamesPutsEveryFirstNameBack)
{
    auto state = makeState();
    ASSERT_TRUE(startAndWait(*state));
    state->addFolderAt(QUrl::fromLocalFile(watched()));
    const QString first = dropScreenshot(watched(), 1);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state->recent().size() == 1 && !state->isNaming(); }, kNamingTimeoutMs));

    auto restored = state->restoreAllOriginalNamesAction();
    ASSERT_TRUE(QTest::qWaitFor([&] { return restored.isFinished(); }, 10000));
    // One file had been renamed, so the first number is 1; before a start, with nothing to
    // restore, the same action gives 0 and 0.
    EXPECT_EQ(restored.result(), (std::pair<qint64, qint64>(1, 0)));
    // Checked without a further wait, so the recent list has to be up to date by the time the
    // future is finished.
    EXPECT_TRUE(state->recent().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(first));
}

TEST_F(AppStateNamingTest, trashingTheCleanupSelectionSparesFilesOpenedMeanwhileAndRunsOnce)
{
    // No trasher is set in this test, so the files go through the ordinary trash. This home gives
    // it a place of its own, which is looked into at the end.
    testsupport::TemporaryHome home(folder());
    const QStringList files = addUnopenedScreenshots(3);
    ASSERT_EQ(files.size(), 3);
    auto state = makeState();
    ASSERT_TRUE(startAndWait(*state));
    state->library()->reloadCleanup();
    ASSERT_EQ(state->library()->cleanupSelection().size(), 3);

    // Opened after the list was shown: no longer a candidate.
    {
        // setFileTime needs an open file, and only the access time is moved. The selection was
        // made before and still names all three files, so this one is spared only if its last use
        // is checked again at the time of trashing.
        QFile opened(files.at(1));
        ASSERT_TRUE(opened.open(QIODevice::ReadWrite));
        ASSERT_TRUE(opened.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileAccessTime));
    }
    state->trashCleanupSelection();
    state->trashCleanupSelection(); // pressed again while the first runs
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(files.at(2)); }, 10000));
    // The files can be gone before the list is rebuilt, so the list is waited for separately. It
    // ends up empty because two files were trashed and the third now counts as recently used.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->library()->cleanupCandidates().isEmpty(); }, 10000));

    EXPECT_FALSE(QFileInfo::exists(files.at(0)));
    EXPECT_TRUE(QFileInfo::exists(files.at(1)));
    EXPECT_TRUE(QFileInfo::exists(QDir(home.trashFiles()).filePath(QStringLiteral("old-0.png"))));
    EXPECT_TRUE(QFileInfo::exists(QDir(home.trashFiles()).filePath(QStringLiteral("old-2.png"))));
    // A second run over the same selection would meet files that are already gone, and could leave
    // an error here.
    EXPECT_FALSE(state->lastError().has_value()) << state->lastError()->toStdString();
}

TEST_F(AppStateNamingTest, aFailedTrashInTheCleanupSelectionShowsItsErrorAndTheRestStillGo)
{
    const QStringList files = addUnopenedScreenshots(3);
    ASSERT_EQ(files.size(), 3);
    const QString trash = path(QStringLiteral("trash"));
    ASSERT_TRUE(QDir().mkpath(trash));
    auto stateOptions = options();
    // The middle file is the one refused, so the run has to carry on past a failure to reach
    // old-2.png. The others are really moved, which gives the checks on existing files their
    // meaning.
    stateOptions.trasher = [&](const QUrl &url) {
        if (url.fileName() == QStringLiteral("old-1.png"))
            throw platform::TrashError(url.toLocalFile(), QStringLiteral("refused"));
        // QFile::rename does not overwrite and reports failure only by its result, so the result
        // is turned into an exception; an unexpected failure then shows up as a different error
        // text.
        if (!QFile::rename(url.toLocalFile(), QDir(trash).filePath(url.fileName())))
            throw platform::TrashError(url.toLocalFile(), QStringLiteral("rename failed"));
    };
    auto state = makeState(stateOptions);
    ASSERT_TRUE(startAndWait(*state));
    state->library()->setSection(appcore::LibrarySection::cleanup()); // its list follows every change
    ASSERT_EQ(state->library()->cleanupSelection().size(), 3);
    // Made after the section was set and its list loaded, so it counts only the changes that the
    // trashing causes.
    QSignalSpy candidateChanges(state->library(), &appcore::LibraryModel::cleanupCandidatesChanged);

    state->trashCleanupSelection();
    ASSERT_TRUE(QTest::qWaitFor([&] { return candidateChanges.count() > 0; }, 10000));

    EXPECT_FALSE(QFileInfo::exists(files.at(0)));
    EXPECT_TRUE(QFileInfo::exists(files.at(1)));
    EXPECT_FALSE(QFileInfo::exists(files.at(2)));
    ASSERT_TRUE(state->lastError().has_value());
    // The expected text comes from an equal error, so the wording is not repeated here and a
    // change to it does not break the test.
    EXPECT_EQ(*state->lastError(),
              platform::TrashError(files.at(1), QStringLiteral("refused")).description());
    // The list is rebuilt once, after the last file, and offers only the one left.
    EXPECT_EQ(candidateChanges.count(), 1);
    ASSERT_EQ(state->library()->cleanupCandidates().size(), 1);
    EXPECT_EQ(state->library()->cleanupCandidates().constFirst().path, files.at(1));
}

namespace {
// It derives from nothing, so a handler for std::exception does not catch it and there is no
// what() to show; its type is all that can be told about it.
struct DiskGone {};
} // namespace

TEST_F(AppStateNamingTest, aFailureThatIsNoStandardErrorShowsWhatWasThrownNotAnInventedText)
{
    const QStringList files = addUnopenedScreenshots(1);
    ASSERT_EQ(files.size(), 1);
    auto stateOptions = options();
    stateOptions.trasher = [](const QUrl &) { throw DiskGone{}; };
    auto state = makeState(stateOptions);
    ASSERT_TRUE(startAndWait(*state));
    // The row is read through the state's own store, so the start has to come first.
    const auto row = state->store()->screenshotAtPath(files.constFirst());
    ASSERT_TRUE(row.has_value());

    state->trashScreenshot(*row);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->lastError().has_value(); }, 10000));
    // This is the readable form of the type's name, in which the unnamed namespace around DiskGone
    // is written out.
    EXPECT_EQ(*state->lastError(), QStringLiteral("(anonymous namespace)::DiskGone"));
    // The trasher throws without touching the file, so it must still be in its place.
    EXPECT_TRUE(QFileInfo::exists(files.constFirst()));
}

TEST_F(AppStateNamingTest, aFolderThatCannotBeKeptShowsTheSystemsReasonOnce)
{
    auto state = makeState();
    ASSERT_TRUE(startAndWait(*state));

    state->addFolderAt(QUrl::fromLocalFile(path(QStringLiteral("not-there"))));

    // No wait is needed, because the failure is known when addFolderAt() returns. The directory
    // was never created, so the part after the colon is the system's text for a missing file or
    // directory.
    ASSERT_TRUE(state->lastError().has_value());
    EXPECT_EQ(*state->lastError(),
              QStringLiteral("Couldn't keep access to that folder: No such file or directory"));
    EXPECT_TRUE(state->folders().isEmpty());
}

// A failed file shows the pipeline's message to the user and logs it only as
// a private value; the next rename clears it.
TEST_F(AppStateNamingTest, aFailedFileShowsItsMessageLogsItPrivatelyAndTheNextRenameClearsIt)
{
    // Atomic because the main thread switches it off while the pipeline's thread reads it.
    std::atomic<bool> failMove = true;
    auto stateOptions = options();
    // Throws at the move, so the failure comes late in the handling of the file but before it has
    // its new name; the dropped path must therefore still exist afterwards.
    stateOptions.pipelineOptions.faultPoint = [&](std::string_view point) {
        if (point == "move" && failMove)
            throw std::runtime_error("disk unplugged mid-move");
    };
    LogCapture log;
    auto state = makeState(stateOptions);
    ASSERT_TRUE(startAndWait(*state));
    state->addFolderAt(QUrl::fromLocalFile(watched()));

    const QString first = dropScreenshot(watched(), 1);
    // The error alone could be seen while the naming is still being wound up, so the end of the
    // naming is waited for as well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->lastError().has_value() && !state->isNaming(); },
                                kNamingTimeoutMs));
    EXPECT_EQ(*state->lastError(), QStringLiteral("disk unplugged mid-move"));
    EXPECT_EQ(state->menuBarState(), MenuBarState::attention);
    EXPECT_TRUE(QFileInfo::exists(first));
    // Its cause in words, the message (which holds the path) kept private.
    EXPECT_EQ(log.count(QStringLiteral("failed: an unexpected error (<private>)")), 1)
        << log.captured().join(u'\n').toStdString();
    EXPECT_EQ(log.count(QStringLiteral("disk unplugged")), 0) << "the message stays out of the log";

    failMove = false;
    dropScreenshot(watched(), 2);
    // The size is 1 and not 2, because the failed capture never entered the recent list.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state->recent().size() == 1 && !state->isNaming(); }, kNamingTimeoutMs));
    EXPECT_FALSE(state->lastError().has_value());
}

TEST_F(AppStateNamingTest, aSettingsChangeIsLoggedWithTheShellsChoicesOnce)
{
    auto state = makeState();
    ASSERT_TRUE(startAndWait(*state));
    // The capture begins after the start, so settings lines logged while starting do not count.
    LogCapture log;

    settings->setAppearance(appcore::AppearanceMode::dark);

    const QStringList lines = log.captured().filter(QStringLiteral("settings changed: "));
    ASSERT_EQ(lines.size(), 1) << log.captured().join(u'\n').toStdString();
    // The whole line is compared, so a new field in it or another default for one of these
    // settings means that this text has to change too.
    EXPECT_EQ(lines.constFirst(),
              QStringLiteral("settings changed: appearance=dark toast=true dock=false template={name} "
                             "hotkey=optionShiftSpace"));
}

TEST_F(AppStateNamingTest, aCancelledFolderPanelChangesNothing)
{
    auto state = makeState();
    ASSERT_TRUE(startAndWait(*state));
    state->addFolderAt(QUrl::fromLocalFile(watched()));
    const store::WatchedFolder folder = state->folders().constFirst();
    int asked = 0;
    state->setFolderChooser([&](const appcore::FolderRequest &) -> std::optional<QUrl> {
        ++asked;
        return std::nullopt;
    });
    // Both spies are made after the folder was added, so the signals of that step are not counted.
    QSignalSpy folderChanges(state.get(), &AppState::foldersChanged);
    QSignalSpy errorChanges(state.get(), &AppState::lastErrorChanged);

    state->addFolder();
    state->chooseDestination(folder);

    // Two questions prove that both actions really reached the chooser; without that, the absence
    // of signals would say nothing.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(folderChanges.count(), 0);
    EXPECT_EQ(errorChanges.count(), 0);
    // Whole rows are compared, so a change to a field that is not looked at separately would show
    // as well.
    EXPECT_EQ(state->folders(), QList<store::WatchedFolder>{folder});
    EXPECT_TRUE(state->isWatching(*folder.id));
    EXPECT_EQ(state->destinationName(folder), std::nullopt);
}

// Screenshots that arrived while the program was down are named at start.
TEST_F(AppStateNamingTest, screenshotsThatArrivedWhileStoppedAreNamedAtStart)
{
    openLibrary()->upsertWatchedFolder(watched(), platform::bookmarks::create(QUrl::fromLocalFile(watched())),
                                       false);
    // The files are written before a state exists, so no watcher sees an event for them. They can
    // be found only by looking through the folder at the start.
    QStringList arrived;
    for (int index = 1; index <= 3; ++index)
        arrived.append(dropScreenshot(watched(), index));

    auto state = makeState();
    ASSERT_TRUE(startAndWait(*state));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state->recent().size() == 3 && !state->isNaming(); }, kNamingTimeoutMs));
    for (const QString &file : arrived)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
}

// A watched folder that is moved away or deleted becomes unavailable with a
// log line saying why; made again, it is watched again, and what arrived in
// the meantime is named.
TEST_F(AppStateNamingTest, aFolderThatGoesAwayIsUnavailableUntilItIsBackThenItsFilesAreNamed)
{
    // The star applies last, to the optional id of the returned row and not to the library. The id
    // is kept for the whole test, since the folder must stay the same row while it goes away and
    // comes back.
    const qint64 id = *openLibrary()
                           ->upsertWatchedFolder(
                               watched(), platform::bookmarks::create(QUrl::fromLocalFile(watched())), false)
                           .id;
    appcore::AppStateOptions stateOptions = options();
    // A short interval between attempts, so that the folder is taken up again well within the
    // waits below.
    stateOptions.folderRetryInterval = std::chrono::milliseconds(200);
    auto state = makeState(stateOptions);
    ASSERT_TRUE(startAndWait(*state));
    ASSERT_TRUE(state->isWatching(id));

    // Each case removes the folder in its own way and names the reason expected in the log. The
    // second can start from a watched folder because the first ends with the folder made again and
    // watched.
    const struct {
        const char *name;
        std::function<bool(const QString &)> takeAway;
        QString why;
    } cases[] = {
        {"moved",
         [](const QString &folder) { return QDir().rename(folder, folder + QStringLiteral("-moved")); },
         QStringLiteral("it was moved")},
        {"deleted", [](const QString &folder) { return QDir(folder).removeRecursively(); },
         QStringLiteral("it was deleted")},
    };
    int named = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so the line about the folder is counted from zero each
        // time.
        LogCapture log;
        ASSERT_TRUE(c.takeAway(watched()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return state->unavailableFolderIDs().contains(id); }, 10000));
        EXPECT_FALSE(state->isWatching(id));
        EXPECT_EQ(log.count(QStringLiteral("watched folder %1 (<private>) is unavailable: ").arg(id) + c.why),
                  1)
            << log.captured().join(u'\n').toStdString();

        ASSERT_TRUE(QDir().mkpath(watched()));
        // The next attempt to watch may come before or after this file is written; in either order
        // the file has to be named.
        const QString arrived = dropScreenshot(watched(), ++named);
        ASSERT_TRUE(QTest::qWaitFor([&] { return state->isWatching(id); }, 10000));
        EXPECT_FALSE(state->unavailableFolderIDs().contains(id));
        // The recent list carries over from case to case, so the size expected is 1 after the
        // first and 2 after the second. The same number picks a different capture each time.
        ASSERT_TRUE(QTest::qWaitFor([&] { return state->recent().size() == named && !state->isNaming(); },
                                    kNamingTimeoutMs));
        EXPECT_FALSE(QFileInfo::exists(arrived));
    }
}
