#include "AppStateTestSupport.h"

#include "Platform/Bookmarks.h"
#include "Store/Store.h"
#include "Support/TestFiles.h"
#include "Support/TmpfsMount.h"
#include "Support/WithoutReadOverride.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QTimeZone>

#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>

using appcore::AppState;
using testsupport::LogCapture;

// How new files wait for their turn: one at a time into the pipeline, so the
// user's actions wait for at most the file being named; files arriving now
// before files found at start; a pause drops what has not started; naming
// starts only for a file really being named; files the library refused are
// handled again once it takes writes.

namespace {

constexpr int kNamingTimeoutMs = 30000;
// Each refused write waits out the library's busy timeout (5 s).
constexpr int kBusyTimeoutMs = 90000;

// Holds the pipeline's thread at a step until the test lets it go. A test
// lets it go on every way out (letGoOnExit) before its state is destroyed:
// else a check that fails while the thread is held leaves the state's
// destructor waiting for that thread, a hang instead of a failure.
class StepHold {
public:
    // Called on the pipeline's thread; waits while held.
    void pass()
    {
        std::unique_lock lock(m_mutex);
        ++m_arrivals;
        m_changed.wait_for(lock, std::chrono::seconds(60), [this] { return !m_held; });
    }
    void release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_held = false;
        }
        m_changed.notify_all();
    }
    int arrivals() const
    {
        std::lock_guard lock(m_mutex);
        return m_arrivals;
    }
    auto letGoOnExit()
    {
        return qScopeGuard([this] { release(); });
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = true;
    int m_arrivals = 0;
};

// The steps the pipeline passed, in order.
class StepLog {
public:
    void add(std::string_view point)
    {
        std::lock_guard lock(m_mutex);
        m_points.append(QString::fromUtf8(point.data(), static_cast<qsizetype>(point.size())));
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_points.clear();
    }
    QStringList points() const
    {
        std::lock_guard lock(m_mutex);
        return m_points;
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_points;
};

class AppStateQueueTest : public testsupport::AppStateFixture {
protected:
    // Delivered file names, on the main thread.
    QStringList delivered;

    appcore::AppStateOptions queueOptions()
    {
        appcore::AppStateOptions stateOptions = options();
        stateOptions.delivered = [this](const QUrl &url) { delivered.append(url.fileName()); };
        return stateOptions;
    }

    bool wasDelivered(const QString &file) const { return delivered.contains(QFileInfo(file).fileName()); }

    QList<store::Screenshot> rowsById(AppState &state) const
    {
        QList<store::Screenshot> rows = state.store()->libraryScreenshots(
            store::LibraryFilter::all(), QTimeZone::utc(), QDateTime::currentDateTimeUtc(), 100);
        std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return *a.id < *b.id; });
        return rows;
    }

    // Whether `files` rows are named and nothing is left to do for them.
    bool allNamed(AppState &state, qsizetype files) const
    {
        const QList<store::Screenshot> rows = rowsById(state);
        return rows.size() == files &&
               std::all_of(rows.cbegin(), rows.cend(),
                           [](const store::Screenshot &row) {
                               return row.status == store::ScreenshotStatus::named ||
                                      row.status == store::ScreenshotStatus::fallbackNamed;
                           }) &&
               !state.isNaming() &&
               // The row is recorded named before its job is marked done, in
               // a write of its own.
               state.store()->jobsInStates({store::JobState::queued, store::JobState::running}).isEmpty();
    }

    // The pipeline's own line for each file that failed.
    static qsizetype failedFiles(const LogCapture &log)
    {
        const QStringList lines = log.captured();
        return std::count_if(lines.cbegin(), lines.cend(),
                             [](const QString &line) { return line.startsWith(QStringLiteral("failed ")); });
    }
};

} // namespace

