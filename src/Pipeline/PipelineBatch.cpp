// Batch proposals, batch apply and the bulk undos of Pipeline.
#include "Pipeline/Pipeline.h"

#include "Namer/NameCleaner.h"
#include "Namer/NameComposer.h"
#include "Namer/SensitiveScanner.h"
#include "Namer/TextRecognizer.h"
#include "Pipeline/FileOps.h"
#include "Platform/Log.h"
#include "Watcher/FreshAttributes.h"
#include "Watcher/ScreenshotQualifier.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace pipeline {

namespace {

// Restoring reads the library a page at a time, so any number of renamed
// screenshots is restored without holding them all in memory.
constexpr int kRestorePage = 500;

// The text after the last dot of a file name; empty for none, for a name that
// only starts with a dot and for a name that ends in one.
QString pathExtension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot <= 0 || dot == fileName.size() - 1)
        return {};
    return fileName.mid(dot + 1);
}

bool sameInstant(const std::optional<QDateTime> &a, const QDateTime &b)
{
    return a && b.isValid() && std::abs(a->msecsTo(b)) < 2;
}

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

} // namespace

QList<QUrl> Pipeline::scanPile(const QUrl &folder, bool allImages)
{
    struct Entry {
        QUrl url;
        std::optional<QDateTime> createdAt;
    };
    QList<Entry> entries;
    // Without QDir::Hidden the listing skips names starting with a dot.
    const QFileInfoList listed = QDir(folder.toLocalFile()).entryInfoList(QDir::Files, QDir::NoSort);
    for (const QFileInfo &info : listed) {
        if (!info.isFile() || info.isSymLink())
            continue;
        const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
        if (!watcher::ScreenshotQualifier::qualifies(url, allImages))
            continue;
        entries.append({url, watcher::FreshAttributes::creationDate(url)});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (!a.createdAt || !b.createdAt)
            return a.createdAt.has_value() && !b.createdAt.has_value();
        return *a.createdAt > *b.createdAt;
    });
    QList<QUrl> files;
    files.reserve(entries.size());
    for (const Entry &entry : entries)
        files.append(entry.url);
    return files;
}

QFuture<std::optional<BatchProposal>> Pipeline::proposeName(const QUrl &url)
{
    return runGated<std::optional<BatchProposal>>([this, url] { return proposeNow(url); });
}

std::optional<BatchProposal> Pipeline::proposeNow(const QUrl &url)
{
    if (!QFileInfo::exists(url.toLocalFile()))
        return std::nullopt;

    const QDateTime date = watcher::FreshAttributes::creationDate(url).value_or(now());
    const Naming naming = nameFile(url, readFile(url), false, date, EmptyStem::screenshotAndDate);
    const RowNaming fields = RowNaming::of(naming);

    BatchProposal proposal;
    proposal.url = url;
    proposal.originalName = url.fileName();
    proposal.stem = naming.stem;
    proposal.category = fields.category;
    proposal.tags = fields.tags;
    proposal.app = fields.app;
    proposal.sensitiveKinds = fields.sensitiveKinds;
    proposal.namerKind = fields.namerKind;
    proposal.usedFallback = fields.usedFallback;
    proposal.alreadyNamed = carriesOriginalName(m_store.get(), url);
    proposal.recognizedText = naming.text.fullText;
    return proposal;
}

QFuture<store::Screenshot> Pipeline::applyProposal(const BatchProposal &proposal, const QString &name,
                                                   const QString &batchId, std::optional<qint64> folderId)
{
    return runGated<store::Screenshot>(
        [this, proposal, name, batchId, folderId] { return applyNow(proposal, name, batchId, folderId); });
}

