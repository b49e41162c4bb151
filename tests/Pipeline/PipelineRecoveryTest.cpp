/*
 * Puts a library and its screenshot files into the states a killed run can leave, starts recovery
 * and checks how the job, the row, the rename history and the returned URLs come out. The
 * fixture's store and pipeline share one library database, so a state is written through the
 * store, or by raw SQL where the library must refuse, and read back after recovery has finished.
 * Recovery either completes a rename that did happen, closes the job as failed, or deletes the row
 * and returns the file's URL so that it can be handled as new. The last test covers the lookup
 * that matches such a URL to its watched folder.
 */
#include "LibraryFixture.h"

#include "Pipeline/FolderMatch.h"
#include "Support/RawSql.h"

using namespace pipeline;
using namespace pipelinetest;
using namespace Qt::Literals::StringLiterals;

namespace {

// How an interrupted run left the library and the files.
enum class Left {
    rowDeleted,             // the job's row was deleted meanwhile
    movedNotRecorded,       // killed after the move, before the recording
    movedThenEdited,        // as above, the moved file edited since
    notMoved,               // killed before the move
    notMovedSameName,       // the planned name was the name it had
    queuedNotMoved,         // never started
    recordedNotFinished,    // recorded (fallback-named), the job's end not written
    recordedOntoOwnName,    // recorded under its own name, the job's end not written
    recordedThenRenamed,    // recorded, the job's end not written, renamed by hand since
    moveFailedJobUnwritten, // the move failed, the row says so, the job write failed
    fileGone,               // nothing at either path
};

// What recovery must leave for one state. A retried job goes with an absent row, because the file
// is to come in again as new. When neither rowAtPlannedPath nor renamedByHand is set, a row that
// still exists must keep the job's old path, even if no file lies there any more.
struct Expected {
    store::JobState jobState;
    std::optional<QString> jobError;
    bool retried;
    std::optional<store::ScreenshotStatus> rowStatus; // none: the row is gone
    bool rowAtPlannedPath;
    // Oldest entry first. An empty list means that recovery added no entry of its own.
    QList<store::RenameSource> history;
    bool renamedByHand = false; // the row is at the name the user gave it
};

const QString handName = QStringLiteral("Mine.png");

class PipelineRecoveryTest : public LibraryFixture {
protected:
    // The job and row as last written to the library, so tests can compare against them. After
    // rowDeleted, row still holds the deleted record, while the job no longer refers to it.
    struct Prepared {
        store::Job job;
        store::Screenshot row;
        QString plannedPath;
    };