// An undo asked for while a burst of files waits runs right after the file
// being named, ahead of the rest of the burst.
TEST_F(AppStateQueueTest, anUndoDuringABurstWaitsOnlyForTheFileBeingNamed)
{
    StepLog steps;
    StepHold hold;
    std::atomic<bool> holding = false;
    auto stateOptions = queueOptions();
    stateOptions.pipelineOptions.faultPoint = [&](std::string_view point) {
        steps.add(point);
        if (point == "hash" && holding)
            hold.pass();
    };
    auto state = makeState(stateOptions);
    const auto letGo = hold.letGoOnExit();
    ASSERT_TRUE(startAndWait(*state));
    state->addFolderAt(QUrl::fromLocalFile(watched()));
    ASSERT_FALSE(dropScreenshot(watched(), 1).isEmpty());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state->recent().size() == 1 && !state->isNaming(); }, kNamingTimeoutMs));
    const store::Screenshot renamed = state->recent().constFirst();

    steps.clear();
    holding = true;
    QStringList burst;
    for (int index = 2; index <= 6; ++index)
        burst.append(dropScreenshot(watched(), index));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return hold.arrivals() == 1 && std::all_of(burst.cbegin(), burst.cend(),
                                                       [&](const QString &f) { return wasDelivered(f); });
        },
        kNamingTimeoutMs));
    state->undoScreenshot(renamed);
    hold.release();

    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(watched() + u'/' + renamed.originalName); },
                                kNamingTimeoutMs));
    // The undo's move is the one without a planned path saved before it.
    const QStringList passed = steps.points();
    qsizetype undoMove = -1;
    for (qsizetype i = 1; i < passed.size() && undoMove < 0; ++i)
        if (passed.at(i) == QStringLiteral("move") && passed.at(i - 1) == QStringLiteral("freeName"))
            undoMove = i;
    ASSERT_GE(undoMove, 0) << passed.join(u' ').toStdString();
    EXPECT_EQ(passed.mid(0, undoMove).count(QStringLiteral("hash")), 1) << passed.join(u' ').toStdString();

    // The burst is named all the same. A file's row is written before it is
    // renamed, and the word that it is being named reaches this thread later
    // still: what counts is that every file of the burst has left its name.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return rowsById(*state).size() == 6 && !state->isNaming() &&
                   std::none_of(burst.cbegin(), burst.cend(), [](const QString &f) { return QFileInfo::exists(f); });
        },
        6 * kNamingTimeoutMs));
    for (const QString &file : burst)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
}

// Screenshots that arrived while the program was down wait behind a capture
// taken now.
TEST_F(AppStateQueueTest, aFileArrivingNowGoesAheadOfTheFilesFoundAtStart)
{
    openLibrary()->upsertWatchedFolder(watched(), platform::bookmarks::create(QUrl::fromLocalFile(watched())),
                                       false);
    QStringList backlog;
    for (int index = 1; index <= 3; ++index)
        backlog.append(dropScreenshot(watched(), index));
    StepHold hold;
    std::atomic<int> hashes = 0;
    auto stateOptions = queueOptions();
    stateOptions.pipelineOptions.faultPoint = [&](std::string_view point) {
        if (point == "hash" && hashes++ == 0)
            hold.pass();
    };
    auto state = makeState(stateOptions);
    const auto letGo = hold.letGoOnExit();
    ASSERT_TRUE(startAndWait(*state));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hold.arrivals() == 1; }, kNamingTimeoutMs));

    const QString live = dropScreenshot(watched(), 4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wasDelivered(live); }, kNamingTimeoutMs));
    hold.release();

    ASSERT_TRUE(QTest::qWaitFor([&] { return rowsById(*state).size() == 4 && !state->isNaming(); },
                                4 * kNamingTimeoutMs));
    // Rows are written in the order files take their turn: the held one,
    // then the capture taken now, then the rest of the backlog.
    const QList<store::Screenshot> rows = rowsById(*state);
    EXPECT_TRUE(backlog.contains(watched() + u'/' + rows.at(0).originalName));
    EXPECT_EQ(rows.at(1).originalName, QFileInfo(live).fileName());
}

