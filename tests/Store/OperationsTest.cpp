/*
 * Runs the store's operations on screenshots, rename history, full-text index and jobs, mostly
 * against a library file. The rename helper sends a record through recordRename and gives back the
 * stored record, which later steps pass on. Results are read through the store and, where tables
 * must agree, through a raw connection to the same file. For operations that must be undone as a
 * whole, a snapshot taken before is compared with one taken after.
 */
#include "StoreTestSupport.h"

#include <gtest/gtest.h>

using namespace storetest;
using namespace store;
using namespace Qt::Literals::StringLiterals;

namespace {

class Operations : public StoreFixture {
protected:
    // Works on a copy, so the caller's record keeps its former name and lacks the new id unless
    // the result is assigned back. A record without an id is inserted; one with an id updates its
    // row.
    Screenshot rename(Screenshot s, const QString &toName, RenameSource source = RenameSource::automatic,
                      std::optional<QString> batchId = std::nullopt,
                      std::optional<QString> text = std::nullopt)
    {
        // Must be read before currentName is overwritten, or the log would show the new name on
        // both sides.
        const QString fromName = s.currentName;
        s.currentName = toName;
        s.processedAt = QDateTime::currentDateTimeUtc();
        return store->recordRename(s, fromName, toName, QDateTime::currentDateTimeUtc(), source, batchId, text);
    }
    // Everything recordRename touches, as the database holds it.
    QList<QVariantList> snapshot()
    {
        // A connection of its own sees only what the store has committed. The fixed ordering in
        // the queries makes two snapshots comparable with ==.
        RawDb raw(library.file());
        QList<QVariantList> all = raw.rows(u"SELECT id, path, status, currentName FROM screenshot ORDER BY id"_s);
        all += raw.rows(u"SELECT id, screenshotId, toName FROM rename_log ORDER BY id"_s);
        all += raw.rows(u"SELECT rowid, name, recognizedText, tags FROM screenshot_fts ORDER BY rowid"_s);
        return all;
    }
};

} // namespace

TEST_F(Operations, RecordRenameInsertsRowLogAndIndexTogether)
{
    Screenshot s = rename(screenshot(u"/p/Shot.png"_s), u"Receipt.png"_s, RenameSource::automatic,
                          std::nullopt, u"Total 12.50"_s);
    ASSERT_TRUE(s.id);
    // Compares whole records, so what recordRename returns must equal what a later read gives,
    // times included.
    EXPECT_EQ(store->screenshotById(*s.id), s);
    const auto history = store->renameHistory(*s.id);
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].screenshotId, *s.id);
    EXPECT_EQ(history[0].fromName, u"Shot.png"_s);
    EXPECT_EQ(history[0].toName, u"Receipt.png"_s);
    EXPECT_EQ(history[0].source, RenameSource::automatic);
    EXPECT_EQ(history[0].batchId, std::nullopt);
    // The index row uses the screenshot's id as its rowid and holds the name without its
    // extension: Receipt.png becomes Receipt.
    EXPECT_EQ(RawDb(library.file()).rows(u"SELECT rowid, name, recognizedText FROM screenshot_fts"_s),
              (QList<QVariantList>{{*s.id, u"Receipt"_s, u"Total 12.50"_s}}));

    // Renamed again: same id, every column written, a second entry, its own path not freed.
    s.category = u"receipt"_s;
    s = rename(s, u"Receipt 2.png"_s, RenameSource::manual);
    EXPECT_EQ(store->screenshotCount(), 1);
    EXPECT_EQ(store->screenshotById(*s.id)->category, u"receipt"_s);
    EXPECT_EQ(store->screenshotById(*s.id)->path, u"/p/Shot.png"_s);
    EXPECT_EQ(store->renameHistory(*s.id).size(), 2);
    // No text handed over: the indexed text stays, the name follows.
    EXPECT_EQ(store->recognizedTextFor(*s.id), u"Total 12.50"_s);
    EXPECT_EQ(RawDb(library.file()).scalar(u"SELECT name FROM screenshot_fts"_s).toString(), u"Receipt 2"_s);
}