    // One interrupted job in the state `left`, its file "shot.png" in `folderPath`
    // planned to become "Receipt.png".
    Prepared prepare(Left left, const QString &folderPath)
    {
        Prepared p;
        const QString oldPath = QDir(folderPath).filePath(u"shot.png"_s);
        // Two states plan the name the file already has, so the planned path equals the old path
        // and a file found there does not prove that a move took place.
        p.plannedPath = QDir(folderPath)
                            .filePath(left == Left::notMovedSameName || left == Left::recordedOntoOwnName
                                          ? u"shot.png"_s
                                          : u"Receipt.png"_s);
        p.row = addShot(folderPath, u"shot.png"_s, std::nullopt, "screenshot pixels");
        p.job = m_store->enqueueJob(p.row.id, oldPath, store::JobKind::autoRename);
        // A job that never started stays as it was enqueued, without a planned path. The others
        // are changed in memory only, and nothing of that reaches the library before the updateJob
        // call at the end.
        if (left != Left::queuedNotMoved) {
            p.job.state = store::JobState::running;
            p.job.attempts = 1;
            p.job.plannedPath = p.plannedPath;
        }
        const auto move = [&] { EXPECT_TRUE(QFile::rename(oldPath, p.plannedPath)); };
        // Records the rename in the library without touching the file, so a state that needs the
        // file moved calls move first. The stored row replaces p.row, and later steps and checks
        // therefore start from the new name.
        const auto record = [&](store::ScreenshotStatus status) {
            store::Screenshot renamed = p.row;
            renamed.path = p.plannedPath;
            renamed.currentName = QFileInfo(p.plannedPath).fileName();
            renamed.status = status;
            renamed.namerKind = u"heuristic"_s;
            // Dated a minute back so that a time set by recovery can be told from this one. If
            // recovery left it alone, the later check against the start of the recovery would
            // fail.
            renamed.processedAt = QDateTime::currentDateTimeUtc().addSecs(-60);
            p.row = m_store->recordRename(renamed, u"shot.png"_s, renamed.currentName, *renamed.processedAt,
                                          store::RenameSource::automatic, std::nullopt, u"words"_s);
        };
        switch (left) {
        case Left::rowDeleted:
            m_store->deleteScreenshot(*p.row.id);
            // The reference is cleared here as well, otherwise the final updateJob would write
            // back the id of a row that is gone.
            p.job.screenshotId = std::nullopt;
            break;
        case Left::movedNotRecorded:
            move();
            break;
        case Left::movedThenEdited:
            move();
            // This append is the only difference from movedNotRecorded. It shows that a file at
            // the planned path is not enough: once changed, it no longer counts as the renamed
            // screenshot and the job fails as missing.
            EXPECT_TRUE(testsupport::appendFile(p.plannedPath, " edited"));
            break;
        case Left::notMoved:
        case Left::notMovedSameName:
        case Left::queuedNotMoved:
            break;
        case Left::recordedNotFinished:
            move();
            record(store::ScreenshotStatus::fallbackNamed);
            break;
        case Left::recordedOntoOwnName:
            record(store::ScreenshotStatus::named);
            break;
        // Two renames follow each other: shot.png to Receipt.png by the pipeline, then Receipt.png
        // to Mine.png by hand. The job still plans Receipt.png, so neither of its two paths has a
        // file, yet the row is right and must not be marked failed.
        case Left::recordedThenRenamed: {
            move();
            record(store::ScreenshotStatus::named);
            const QString handPath = QDir(folderPath).filePath(handName);
            EXPECT_TRUE(QFile::rename(p.plannedPath, handPath));
            store::Screenshot renamed = p.row;
            renamed.path = handPath;
            renamed.currentName = handName;
            p.row =
                m_store->recordRename(renamed, u"Receipt.png"_s, handName, QDateTime::currentDateTimeUtc(),
                                      store::RenameSource::manual, std::nullopt, std::nullopt);
            break;
        }
        case Left::moveFailedJobUnwritten:
            // The file stays at its old path as in notMoved. Only the row's failed status keeps
            // recovery from retrying it.
            p.row.status = store::ScreenshotStatus::failed;
            m_store->updateScreenshot(p.row);
            break;
        case Left::fileGone:
            EXPECT_TRUE(QFile::remove(oldPath));
            break;
        }
        m_store->updateJob(p.job);
        return p;
    }