// Pausing drops the files delivered but not started; the file being named
// finishes.
TEST_F(AppStateQueueTest, pausingDropsTheDeliveredFilesThatHaveNotStarted)
{
    StepHold hold;
    std::atomic<int> hashes = 0;
    QStringList dropped;
    auto stateOptions = queueOptions();
    stateOptions.pipelineOptions.faultPoint = [&](std::string_view point) {
        if (point == "hash" && hashes++ == 0)
            hold.pass();
    };
    stateOptions.droppedWhilePaused = [&](const QUrl &url) { dropped.append(url.toLocalFile()); };
    auto state = makeState(stateOptions);
    const auto letGo = hold.letGoOnExit();
    ASSERT_TRUE(startAndWait(*state));
    state->addFolderAt(QUrl::fromLocalFile(watched()));

    const QString first = dropScreenshot(watched(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hold.arrivals() == 1; }, kNamingTimeoutMs));
    QStringList waiting;
    for (int index = 2; index <= 4; ++index)
        waiting.append(dropScreenshot(watched(), index));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::all_of(waiting.cbegin(), waiting.cend(),
                               [&](const QString &f) { return wasDelivered(f); });
        },
        kNamingTimeoutMs));

    state->setIsPaused(true);
    QStringList droppedNow = dropped;
    droppedNow.sort();
    EXPECT_EQ(droppedNow, waiting);
    hold.release();

    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state->recent().size() == 1 && !state->isNaming(); }, kNamingTimeoutMs));
    EXPECT_EQ(state->recent().constFirst().originalName, QFileInfo(first).fileName());
    state->setIsPaused(false);
    for (const QString &file : waiting) {
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        EXPECT_EQ(state->store()->screenshotAtPath(file), std::nullopt);
    }
}

// Naming shows only while a new screenshot is really named: not for an image
// that is no screenshot, and not for the file our own rename leaves behind,
// even when recording that rename takes longer than the watcher's quiet time.
TEST_F(AppStateQueueTest, namingStartsOnlyWhenANewScreenshotIsNamed)
{
    LogCapture log;
    std::mutex mutex;
    std::condition_variable changed;
    bool echoDelivered = false;
    const QString screenshotName = testsupport::screenshotName(1);
    auto stateOptions = queueOptions();
    stateOptions.delivered = [&](const QUrl &url) {
        delivered.append(url.fileName());
        if (url.fileName() != screenshotName && url.fileName() != QStringLiteral("holiday.png")) {
            std::lock_guard lock(mutex);
            echoDelivered = true;
            changed.notify_all();
        }
    };
    // The rename is recorded only once the watcher has reported the renamed file.
    stateOptions.pipelineOptions.faultPoint = [&](std::string_view point) {
        if (point == "recordRename") {
            std::unique_lock lock(mutex);
            changed.wait_for(lock, std::chrono::seconds(30), [&] { return echoDelivered; });
        }
    };
    auto state = makeState(stateOptions);
    QStringList timeline;
    state->onNamingChanged = [&](bool value) {
        timeline.append(value ? QStringLiteral("naming") : QStringLiteral("idle"));
    };
    state->onAutoRename = [&](const store::Screenshot &) { timeline.append(QStringLiteral("renamed")); };
    settings->setShowToast(true);
    ASSERT_TRUE(startAndWait(*state));
    state->addFolderAt(QUrl::fromLocalFile(watched()));

    ASSERT_TRUE(testsupport::renderScreenshot(7).save(watched() + QStringLiteral("/holiday.png")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.count(QStringLiteral("skipped:notScreenshot")) == 1; },
                                kNamingTimeoutMs));
    ASSERT_FALSE(dropScreenshot(watched(), 1).isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.count(QStringLiteral("skipped:alreadyKnown")) == 1; },
                                kNamingTimeoutMs));
    QCoreApplication::processEvents();
    {
        std::lock_guard lock(mutex);
        EXPECT_TRUE(echoDelivered);
    }
    EXPECT_EQ(timeline,
              (QStringList{QStringLiteral("naming"), QStringLiteral("renamed"), QStringLiteral("idle")}));
    EXPECT_FALSE(state->isNaming());
}

