/*
 * Makes a rename fail at one of two points where it is being recorded, then starts a second
 * pipeline over the same store and checks what recovery leaves there. The path is open, drop, a
 * failing handle, restart and recoverInterruptedJobs; the verdict comes from the job, its
 * screenshot row and its rename history. The store outlives the pipeline and carries the state
 * across.
 */
#include "RoadFixture.h"

using namespace pipeline;
using namespace roadtest;
using store::ScreenshotStatus;

namespace {

class RoadRecoveryTest : public RoadTest {
protected:
    // The pipeline of the next start, over the same library.
    void restart()
    {
        // The failure point of the last run goes first, or recovery could stop at it too.
        failAt({});
        // Destroyed before its successor is built, so that two pipelines never share the store.
        m_pipeline.reset();
        m_pipeline = std::make_unique<Pipeline>(
            m_store, settings,
            [controls = m_controls] {
                std::lock_guard lock(controls->mutex);
                return controls->namer;
            },
            [](const QUrl &) {}, options());
    }
};

// A rename that could not be recorded is recorded by the next start, keeping
// what the run had recorded, and the file is then known under its new name.
TEST_F(RoadRecoveryTest, TheNextStartRecordsARenameTheRunCouldNotRecord)
{
    // A failure at recordRename leaves no automatic entry, so the history is reconcile alone; one
    // at finishJob comes after that entry, and recovery adds reconcile behind it.
    const struct {
        std::string point;
        ScreenshotStatus status;
        QList<store::RenameSource> history;
    } cases[] = {
        {"recordRename", ScreenshotStatus::named, {store::RenameSource::reconcile}},
        {"finishJob",
         ScreenshotStatus::fallbackNamed,
         {store::RenameSource::automatic, store::RenameSource::reconcile}},
    };
    const QString shot = QStringLiteral("Screenshot 2026-03-14 at 09.41.12.png");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.point);
        open(QString::fromStdString(c.point));
        const QString path = drop(shot, plainImage());
        failAt(c.point);
        const PipelineEvent failed = handle(path);
        ASSERT_EQ(failed.kind, PipelineEvent::Kind::failed);
        ASSERT_TRUE(failed.message.startsWith(QStringLiteral("Renamed, but not recorded yet: ")));

        restart();
        // result() blocks until recovery has ended, so the store can be read right after.
        EXPECT_TRUE(m_pipeline->recoverInterruptedJobs().result().isEmpty());

        const QList<store::Job> jobs = allJobs();
        ASSERT_EQ(jobs.size(), 1);
        EXPECT_EQ(jobs[0].state, store::JobState::done);
        const std::optional<store::Screenshot> row = m_store->screenshotById(*jobs[0].screenshotId);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->path, *jobs[0].plannedPath);
        EXPECT_EQ(row->status, c.status);
        QList<store::RenameSource> sources;
        for (const store::RenameLogEntry &entry : m_store->renameHistory(*row->id))
            sources.append(entry.source);
        EXPECT_EQ(sources, c.history);
        EXPECT_EQ(m_store->renameHistory(*row->id).last().toName, row->currentName);
        EXPECT_EQ(handle(row->path), PipelineEvent::skipped(row->path, SkipReason::alreadyKnown));
    }
}

} // namespace