    // Reads the job afresh from the library, looking through all four states because recovery may
    // have changed the state. If the id is not found, the test is marked failed but goes on with
    // an empty job.
    store::Job jobById(qint64 id) const
    {
        for (const store::Job &job : m_store->jobsInStates({store::JobState::queued, store::JobState::running,
                                                            store::JobState::done, store::JobState::failed}))
            if (job.id == id)
                return job;
        ADD_FAILURE() << "no job " << id;
        return {};
    }
};

TEST_F(PipelineRecoveryTest, SettlesEachInterruptedJobByWhatIsOnDisk)
{
    using S = store::ScreenshotStatus;
    using R = store::RenameSource;
    const QString retried = u"Interrupted before rename; retried"_s;
    const QString missing = u"File missing after interruption"_s;
    // The row's status matters as much as the files. "planned path equals its path" and "recorded
    // onto its own name" both have shot.png at its old path, which is also the planned one, but
    // the first row is still pending and is retried, while the second is already named and its job
    // ends as done.
    const struct {
        const char *name;
        Left left;
        Expected expected;
    } cases[] = {
        {"no row",
         Left::rowDeleted,
         {store::JobState::failed, u"No screenshot row"_s, false, std::nullopt, false, {}}},
        {"renamed at the planned path",
         Left::movedNotRecorded,
         {store::JobState::done, std::nullopt, false, S::named, true, {R::reconcile}}},
        {"renamed, then edited",
         Left::movedThenEdited,
         {store::JobState::failed, missing, false, S::failed, false, {}}},
        {"still at its old path",
         Left::notMoved,
         {store::JobState::failed, retried, true, std::nullopt, false, {}}},
        {"planned path equals its path",
         Left::notMovedSameName,
         {store::JobState::failed, retried, true, std::nullopt, false, {}}},
        {"queued and never started",
         Left::queuedNotMoved,
         {store::JobState::failed, retried, true, std::nullopt, false, {}}},
        {"recorded, not finished: keeps its fallback status",
         Left::recordedNotFinished,
         {store::JobState::done, std::nullopt, false, S::fallbackNamed, true, {R::automatic, R::reconcile}}},
        {"recorded onto its own name: the row stays",
         Left::recordedOntoOwnName,
         {store::JobState::done, std::nullopt, false, S::named, true, {R::automatic}}},
        {"recorded, then renamed by hand: the row and its status stay",
         Left::recordedThenRenamed,
         {store::JobState::failed,
          u"Interrupted; the screenshot's record was kept"_s,
          false,
          S::named,
          false,
          {R::automatic, R::manual},
          true}},
        {"failed row: the row stays",
         Left::moveFailedJobUnwritten,
         {store::JobState::failed,
          u"Interrupted; the screenshot's record was kept"_s,
          false,
          S::failed,
          false,
          {}}},
        {"file gone", Left::fileGone, {store::JobState::failed, missing, false, S::failed, false, {}}},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one library and differ in their folders. A job or pending row that an
        // earlier case left unsettled would therefore show up as an extra URL in a later one.
        const QString folderPath = makeFolder(u"case%1"_s.arg(n++));
        const Prepared p = prepare(c.left, folderPath);
        const store::Job before = jobById(*p.job.id);
        const QDateTime started = QDateTime::currentDateTimeUtc();

        const QList<QUrl> urls = m_pipeline->recoverInterruptedJobs().result();

        const store::Job job = jobById(*p.job.id);
        EXPECT_EQ(job.state, c.expected.jobState);
        EXPECT_EQ(job.error, c.expected.jobError);
        // Recovery is no new attempt and plans nothing, so both values must stay as the
        // interrupted run left them.
        EXPECT_EQ(job.attempts, before.attempts);
        EXPECT_EQ(job.plannedPath, before.plannedPath);
        EXPECT_EQ(urls, c.expected.retried ? QList<QUrl>{QUrl::fromLocalFile(p.job.path)} : QList<QUrl>());

        // A job without a screenshot id has no row to look up. For a retried job the id is still
        // set, and the lookup must come back empty because the row was deleted.
        const std::optional<store::Screenshot> row =
            p.job.screenshotId ? m_store->screenshotById(*p.job.screenshotId) : std::nullopt;
        EXPECT_EQ(row ? std::optional(row->status) : std::nullopt, c.expected.rowStatus);
        if (row) {
            EXPECT_EQ(row->path, c.expected.renamedByHand      ? QDir(folderPath).filePath(handName)
                                 : c.expected.rowAtPlannedPath ? p.plannedPath
                                                               : p.job.path);
            EXPECT_EQ(row->currentName, QFileInfo(row->path).fileName());
            QList<store::RenameSource> sources;
            for (const store::RenameLogEntry &entry : m_store->renameHistory(*row->id))
                sources.append(entry.source);
            EXPECT_EQ(sources, c.expected.history);
            // A reconcile entry starts from the name the row had before recovery. For
            // movedNotRecorded that is shot.png to Receipt.png; for recordedNotFinished the row
            // was already renamed, so the entry goes from Receipt.png to Receipt.png.
            if (sources.endsWith(R::reconcile)) {
                const store::RenameLogEntry last = m_store->renameHistory(*row->id).last();
                EXPECT_EQ(last.fromName, p.row.currentName);
                EXPECT_EQ(last.toName, QFileInfo(p.plannedPath).fileName());
                ASSERT_TRUE(row->processedAt);
                // The row gets a fresh processing time when the rename is reconciled, with one
                // millisecond of tolerance against the start taken above.
                EXPECT_GE(*row->processedAt, started.addMSecs(-1));
            }
        }
        // Recovery renames nothing itself and tells nothing.
        EXPECT_TRUE(QFileInfo::exists(p.plannedPath) || QFileInfo::exists(p.job.path) ||
                    QFileInfo::exists(QDir(folderPath).filePath(handName)) || c.left == Left::fileGone);
        EXPECT_TRUE(m_pipeline->takeEvents().isEmpty());

        // Every job is settled: a second start finds nothing to do.
        const store::Job settled = jobById(*p.job.id);
        EXPECT_TRUE(m_pipeline->recoverInterruptedJobs().result().isEmpty());
        EXPECT_EQ(jobById(*p.job.id), settled);
    }
}

TEST_F(PipelineRecoveryTest, AFailedRecordingLeavesTheJobForTheNextStart)
{
    const Prepared p = prepare(Left::movedNotRecorded, makeFolder(u"shots"_s));
    const QString library = path(u"library/Plimrook.sqlite"_s);
    // The trigger refuses the history entry and so makes the recording fail midway. The row must
    // then be unchanged too, since a new path without its log entry would be half a rename, and
    // the job must stay running or no later start would pick it up.
    testsupport::executeOnDatabase(library, "CREATE TRIGGER refuse_log BEFORE INSERT ON rename_log "
                                            "BEGIN SELECT RAISE(ABORT, 'disk is full'); END;");

    EXPECT_TRUE(m_pipeline->recoverInterruptedJobs().result().isEmpty());
    EXPECT_EQ(jobById(*p.job.id).state, store::JobState::running);
    EXPECT_EQ(m_store->screenshotById(*p.row.id), p.row);
    EXPECT_TRUE(m_store->renameHistory(*p.row.id).isEmpty());

    testsupport::executeOnDatabase(library, "DROP TRIGGER refuse_log;");
    EXPECT_TRUE(m_pipeline->recoverInterruptedJobs().result().isEmpty());
    EXPECT_EQ(jobById(*p.job.id).state, store::JobState::done);
    EXPECT_EQ(m_store->screenshotById(*p.row.id)->path, p.plannedPath);
    // One entry, not two: the refused first try left nothing behind.
    EXPECT_EQ(m_store->renameHistory(*p.row.id).size(), 1);
}

// A job list the library cannot give makes recovery a no-op that still answers.
TEST_F(PipelineRecoveryTest, AJobListThatCannotBeReadRecoversNothingAndFailsNothing)
{
    const Prepared p = prepare(Left::notMoved, makeFolder(u"shots"_s));
    const QString libraryFile = path(u"library/Plimrook.sqlite"_s);
    // Renaming the table makes reading the jobs fail while the screenshot rows stay readable. If
    // that failure were taken for an empty list, the pending row would look like one without a job
    // and would be deleted and retried; the check below that the row still exists guards against
    // this.
    testsupport::executeOnDatabase(libraryFile, "ALTER TABLE job RENAME TO job_gone");

    EXPECT_TRUE(m_pipeline->recoverInterruptedJobs().result().isEmpty());
    EXPECT_TRUE(m_pipeline->takeEvents().isEmpty());

    testsupport::executeOnDatabase(libraryFile, "ALTER TABLE job_gone RENAME TO job");
    EXPECT_EQ(jobById(*p.job.id).state, store::JobState::running) << "nothing was written";
    EXPECT_TRUE(m_store->screenshotById(*p.row.id).has_value());
    EXPECT_TRUE(QFileInfo::exists(p.job.path));
}

TEST_F(PipelineRecoveryTest, ReturnsTheRetriedFilesInJobOrder)
{
    QList<QUrl> expected;
    for (int i = 0; i < 3; ++i) {
        const Prepared p = prepare(Left::notMoved, makeFolder(u"folder%1"_s.arg(i)));
        expected.append(QUrl::fromLocalFile(p.job.path));
    }
    EXPECT_EQ(m_pipeline->recoverInterruptedJobs().result(), expected);
    // The rows of all three retried files are deleted, otherwise the files would be known already
    // when they are handled again.
    EXPECT_EQ(m_store->screenshotCount(), 0);
}

// A pending row without a job (a run that ended between the two) is handed
// back to the road while its file lies at its path; a renamed row, or one
// whose file is gone, is left alone.
TEST_F(PipelineRecoveryTest, APendingRowWithoutAJobIsRetriedWhileItsFileIsThere)
{
    const QString folder = makeFolder(u"Screenshots"_s);
    const store::Screenshot waiting = addShot(folder, u"waiting.png"_s, std::nullopt, "waiting pixels");
    const store::Screenshot gone = addShot(folder, u"gone.png"_s, std::nullopt, "gone pixels");
    ASSERT_TRUE(QFile::remove(gone.path));
    store::Screenshot named = addShot(folder, u"named.png"_s, std::nullopt, "named pixels");
    // Its file is in place like that of the waiting row, so only the status decides that it is
    // left alone.
    named.status = store::ScreenshotStatus::named;
    m_store->updateScreenshot(named);

    EXPECT_EQ(m_pipeline->recoverInterruptedJobs().result(), QList<QUrl>{QUrl::fromLocalFile(waiting.path)});
    EXPECT_FALSE(m_store->screenshotById(*waiting.id));
    // Without a job there is nothing to fail, so this row stays pending, unlike a row whose
    // interrupted job finds its file gone.
    EXPECT_EQ(m_store->screenshotById(*gone.id)->status, store::ScreenshotStatus::pending);
    EXPECT_EQ(m_store->screenshotById(*named.id)->status, store::ScreenshotStatus::named);
    // The waiting file still lies there, but its row went with the first call, so it is not
    // returned twice.
    EXPECT_TRUE(m_pipeline->recoverInterruptedJobs().result().isEmpty());
}

// The match is made on the folder that directly holds the file, with symbolic links resolved. A
// file in a subfolder matches nothing, even though a folder above it is watched. No shot.png is
// created here, so the lookup must work without the file itself.
TEST_F(PipelineRecoveryTest, ARetriedFileFindsTheWatchedFolderItLiesIn)
{
    const QString watched = makeFolder(u"Screenshots"_s);
    const QString other = makeFolder(u"Other"_s);
    makeFolder(u"Screenshots/sub"_s);
    ASSERT_TRUE(QFile::link(watched, path(u"linked"_s)));
    // The folder most cases expect comes second, so a lookup that just returned the first entry
    // would fail.
    const QList<store::WatchedFolder> folders = {
        m_store->upsertWatchedFolder(other, std::nullopt, false),
        m_store->upsertWatchedFolder(watched, std::nullopt, true),
    };
    const struct {
        const char *name;
        QString file;
        std::optional<QString> folder;
    } cases[] = {
        {"directly in a watched folder", watched + u"/shot.png"_s, watched},
        {"in the other watched folder", other + u"/shot.png"_s, other},
        {"through a symbolic link", path(u"linked/shot.png"_s), watched},
        {"in a folder below", watched + u"/sub/shot.png"_s, std::nullopt},
        {"outside every folder", path(u"shot.png"_s), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<store::WatchedFolder> found =
            watchedFolderFor(QUrl::fromLocalFile(c.file), folders);
        EXPECT_EQ(found ? std::optional(found->path) : std::nullopt, c.folder);
    }
    // The whole record comes back, not just a matching path: of the two folders, only this one
    // takes all images.
    EXPECT_TRUE(watchedFolderFor(QUrl::fromLocalFile(watched + u"/shot.png"_s), folders)->allImages);
}

} // namespace