// Files that arrive while another program holds the library's write lock past
// the busy timeout fail, and are named once the lock is let go, each once.
TEST_F(AppStateQueueTest, filesTheLibraryRefusedAreNamedOnceItTakesWritesAgain)
{
    struct Case {
        const char *name;
        // Where the lock is taken: before the files arrive, or while the
        // first one is being recorded (after its move).
        bool whileRecording;
        int files;
    };
    const Case cases[] = {{"locked before arrival", false, 2}, {"locked while recording", true, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(watched()).removeRecursively();
        QDir().mkpath(watched());
        QFile::remove(libraryPath());
        QFile::remove(libraryPath() + QStringLiteral("-wal"));
        QFile::remove(libraryPath() + QStringLiteral("-shm"));
        LogCapture log;

        sqlite3 *holder = nullptr;
        std::atomic<bool> locked = false;
        const auto takeLock = [&] {
            if (locked.exchange(true))
                return;
            sqlite3_open(QFile::encodeName(libraryPath()).constData(), &holder);
            EXPECT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        };
        auto stateOptions = queueOptions();
        stateOptions.libraryRetryInterval = std::chrono::milliseconds(200);
        if (c.whileRecording)
            stateOptions.pipelineOptions.faultPoint = [&](std::string_view point) {
                if (point == "recordRename")
                    takeLock();
            };
        auto state = makeState(stateOptions);
        ASSERT_TRUE(startAndWait(*state));
        state->addFolderAt(QUrl::fromLocalFile(watched()));
        if (!c.whileRecording)
            takeLock();

        QStringList arrived;
        for (int index = 1; index <= c.files; ++index)
            arrived.append(dropScreenshot(watched(), index));
        ASSERT_TRUE(QTest::qWaitFor([&] { return failedFiles(log) >= c.files; }, kBusyTimeoutMs))
            << log.captured().join(u'\n').toStdString();
        EXPECT_TRUE(state->lastError().has_value());
        // Why, once for the whole spell, and no line for each file.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return log.count(QStringLiteral("the library cannot be written: the library is locked by another "
                                                "program; new files will be retried")) == 1;
            },
            kBusyTimeoutMs))
            << log.captured().join(u'\n').toStdString();
        EXPECT_EQ(log.count(QStringLiteral("failed: <private>")), 0);
        ASSERT_EQ(sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(holder);

        ASSERT_TRUE(QTest::qWaitFor([&] { return allNamed(*state, c.files); }, kBusyTimeoutMs))
            << log.captured().join(u'\n').toStdString();
        for (const store::Screenshot &row : rowsById(*state)) {
            EXPECT_TRUE(QFileInfo::exists(row.path)) << row.path.toStdString();
            EXPECT_NE(row.currentName, row.originalName);
            // Renamed once: one entry, from the first name to the file's name.
            const QList<store::RenameLogEntry> history = state->store()->renameHistory(*row.id);
            ASSERT_EQ(history.size(), 1);
            EXPECT_EQ(history.constFirst().fromName, row.originalName);
            EXPECT_EQ(history.constFirst().toName, row.currentName);
        }
        for (const QString &file : arrived)
            EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
        EXPECT_EQ(QDir(watched()).entryList(QDir::Files).size(), c.files);
    }
}

// A watched folder on a disk that is taken off and put back is watched
// again: a screenshot written on the disk once it is back is named.
TEST_F(AppStateQueueTest, aWatchedFolderOnADiskPutBackIsWatchedAgain)
{
    auto first = std::make_unique<testsupport::TmpfsMount>(watched());
    if (!first->mounted())
        GTEST_SKIP() << first->error().toStdString() << "; a disk put back is NOT tested here";
    LogCapture log;
    auto stateOptions = queueOptions();
    stateOptions.folderRetryInterval = std::chrono::milliseconds(200);
    auto state = makeState(stateOptions);
    ASSERT_TRUE(startAndWait(*state));
    state->addFolderAt(QUrl::fromLocalFile(watched()));
    ASSERT_TRUE(state->unavailableFolderIDs().isEmpty());

    ASSERT_TRUE(first->unmount());
    // Where the watch noticed, it watches the bare folder under the mount again.
    (void)QTest::qWaitFor([&] { return log.count(QStringLiteral("is unavailable")) > 0; }, 2000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->unavailableFolderIDs().isEmpty(); }, kNamingTimeoutMs));
    testsupport::TmpfsMount second(watched());
    ASSERT_TRUE(second.mounted()) << second.error().toStdString();
    dropScreenshot(watched(), 1);

    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<store::Screenshot> rows = rowsById(*state);
            return rows.size() == 1 && rows.constFirst().status != store::ScreenshotStatus::pending;
        },
        kNamingTimeoutMs))
        << log.captured().join(u'\n').toStdString();
    state.reset();
}

using testsupport::WithoutReadOverride;

