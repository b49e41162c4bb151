#include "Pipeline/Pipeline.h"

#include "Namer/NameComposer.h"
#include "Namer/SensitiveScanner.h"
#include "Namer/TextRecognizer.h"
#include "Pipeline/FileOps.h"
#include "Platform/RegularFile.h"
#include "Watcher/FileSettler.h"
#include "Watcher/FreshAttributes.h"
#include "Watcher/ScreenshotQualifier.h"

#include <QFileInfo>
#include <QImageReader>

#include <sqlite3.h>

#include <thread>
#include <tuple>

namespace pipeline {

namespace {

// Two creation dates this close (in milliseconds) are the same file's.
constexpr qint64 kSameCreationMs = 2;

bool sameCreationDate(const QDateTime &a, const QDateTime &b)
{
    return qAbs(a.msecsTo(b)) < kSameCreationMs;
}

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

// The library refused a write for want of its lock (another program held it
// past the busy timeout), of room or of permission: nothing is wrong with
// the file, which is worth handling again once the library takes writes.
bool libraryUnwritable(const std::exception &error)
{
    const auto *storeError = dynamic_cast<const store::StoreError *>(&error);
    if (!storeError || storeError->kind() != store::StoreError::Kind::database)
        return false;
    switch (storeError->code() & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_READONLY:
        return true;
    default:
        return false;
    }
}

PipelineEvent failedEvent(const QString &path, const QString &text, const std::exception &error)
{
    PipelineEvent event = PipelineEvent::failed(path, text);
    event.libraryUnwritable = libraryUnwritable(error);
    return event;
}

} // namespace

Pipeline::Settling Pipeline::settle(const QUrl &url, const std::function<void()> &slow)
{
    const auto start = StageClock::Clock::now();
    const PipelineSettings current = settings();
    // Quitting ends a wait for a file that never settles within a poll.
    watcher::SettleTiming timing = m_options.settleTiming;
    timing.now = [this, clock = timing.now] {
        return m_quitting ? clock() + std::chrono::hours(24) : clock();
    };
    // Still unsettled after a poll interval of real time: the files after it go ahead.
    timing.sleepUntil = [this, &slow, start, told = false,
                         sleep = timing.sleepUntil](watcher::SettleClock::time_point until) mutable {
        if (!told && slow && StageClock::Clock::now() - start >= m_options.settlePollInterval) {
            told = true;
            slow();
        }
        if (sleep)
            sleep(until);
        else
            std::this_thread::sleep_until(until);
    };
    // A link, a FIFO or a device is not waited on: the road skips it as gone.
    const bool settled =
        platform::RegularFile::open(url.toLocalFile()) &&
        watcher::FileSettler::waitUntilSettled(url, current.settleFor, m_options.settlePollInterval,
                                               current.settleTimeout, timing);
    return {settled, StageClock::Clock::now() - start};
}

PipelineEvent Pipeline::process(const QUrl &url, const std::optional<store::WatchedFolder> &folder,
                                const std::optional<QUrl> &destination, const Settling &settling,
                                const NamingStarts &namingStarts, StageClock &clock)
{
    const QString path = url.toLocalFile();
    const auto skipped = [&path](SkipReason reason) { return PipelineEvent::skipped(path, reason); };
    const auto failed = [&path](const std::exception &error) {
        return failedEvent(path, errorText(error), error);
    };

    // Not followed, not waited on: a link, a FIFO or a device in the file's
    // place is as good as gone.
    if (!platform::RegularFile::open(path))
        return skipped(SkipReason::gone);

    try {
        if (const std::optional<store::Screenshot> known = m_store->screenshotAtPath(path)) {
            const std::optional<QDateTime> created = watcher::FreshAttributes::creationDate(url);
            if (created && sameCreationDate(*created, known->createdAt))
                return skipped(SkipReason::alreadyKnown);
            // Another file has taken the recorded one's place.
            m_store->markMissing(path);
        }
    } catch (const std::exception &error) {
        return failed(error);
    }

    if (!watcher::ScreenshotQualifier::qualifies(url, folder && folder->allImages))
        return skipped(SkipReason::notScreenshot);

    {
        const std::optional<QDateTime> created = watcher::FreshAttributes::creationDate(url);
        const bool young =
            created && settings().maxAge >= static_cast<double>(created->msecsTo(now())) / 1000.0;
        if (!young) {
            bool adopted = false;
            try {
                adopted = adoptMovedFile(url);
            } catch (const std::exception &) {
                // Not provably the same screenshot: treat it as any old file.
            }
            return skipped(adopted ? SkipReason::movedOutside : SkipReason::tooOld);
        }
    }
    clock.mark(QStringLiteral("checks"));

    // Settled (or not) before this file took its turn.
    clock.add(QStringLiteral("settle"), settling.took);
    if (!settling.settled)
        return skipped(SkipReason::neverSettled);

    // From here on every read and the attribute go through this one
    // descriptor, never more than the size it had once settled.
    const std::optional<platform::RegularFile> file = platform::RegularFile::open(path);
    if (!file)
        return skipped(SkipReason::gone);
    const QUrl content = QUrl::fromLocalFile(file->throughPath());

    store::Screenshot row;
    store::Job job;
    try {
        faultPoint("hash");
        const QString hash = FileOps::contentHash(file->readAll());
        if (adoptMovedFile(url, hash))
            return skipped(SkipReason::movedOutside);

        row.contentHash = hash;
        if (const std::optional<QSize> size = pixelSize(content)) {
            row.width = size->width();
            row.height = size->height();
        }
        row.folderId = folder ? folder->id : std::nullopt;
        row.path = path;
        row.originalName = url.fileName();
        row.currentName = row.originalName;
        row.createdAt = watcher::FreshAttributes::creationDate(url).value_or(now());
        row.status = store::ScreenshotStatus::pending;
        faultPoint("insertRow");
        std::tie(row, job) = m_store->insertScreenshotWithJob(row, store::JobKind::autoRename);
        faultPoint("startJob");
        job.state = store::JobState::running;
        job.attempts += 1;
        m_store->updateJob(job);
    } catch (const std::exception &error) {
        // What was written stays: a pending row with its job is settled by
        // the next start's recovery.
        return failed(error);
    }
    clock.mark(QStringLiteral("hash+row"));
    if (namingStarts)
        namingStarts();

    namer::RecognizedTextResult recognized;
    try {
        recognized = namer::TextRecognizer::recognize(content);
    } catch (const std::exception &) {
        // An unreadable image is named without text.
    }
    clock.mark(QStringLiteral("ocr"));

    const QString fullText = recognized.fullText();
    const QList<namer::SensitiveFinding> findings = namer::SensitiveScanner::scan(fullText);
    const NamingResult naming = nameWithFallback({content, recognized, false});
    const namer::NamingOutput &output = naming.output;
    clock.mark(QStringLiteral("name:") + namer::toString(output.kind));

    const PipelineSettings composing = settings();
    const QString stem = composeStem(output, findings, composing, row.createdAt);
    const QFileInfo arrived(path);
    const QString sourceFolder = arrived.absolutePath();

    // The file kept its name and place; the failed row makes a later event
    // for it a known file, so it is not retried on its own. A library that
    // could not be written keeps the pending row and its running job
    // instead: recovery then hands the file back for a retry.
    const auto failRoad = [this, &path](store::Screenshot &row, store::Job &job,
                                        const std::exception &error) {
        const QString text = errorText(error);
        if (libraryUnwritable(error))
            return failedEvent(path, text, error);
        row.status = store::ScreenshotStatus::failed;
        try {
            m_store->updateScreenshot(row);
        } catch (const std::exception &) {
        }
        job.state = store::JobState::failed;
        job.error = text;
        try {
            m_store->updateJob(job);
        } catch (const std::exception &) {
        }
        return PipelineEvent::failed(path, text);
    };
    QUrl target;
    try {
        QUrl targetFolder = QUrl::fromLocalFile(sourceFolder);
        if (destination) {
            faultPoint("monthFolder");
            targetFolder = FileOps::monthFolder(*destination, row.createdAt);
        }
        target = moveToFreeName(
            url, row.originalName, stem, arrived.suffix(), targetFolder,
            [this, &job](const QUrl &planned) {
                faultPoint("savePlannedPath");
                store::Job withPlan = job;
                withPlan.plannedPath = planned.toLocalFile();
                m_store->updateJob(withPlan);
                job = withPlan;
            },
            &*file);
    } catch (const FileOpsError &error) {
        if (error.kind() != FileOpsError::Kind::notTheFile)
            return failRoad(row, job, error);
        // Whatever holds the name now is not the screenshot that arrived.
        try {
            m_store->deleteScreenshot(*row.id);
        } catch (const std::exception &) {
        }
        job.screenshotId = std::nullopt;
        job.state = store::JobState::failed;
        job.error = errorText(error);
        try {
            m_store->updateJob(job);
        } catch (const std::exception &) {
        }
        return skipped(SkipReason::gone);
    } catch (const std::exception &error) {
        return failRoad(row, job, error);
    }
    clock.mark(QStringLiteral("move"));

    const QDateTime renamedAt = now();
    store::Screenshot renamed = row;
    renamed.path = target.toLocalFile();
    renamed.currentName = target.fileName();
    renamed.status =
        naming.usedFallback ? store::ScreenshotStatus::fallbackNamed : store::ScreenshotStatus::named;
    renamed.processedAt = renamedAt;
    renamed.category = output.category;
    renamed.app = output.app;
    renamed.tags = output.tags.join(QLatin1Char(' '));
    renamed.sensitiveKinds = namer::sensitiveKindsText(findings);
    renamed.namerKind = namer::toString(output.kind);
    if (destination)
        renamed.originalDirectory = sourceFolder;

    try {
        const PipelineSettings recording = settings();
        const QString indexText = recording.excludeFlaggedText && !findings.isEmpty() ? QString() : fullText;
        faultPoint("recordRename");
        renamed = m_store->recordRename(renamed, row.originalName, renamed.currentName, renamedAt,
                                        store::RenameSource::automatic, std::nullopt, indexText);
        if (recording.writeFinderTags)
            if (const std::optional<QString> tag = FileOps::finderTagName(output.category))
                FileOps::addTags(*tag, target);
        faultPoint("finishJob");
        job.state = store::JobState::done;
        m_store->updateJob(job);
    } catch (const std::exception &error) {
        // The file has its new name; the running job lets the next start's
        // recovery reconcile the library with it.
        return failedEvent(path, QStringLiteral("Renamed, but not recorded yet: ") + errorText(error), error);
    }
    clock.mark(QStringLiteral("db"));
    return PipelineEvent::renamed(renamed);
}

bool Pipeline::adoptMovedFile(const QUrl &url)
{
    return adoptMovedFile(url, FileOps::contentHash(url));
}

bool Pipeline::adoptMovedFile(const QUrl &url, const QString &hash)
{
    std::optional<store::Screenshot> row = m_store->screenshotWithContentHash(hash);
    if (!row || QFileInfo::exists(row->path))
        return false;
    const std::optional<QDateTime> created = watcher::FreshAttributes::creationDate(url);
    if (!created || !sameCreationDate(*created, row->createdAt))
        return false;
    row->path = url.toLocalFile();
    row->currentName = url.fileName();
    m_store->updateScreenshot(*row);
    return true;
}

} // namespace pipeline
