#include "Pipeline/Pipeline.h"

#include "Pipeline/FileOps.h"
#include "Platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace pipeline {

namespace {

std::optional<store::Screenshot> rowOf(const store::Store &store, const store::Job &job)
{
    if (!job.screenshotId)
        return std::nullopt;
    try {
        return store.screenshotById(*job.screenshotId);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// A move across file systems killed after its copy was linked into place
// leaves the file twice: a complete copy at the planned path (same size and
// content as the source, another inode) finishes the move by removing the
// source, so recovery does not file it a second time.
void finishInterruptedCopy(const store::Job &job)
{
    if (!job.plannedPath || *job.plannedPath == job.path)
        return;
    const std::optional<platform::files::FileStatus> source = platform::files::status(job.path);
    const std::optional<platform::files::FileStatus> copy = platform::files::status(*job.plannedPath);
    if (!source || !copy || !source->isRegularFile || !copy->isRegularFile || source->size != copy->size ||
        QFileInfo(job.path).canonicalFilePath() == QFileInfo(*job.plannedPath).canonicalFilePath())
        return;
    struct stat a {
    }, b{};
    if (::stat(QFile::encodeName(job.path).constData(), &a) != 0 ||
        ::stat(QFile::encodeName(*job.plannedPath).constData(), &b) != 0 ||
        (a.st_dev == b.st_dev && a.st_ino == b.st_ino))
        return;
    try {
        if (FileOps::contentHash(QUrl::fromLocalFile(job.path)) !=
            FileOps::contentHash(QUrl::fromLocalFile(*job.plannedPath)))
            return;
    } catch (const std::exception &) {
        return;
    }
    QFile::remove(job.path);
}

// The hidden copies a killed move across file systems left in the folder it
// was moving into.
void removeInterruptedCopies(const store::Job &job)
{
    if (!job.plannedPath)
        return;
    const QDir folder = QFileInfo(*job.plannedPath).absoluteDir();
    for (const QString &name :
         folder.entryList({QStringLiteral(".plimvale-move-*")}, QDir::Files | QDir::Hidden))
        QFile::remove(folder.filePath(name));
}

// Whether the job left its file renamed at the planned path, with the row's content.
bool renamedAtPlannedPath(const store::Job &job, const store::Screenshot &row)
{
    if (!job.plannedPath || *job.plannedPath == job.path || !QFileInfo::exists(*job.plannedPath) ||
        QFileInfo::exists(job.path))
        return false;
    try {
        return FileOps::contentHash(QUrl::fromLocalFile(*job.plannedPath)) == row.contentHash;
    } catch (const std::exception &) {
        return false;
    }
}

// Only a row the program never renamed may be dropped: once a rename is logged
// or the row moved on, its history is the user's record.
bool neverRenamed(const store::Store &store, const store::Screenshot &row)
{
    if (row.status != store::ScreenshotStatus::pending || !row.id)
        return false;
    try {
        return store.renameHistory(*row.id).isEmpty();
    } catch (const std::exception &) {
        return false;
    }
}

// A row whose rename is in the log and whose file is where the row says.
bool renamedAndIntact(const store::Store &store, const store::Screenshot &row)
{
    if (!row.id || !QFileInfo::exists(row.path))
        return false;
    try {
        return !store.renameHistory(*row.id).isEmpty();
    } catch (const std::exception &) {
        return false;
    }
}

void fail(store::Job &job, const QString &error)
{
    job.state = store::JobState::failed;
    job.error = error;
}

// The row keeps what it records; the job is done when it ended at the planned path.
void keepRecord(store::Job &job, const store::Screenshot &row)
{
    if (job.plannedPath && row.path == *job.plannedPath)
        // Renamed onto its own name and recorded; only the job's end was lost.
        job.state = store::JobState::done;
    else
        fail(job, u"Interrupted; the screenshot's record was kept"_s);
}

} // namespace

QFuture<QList<QUrl>> Pipeline::recoverInterruptedJobs()
{
    return runGated<QList<QUrl>>([this] {
        QList<QUrl> retry;
        QList<store::Job> jobs;
        try {
            jobs = m_store->jobsInStates({store::JobState::running, store::JobState::queued});
        } catch (const std::exception &) {
            return retry;
        }
        for (store::Job job : std::as_const(jobs)) {
            removeInterruptedCopies(job);
            finishInterruptedCopy(job);
            const std::optional<store::Screenshot> row = rowOf(*m_store, job);
            if (!row) {
                fail(job, u"No screenshot row"_s);
            } else if (renamedAtPlannedPath(job, *row)) {
                store::Screenshot renamed = *row;
                renamed.path = *job.plannedPath;
                renamed.currentName = QFileInfo(*job.plannedPath).fileName();
                if (renamed.status != store::ScreenshotStatus::fallbackNamed)
                    renamed.status = store::ScreenshotStatus::named;
                renamed.processedAt = now();
                try {
                    m_store->recordRename(renamed, row->currentName, renamed.currentName, now(),
                                          store::RenameSource::reconcile, std::nullopt, std::nullopt);
                } catch (const std::exception &) {
                    // Not recorded: the job stays as it is for the next start.
                    continue;
                }
                job.state = store::JobState::done;
            } else if (QFileInfo::exists(job.path)) {
                if (neverRenamed(*m_store, *row)) {
                    try {
                        m_store->deleteScreenshot(*row->id);
                        // The job's reference went with the row; writing it back would be refused.
                        job.screenshotId = std::nullopt;
                    } catch (const std::exception &) {
                    }
                    fail(job, u"Interrupted before rename; retried"_s);
                    retry.append(QUrl::fromLocalFile(job.path));
                } else {
                    keepRecord(job, *row);
                }
            } else if (renamedAndIntact(*m_store, *row)) {
                // Renamed and recorded, then renamed again (by hand) before the job's end was written.
                keepRecord(job, *row);
            } else {
                store::Screenshot missing = *row;
                missing.status = store::ScreenshotStatus::failed;
                try {
                    m_store->updateScreenshot(missing);
                } catch (const std::exception &) {
                }
                fail(job, u"File missing after interruption"_s);
            }
            try {
                m_store->updateJob(job);
            } catch (const std::exception &) {
            }
        }
        // A run that ended between a row and its job (before they were
        // written together) left a pending row nothing would finish.
        QList<store::Screenshot> orphans;
        try {
            orphans = m_store->pendingScreenshotsWithoutJob();
        } catch (const std::exception &) {
        }
        for (const store::Screenshot &row : std::as_const(orphans)) {
            if (!QFileInfo::exists(row.path) || !neverRenamed(*m_store, row))
                continue;
            try {
                m_store->deleteScreenshot(*row.id);
            } catch (const std::exception &) {
                continue;
            }
            retry.append(QUrl::fromLocalFile(row.path));
        }
        return retry;
    });
}

} // namespace pipeline