// Files waiting while their folder cannot be read are not gone: they stay
// for the folder, which is listed again once it can be read.
TEST_F(AppStateQueueTest, filesWaitingWhileTheirFolderCannotBeReadAreNamedOnceItCanBe)
{
    const WithoutReadOverride user;
    if (!user.dropped())
        GTEST_SKIP() << "cannot drop the capabilities that read any folder: an unreadable folder is NOT tested";
    StepHold hold;
    std::atomic<bool> holding = true;
    LogCapture log;
    auto stateOptions = queueOptions();
    stateOptions.folderRetryInterval = std::chrono::milliseconds(200);
    stateOptions.pipelineOptions.faultPoint = [&](std::string_view point) {
        if (point == "hash" && holding.exchange(false))
            hold.pass();
    };
    auto state = makeState(stateOptions);
    const auto letGo = hold.letGoOnExit();
    ASSERT_TRUE(startAndWait(*state));
    state->addFolderAt(QUrl::fromLocalFile(watched()));
    QStringList dropped;
    for (int index = 1; index <= 3; ++index)
        dropped.append(dropScreenshot(watched(), index));
    // The first is in the pipeline, the other two wait behind it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hold.arrivals() == 1 && delivered.size() == 3; }, kNamingTimeoutMs));
    ASSERT_TRUE(QFile::setPermissions(watched(), QFileDevice::Permissions()));
    hold.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.count(QStringLiteral("it cannot be read")) > 0; }, kNamingTimeoutMs))
        << log.captured().join(u'\n').toStdString();
    ASSERT_TRUE(QFile::setPermissions(watched(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner));

    // The two that waited are named.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !QFileInfo::exists(dropped[1]) && !QFileInfo::exists(dropped[2]) && !state->isNaming();
        },
        kNamingTimeoutMs))
        << log.captured().join(u'\n').toStdString();
    state.reset();
}