store::Screenshot Pipeline::applyNow(const BatchProposal &proposal, const QString &name,
                                     const QString &batchId, std::optional<qint64> folderId)
{
    const QUrl file = proposal.url;
    const QString path = file.toLocalFile();
    if (!QFileInfo::exists(path))
        throw PipelineError::fileMissing(path);

    const QString extension = pathExtension(file.fileName());
    QString typed = name;
    const QString typedExtension = pathExtension(typed);
    if (!typedExtension.isEmpty() && typedExtension.compare(extension, Qt::CaseInsensitive) == 0)
        typed.chop(typedExtension.size() + 1);
    const QString stem = namer::NameCleaner::clean(typed, namer::NameCleaner::defaultMaxLength);
    if (stem.isEmpty())
        throw PipelineError::emptyName();

    // The row: this file's own when the library knows it, else a new pending one.
    const std::optional<QDateTime> createdAt = watcher::FreshAttributes::creationDate(file);
    const QString hash = FileOps::contentHash(file);
    std::optional<store::Screenshot> known = m_store->screenshotAtPath(path);
    const bool existed = known && sameInstant(createdAt, known->createdAt);
    store::Screenshot row;
    if (existed) {
        row = *known;
        // The row must describe the file as this batch renames it: undo and
        // recovery compare the file against this hash.
        if (row.contentHash != hash) {
            row.contentHash = hash;
            m_store->updateScreenshot(row);
        }
    } else {
        if (known)
            m_store->markMissing(path);
        store::Screenshot fresh;
        fresh.folderId = folderId;
        fresh.path = path;
        fresh.originalName = FileOps::readOriginalName(file).value_or(file.fileName());
        fresh.currentName = file.fileName();
        fresh.createdAt = createdAt.value_or(now());
        const std::optional<QSize> size = pixelSize(QUrl::fromLocalFile(path));
        fresh.width = size ? std::optional<int>(size->width()) : std::nullopt;
        fresh.height = size ? std::optional<int>(size->height()) : std::nullopt;
        fresh.status = store::ScreenshotStatus::pending;
        fresh.contentHash = hash;
        row = m_store->insertScreenshot(fresh);
    }

    // What the preview showed, not a fresh reading: the file may have changed since.
    const RowNaming naming = RowNaming::of(proposal);
    std::optional<QString> indexText;
    if (!existed || !proposal.recognizedText.isEmpty())
        indexText = indexedText(proposal.recognizedText, naming.sensitiveKinds, settings());

    // A job records the planned path before the move, so a run that ends
    // between the move and the recording is finished by the next start's
    // recovery. It is made only now, right before the move: recovery retries a
    // file still at its old path by dropping its row, which must not happen to
    // a row the library kept before this batch.
    std::optional<store::Job> job;
    QUrl target;
    try {
        target = moveToFreeName(file, row.originalName, stem, extension,
                                QUrl::fromLocalFile(QFileInfo(path).path()), [&](const QUrl &planned) {
                                    job = m_store->enqueueJob(row.id, path, store::JobKind::batch);
                                    job->state = store::JobState::running;
                                    job->attempts += 1;
                                    m_store->updateJob(*job);
                                    job->plannedPath = planned.toLocalFile();
                                    m_store->updateJob(*job);
                                });
    } catch (const std::exception &error) {
        if (job) {
            job->state = store::JobState::failed;
            job->error = errorText(error);
            try {
                m_store->updateJob(*job);
            } catch (...) {
                // The job stays running; recovery then finds the file at its old path.
            }
        }
        throw;
    }

    const QString previousName = row.currentName;
    naming.fill(row);
    row.path = target.toLocalFile();
    row.currentName = target.fileName();
    row.processedAt = now();

    // From here on a failure leaves the job running for recovery.
    faultPoint("recordRename");
    row = m_store->recordRename(row, previousName, row.currentName, now(), store::RenameSource::batch,
                                batchId, indexText);

    tagWithCategory(naming.category, target, settings());
    // The rename stands and is recorded: a job that cannot be marked done is
    // left running for the next start's recovery, and the apply succeeds.
    try {
        faultPoint("finishJob");
        job->state = store::JobState::done;
        m_store->updateJob(*job);
    } catch (const std::exception &error) {
        qCWarning(platform::log::pipeline(), "batch job %lld not finished, left for recovery: %s",
                  static_cast<long long>(job->id.value_or(0)), qUtf8Printable(errorText(error)));
    }

    publish(PipelineEvent::updated(row));
    return row;
}

void Pipeline::revertScreenshots(const QList<store::Screenshot> &screenshots, RevertCounts &counts)
{
    for (const store::Screenshot &screenshot : screenshots) {
        if (screenshot.status != store::ScreenshotStatus::named &&
            screenshot.status != store::ScreenshotStatus::fallbackNamed)
            continue;
        if (!screenshot.id) {
            ++counts.failed;
            continue;
        }
        try {
            const store::Screenshot reverted = performUndo(loadVerified(*screenshot.id));
            ++counts.undone;
            counts.undoneIds.append(*screenshot.id);
            publish(PipelineEvent::undone(reverted));
        } catch (...) {
            ++counts.failed;
        }
    }
}

QFuture<RevertCounts> Pipeline::undoBatch(const QString &batchId)
{
    return runGated<RevertCounts>([this, batchId] {
        QList<store::Screenshot> screenshots;
        try {
            screenshots = m_store->screenshotsInBatch(batchId);
        } catch (...) {
            // An unreadable batch counts as an empty one.
        }
        RevertCounts counts;
        revertScreenshots(screenshots, counts);
        return counts;
    });
}

QFuture<RevertCounts> Pipeline::restoreAllOriginalNames()
{
    return runGated<RevertCounts>([this] {
        RevertCounts counts;
        std::optional<store::Screenshot> last;
        for (;;) {
            QList<store::Screenshot> page;
            try {
                page = m_store->renamedScreenshotsPage(last, kRestorePage);
            } catch (...) {
                break;
            }
            if (page.isEmpty())
                break;
            revertScreenshots(page, counts);
            last = page.back();
        }
        return counts;
    });
}

} // namespace pipeline