TEST_F(Operations, RecordRenameTakesThePathFromAnOlderRow)
{
    const Screenshot old = rename(screenshot(u"/p/Shot.png"_s), u"Old.png"_s);
    // This record has no id, so it becomes a second row that claims a path the first one still
    // holds.
    const Screenshot fresh = rename(screenshot(u"/p/Shot.png"_s), u"New.png"_s);
    EXPECT_NE(old.id, fresh.id);
    const auto vacated = store->screenshotById(*old.id);
    EXPECT_EQ(vacated->status, ScreenshotStatus::missing);
    // The id in the replaced path keeps such rows apart when one path is taken over repeatedly:
    // row 1 gets missing:1:/p/Shot.png, row 2 would get missing:2:/p/Shot.png.
    EXPECT_EQ(vacated->path, u"missing:%1:/p/Shot.png"_s.arg(*old.id));
    EXPECT_EQ(store->screenshotAtPath(u"/p/Shot.png"_s)->id, fresh.id);
    // Without text, a new entry gets empty text.
    EXPECT_EQ(store->recognizedTextFor(*fresh.id), u""_s);
}

TEST_F(Operations, RecordRenameIsAllOrNothing)
{
    // Each way makes one of the last statements fail; the earlier ones must be undone.
    struct Failure {
        const char *name;
        QString arm;
        QString disarm;
        bool byTrigger;
    };
    // RAISE(ABORT) undoes just the statement that fired the trigger, so undoing the earlier ones
    // is left to the store's transaction. Moving the full-text table aside makes the statement on
    // it fail with SQLite's own message instead.
    const Failure failures[] = {
        {"rename log refused", u"CREATE TRIGGER refuse AFTER INSERT ON rename_log BEGIN "
                               "SELECT RAISE(ABORT, 'refused'); END"_s,
         u"DROP TRIGGER refuse"_s, true},
        {"full-text update refused", u"ALTER TABLE screenshot_fts RENAME TO screenshot_fts_aside"_s,
         u"ALTER TABLE screenshot_fts_aside RENAME TO screenshot_fts"_s, false},
    };
    const Screenshot holder = rename(screenshot(u"/p/Taken.png"_s), u"Holder.png"_s, RenameSource::automatic,
                                     std::nullopt, u"holder text"_s);
    Screenshot existing = rename(screenshot(u"/p/Mine.png"_s), u"Mine.png"_s, RenameSource::automatic,
                                 std::nullopt, u"my text"_s);
    for (const Failure &failure : failures) {
        SCOPED_TRACE(failure.name);
        // Has to come before arming, because the snapshot reads screenshot_fts and the second
        // failure renames that table.
        const QList<QVariantList> before = snapshot();
        RawDb(library.file()).exec(failure.arm);

        // An existing record moving onto a path another row holds, and a new record doing the same.
        Screenshot moved = existing;
        // Keeps the existing id, so this attempt goes through the update, while the newcomer goes
        // through the insert.
        moved.path = u"/p/Taken.png"_s;
        Screenshot newcomer = screenshot(u"/p/Taken.png"_s);
        for (const Screenshot &attempt : {moved, newcomer}) {
            try {
                rename(attempt, u"Clash.png"_s, RenameSource::manual, std::nullopt, u"new text"_s);
                // Records the failure without leaving the test, so the disarming below still runs.
                ADD_FAILURE() << "the rename succeeded";
            } catch (const StoreError &error) {
                EXPECT_EQ(error.kind(), StoreError::Kind::database) << error.what();
                if (failure.byTrigger) {
                    EXPECT_TRUE(error.message().contains(u"refused"_s)) << error.what();
                }
            }
        }
        // Disarming must come before the snapshot, which needs the full-text table under its usual
        // name.
        RawDb(library.file()).exec(failure.disarm);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(store->screenshotAtPath(u"/p/Taken.png"_s)->id, holder.id);
        // A takeover marks the former holder missing. Finding it still named shows that this step
        // was undone along with the rest.
        EXPECT_EQ(store->screenshotAtPath(u"/p/Taken.png"_s)->status, ScreenshotStatus::named);
    }
    // The store still works afterwards.
    EXPECT_NO_THROW(rename(existing, u"Fine.png"_s));
}