// Files a watched folder refuses to rename, for it takes no writes, keep
// their names and place; the log says once why, and they are named once the
// folder takes writes again, each once.
TEST_F(AppStateQueueTest, filesWhoseFolderTakesNoWritesAreNamedOnceItDoes)
{
    const WithoutReadOverride user;
    if (!user.dropped())
        GTEST_SKIP()
            << "cannot drop the capabilities that write any folder: an unwritable folder is NOT tested";
    LogCapture log;
    std::atomic<bool> refused = false;
    auto stateOptions = queueOptions();
    stateOptions.folderRetryInterval = std::chrono::milliseconds(200);
    // The folder stops taking writes just before the first file is renamed.
    stateOptions.pipelineOptions.faultPoint = [&](std::string_view point) {
        if (point == "move" && !refused.exchange(true))
            QFile::setPermissions(watched(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    };
    auto state = makeState(stateOptions);
    ASSERT_TRUE(startAndWait(*state));
    state->addFolderAt(QUrl::fromLocalFile(watched()));
    const QStringList arrived{dropScreenshot(watched(), 1), dropScreenshot(watched(), 2)};
    // Both refused and out of the road: under load a file can be reported twice,
    // and the second may still hold its pending row when the first count is met.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return failedFiles(log) >= 2 && !state->isNaming() && rowsById(*state).isEmpty(); },
        2 * kNamingTimeoutMs))
        << log.captured().join(u'\n').toStdString();
    EXPECT_EQ(
        log.count(QStringLiteral("cannot be written: ") + QString::fromLocal8Bit(std::strerror(EACCES))), 1)
        << log.captured().join(u'\n').toStdString();
    EXPECT_EQ(log.count(QStringLiteral("failed: <private>")), 0);
    EXPECT_TRUE(state->lastError().has_value());
    for (const QString &file : arrived)
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_TRUE(rowsById(*state).isEmpty());

    ASSERT_TRUE(QFile::setPermissions(watched(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner));
    ASSERT_TRUE(QTest::qWaitFor([&] { return allNamed(*state, 2); }, 2 * kNamingTimeoutMs))
        << log.captured().join(u'\n').toStdString();
    for (const store::Screenshot &row : rowsById(*state)) {
        EXPECT_TRUE(QFileInfo::exists(row.path)) << row.path.toStdString();
        EXPECT_EQ(state->store()->renameHistory(*row.id).size(), 1);
    }
    for (const QString &file : arrived)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_FALSE(state->lastError().has_value());
    state.reset();
}

// A destination that is full, or where a file stands in the month folder's
// place, only holds its screenshots back: they keep their names and place,
// the log says once why (the path kept private), a restart meanwhile changes
// nothing, and once the space is freed or the file moved away every one of
// them is filed within a retry, none failed, nothing overwritten.
TEST_F(AppStateQueueTest, screenshotsForAFullOrBlockedDestinationAreFiledOnceItPasses)
{
    struct Case {
        const char *name;
        bool full; // else a file in the month folder's place
        const char *told;
    };
    const QString month = QDate::currentDate().toString(QStringLiteral("yyyy-MM"));
    const std::string blockedText = "a file named " + month.toStdString() + " is where the month folder goes";
    const Case cases[] = {{"full", true, "the destination is full"}, {"blocked", false, blockedText.c_str()}};
    constexpr int kFiles = 3;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(watched()).removeRecursively();
        QDir().mkpath(watched());
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(libraryPath() + suffix);
        const QString destination = path(QStringLiteral("Filed-%1").arg(QString::fromUtf8(c.name)));
        // The tmpfs lives past the states: the second's files are on it too.
        testsupport::TmpfsMount disk(destination, "4m");
        if (!disk.mounted())
            GTEST_SKIP() << disk.error().toStdString() << "; a full destination is NOT tested";
        const QString filler = QDir(destination).filePath(c.full ? QStringLiteral("filler") : month);
        {
            QFile fill(filler);
            ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
            const QByteArray block(64 * 1024, 'x');
            // Until the disk takes no more.
            while (c.full && fill.write(block) == block.size() && fill.flush()) {
            }
            if (!c.full)
                fill.write("in the way");
        }
        const QByteArray fillerBytes = [&] {
            QFile read(filler);
            return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
        }();

        LogCapture log;
        auto stateOptions = queueOptions();
        stateOptions.folderRetryInterval = std::chrono::milliseconds(200);
        auto state = makeState(stateOptions);
        ASSERT_TRUE(startAndWait(*state));
        state->addFolderAt(QUrl::fromLocalFile(watched()));
        state->setFolderChooser(
            [&](const appcore::FolderRequest &) -> std::optional<QUrl> { return QUrl::fromLocalFile(destination); });
        state->chooseDestination(state->folders().constFirst());
        QStringList arrived;
        for (int index = 1; index <= kFiles; ++index)
            arrived.append(dropScreenshot(watched(), index));
        const auto allWaiting = [&] {
            return failedFiles(log) >= kFiles && !state->isNaming() && rowsById(*state).isEmpty();
        };
        ASSERT_TRUE(QTest::qWaitFor(allWaiting, 2 * kNamingTimeoutMs)) << log.captured().join(u'\n').toStdString();
        EXPECT_EQ(log.count(QStringLiteral("cannot be written: ") + QString::fromUtf8(c.told)), 1)
            << log.captured().join(u'\n').toStdString();
        EXPECT_EQ(log.count(destination), 0) << "the destination's path stays out of the log";
        EXPECT_EQ(log.count(QStringLiteral("failed: <private>")), 0);

        // A restart while it lasts: the files found at start wait as well.
        state.reset();
        log.take();
        state = makeState(stateOptions);
        ASSERT_TRUE(startAndWait(*state));
        ASSERT_TRUE(QTest::qWaitFor(allWaiting, 2 * kNamingTimeoutMs)) << log.captured().join(u'\n').toStdString();
        for (const QString &file : arrived)
            EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();

        if (c.full) {
            ASSERT_TRUE(QFile::remove(filler));
        } else {
            // Moved aside, not lost: it is the user's file.
            ASSERT_TRUE(QFile::rename(filler, filler + QStringLiteral(" (moved)")));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return allNamed(*state, kFiles); }, 2 * kNamingTimeoutMs))
            << log.captured().join(u'\n').toStdString();
        for (const store::Screenshot &row : rowsById(*state)) {
            EXPECT_EQ(QFileInfo(row.path).absolutePath(), QDir(destination).filePath(month));
            EXPECT_TRUE(QFileInfo::exists(row.path)) << row.path.toStdString();
            EXPECT_EQ(state->store()->renameHistory(*row.id).size(), 1);
        }
        for (const QString &file : arrived)
            EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
        if (!c.full) {
            QFile moved(filler + QStringLiteral(" (moved)"));
            ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
            EXPECT_EQ(moved.readAll(), fillerBytes);
        }
        state.reset();
    }
}