TEST_F(Operations, RecordRenameOfAVanishedRowRollsBack)
{
    Screenshot s = rename(screenshot(u"/p/Shot.png"_s), u"A.png"_s);
    // The record in s keeps its id, so the next rename aims at a row that is gone. It must fail
    // rather than quietly insert the row anew.
    store->deleteScreenshot(*s.id);
    const QList<QVariantList> before = snapshot();
    try {
        rename(s, u"B.png"_s);
        FAIL();
    } catch (const StoreError &error) {
        EXPECT_EQ(error.kind(), StoreError::Kind::recordNotFound);
    }
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Operations, MarkMissingAndDelete)
{
    // An unknown path is no error, and no row is made for it.
    store->markMissing(u"/nowhere.png"_s);
    EXPECT_EQ(store->screenshotCount(), 0);

    const Screenshot a = rename(screenshot(u"/p/A.png"_s), u"A1.png"_s);
    store->markMissing(u"/p/A.png"_s);
    const auto marked = store->screenshotById(*a.id);
    EXPECT_EQ(marked->status, ScreenshotStatus::missing);
    EXPECT_TRUE(marked->path.startsWith(u"missing:"_s));
    EXPECT_FALSE(store->screenshotAtPath(u"/p/A.png"_s));

    // The job refers to the screenshot but has to outlive it: deletion removes the history and the
    // indexed text, while the job stays queued with its reference cleared.
    const Job job = store->enqueueJob(a.id, u"/p/A.png"_s, JobKind::autoRename);
    store->deleteScreenshot(*a.id);
    store->deleteScreenshot(424242); // unknown: no error
    EXPECT_FALSE(store->screenshotById(*a.id));
    EXPECT_TRUE(store->renameHistory(*a.id).isEmpty());
    EXPECT_EQ(store->recognizedTextFor(*a.id), std::nullopt);
    const auto jobs = store->jobsInStates({JobState::queued});
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].id, job.id);
    EXPECT_EQ(jobs[0].screenshotId, std::nullopt);
}

TEST_F(Operations, BatchesAndRecentNamed)
{
    const QString batch = u"6F9619FF-8B86-D011-B42D-00C04FC964FF"_s;
    Screenshot kept = rename(screenshot(u"/p/1.png"_s), u"One.png"_s, RenameSource::batch, batch);
    Screenshot renamedLater = rename(screenshot(u"/p/2.png"_s), u"Two.png"_s, RenameSource::batch, batch);
    Screenshot reverted = rename(screenshot(u"/p/3.png"_s), u"Three.png"_s, RenameSource::batch, batch);
    Screenshot fallback = screenshot(u"/p/4.png"_s);
    fallback.status = ScreenshotStatus::fallbackNamed;
    fallback = rename(fallback, u"Four.png"_s, RenameSource::batch, batch);
    rename(screenshot(u"/p/5.png"_s), u"Five.png"_s, RenameSource::batch, u"another batch"_s);
    store->insertScreenshot(screenshot(u"/p/6.png"_s)); // named, never logged

    // The latest rename of this row is outside the batch, which takes it out of the batch's list
    // although its earlier entry remains.
    rename(renamedLater, u"Two again.png"_s, RenameSource::manual);
    reverted.status = ScreenshotStatus::reverted;
    // Logged under the batch again, so here it is the reverted status that keeps the row out.
    rename(reverted, u"3.png"_s, RenameSource::batch, batch);

    QList<qint64> ids;
    for (const Screenshot &s : store->screenshotsInBatch(batch))
        ids.append(*s.id);
    EXPECT_EQ(ids, (QList<qint64>{*kept.id, *fallback.id}));
    // The revert above was logged after "another batch", which makes this batch the latest again;
    // the manual rename between them carries no batch id.
    EXPECT_EQ(store->latestBatchId(), batch);

    // Seven named rows: the five latest processedAt come back, latest first; others never.
    auto recentStore = Store::inMemoryStore();
    const QDateTime base = utc("2026-01-01T00:00:00");
    for (int i = 0; i < 9; ++i) {
        Screenshot s = screenshot(u"/r/%1.png"_s.arg(i));
        s.processedAt = base.addSecs(i * 60);
        // Rows 7 and 8 have the latest times but the wrong status. A query that took five rows
        // first and filtered afterwards would return three: 6, 5 and 4.
        s.status = i == 7 ? ScreenshotStatus::failed : i == 8 ? ScreenshotStatus::pending
                                                              : ScreenshotStatus::named;
        recentStore->insertScreenshot(s);
    }
    QStringList paths;
    for (const Screenshot &s : recentStore->recentNamed(5))
        paths.append(s.path);
    EXPECT_EQ(paths, (QStringList{u"/r/6.png"_s, u"/r/5.png"_s, u"/r/4.png"_s, u"/r/3.png"_s, u"/r/2.png"_s}));
}

TEST_F(Operations, JobsQueueAndUpdate)
{
    EXPECT_TRUE(store->jobsInStates({}).isEmpty());
    // One millisecond of slack allows for rounding in the stored time.
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
    QList<Job> jobs;
    for (int i = 0; i < 4; ++i)
        jobs.append(store->enqueueJob(std::nullopt, u"/p/%1.png"_s.arg(i), JobKind::autoRename));
    EXPECT_EQ(jobs[0].state, JobState::queued);
    EXPECT_EQ(jobs[0].attempts, 0);
    EXPECT_GE(jobs[0].createdAt, before);

    jobs[1].state = JobState::running;
    jobs[1].attempts = 1;
    jobs[1].plannedPath = u"/p/Receipt.png"_s;
    jobs[2].state = JobState::done;
    jobs[3].state = JobState::failed;
    jobs[3].error = u"disk full"_s;
    for (const Job &job : jobs)
        store->updateJob(job);

    // The states are given as running, then queued, yet job 0, which is queued, comes first: the
    // result follows the order of queueing, not of the argument.
    const QList<Job> open = store->jobsInStates({JobState::running, JobState::queued});
    ASSERT_EQ(open.size(), 2);
    EXPECT_EQ(open[0].id, jobs[0].id);
    EXPECT_EQ(open[1].plannedPath, u"/p/Receipt.png"_s);
    // The test never sets updatedAt. Equality is allowed because both times can fall in the same
    // millisecond.
    EXPECT_GE(open[1].updatedAt, jobs[1].createdAt);
    EXPECT_EQ(store->jobsInStates({JobState::failed}).first().error, u"disk full"_s);

    try {
        // SQLite checks foreign keys only on connections that switch this on, so the error also
        // shows that the store does.
        store->enqueueJob(999, u"/p/x.png"_s, JobKind::batch);
        FAIL() << "queued a job for a screenshot that does not exist";
    } catch (const StoreError &error) {
        // The full extended code is compared here: 787 is 19, the general constraint error, plus 3
        // * 256.
        EXPECT_EQ(error.code(), 787 /* SQLITE_CONSTRAINT_FOREIGNKEY */) << error.what();
    }
}

TEST_F(Operations, ContentHashFindsTheNewestRowOfAnyStatus)
{
    Screenshot a = screenshot(u"/p/a.png"_s);
    a.contentHash = u"same"_s;
    Screenshot b = screenshot(u"/p/b.png"_s);
    b.contentHash = u"same"_s;
    // A missing row still counts for the hash lookup, and as the later insert it must win over a.
    b.status = ScreenshotStatus::missing;
    store->insertScreenshot(a);
    b = store->insertScreenshot(b);
    EXPECT_EQ(store->screenshotWithContentHash(u"same"_s)->id, b.id);
    EXPECT_FALSE(store->screenshotWithContentHash(u"other"_s));
    EXPECT_FALSE(store->screenshotAtPath(u"/P/A.png"_s)); // case-sensitive
}
