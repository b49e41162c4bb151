#include "Pipeline/Pipeline.h"

#include "Namer/NameComposer.h"
#include "Namer/SensitiveScanner.h"
#include "Namer/TextRecognizer.h"
#include "Pipeline/FileOps.h"
#include "Platform/FileSystemError.h"
#include "Platform/Files.h"
#include "Platform/Log.h"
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
// Why, in words without a path; empty for any other failure.
QString libraryRefusal(const std::exception &error)
{
    const auto *storeError = dynamic_cast<const store::StoreError *>(&error);
    if (!storeError || storeError->kind() != store::StoreError::Kind::database)
        return QString();
    switch (storeError->code() & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("the library is locked by another program");
    case SQLITE_FULL:
        return QStringLiteral("the disk is full");
    case SQLITE_READONLY:
        return QStringLiteral("the library is read-only");
    default:
        return QString();
    }
}

bool libraryUnwritable(const std::exception &error)
{
    return !libraryRefusal(error).isEmpty();
}

PipelineEvent failedEvent(const QString &path, const QString &text, const std::exception &error)
{
    PipelineEvent event = PipelineEvent::failed(path, text);
    event.unwritableReason = libraryRefusal(error);
    event.libraryUnwritable = !event.unwritableReason.isEmpty();
    return event;
}

} // namespace

Pipeline::Settling Pipeline::settle(const QUrl &url, const std::function<void()> &slow)
{
    const auto start = StageClock::Clock::now();
    // Recognition's helper engines are stopped after a quiet spell and take
    // about a third of a second each to start: a screenshot on its way has
    // them started while it settles, so it is read at full speed.
    if (watcher::ScreenshotQualifier::qualifies(url, false))
        namer::prepareRecognizer();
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

// One new file's road once it has taken its turn, in named steps. A step
// that ends the road answers its event; every step's failure is an event.
class Pipeline::Road {
public:
    Road(Pipeline &pipeline, const QUrl &url, const std::optional<store::WatchedFolder> &folder,
         const std::optional<QUrl> &destination, StageClock &clock)
        : m_pipeline(pipeline), m_url(url), m_path(url.toLocalFile()), m_folder(folder),
          m_destination(destination), m_clock(clock)
    {
    }

    PipelineEvent skipped(SkipReason reason) const { return PipelineEvent::skipped(m_path, reason); }
    std::optional<PipelineEvent> skipKnownPath();
    std::optional<PipelineEvent> skipNonScreenshot();
    std::optional<PipelineEvent> skipOld();
    std::optional<PipelineEvent> takeUp();
    std::optional<PipelineEvent> recordPending();
    void readAndName();
    std::optional<PipelineEvent> readAgainWhileWritten(bool moved);
    std::optional<PipelineEvent> moveToNewName(bool &moved);
    PipelineEvent recordRenamed();

private:
    PipelineEvent failed(const std::exception &error) const
    {
        return failedEvent(m_path, errorText(error), error);
    }
    PipelineEvent failRoad(const std::exception &error);
    PipelineEvent dropRow(SkipReason reason, const QString &why);
    void readText();
    store::Screenshot renamedRow(const QDateTime &renamedAt) const;

    Pipeline &m_pipeline;
    const QUrl m_url;
    const QString m_path;
    const std::optional<store::WatchedFolder> &m_folder;
    const std::optional<QUrl> &m_destination;
    StageClock &m_clock;

    // From takeUp on, every read and the attribute go through this one
    // descriptor, never more than the size it had once settled.
    std::optional<platform::RegularFile> m_file;
    QUrl m_content;
    store::Screenshot m_row;
    store::Job m_job;
    namer::RecognizedTextResult m_recognized;
    QString m_fullText;
    QList<namer::SensitiveFinding> m_findings;
    NamingResult m_naming;
    QString m_stem;
    QUrl m_target;
};

std::optional<PipelineEvent> Pipeline::Road::skipKnownPath()
{
    // Not followed, not waited on: a link, a FIFO or a device in the file's
    // place is as good as gone.
    if (!platform::RegularFile::open(m_path))
        return skipped(SkipReason::gone);
    try {
        if (const std::optional<store::Screenshot> known = m_pipeline.m_store->screenshotAtPath(m_path)) {
            const std::optional<QDateTime> created = watcher::FreshAttributes::creationDate(m_url);
            if (created && sameCreationDate(*created, known->createdAt))
                return skipped(SkipReason::alreadyKnown);
            // Another file has taken the recorded one's place.
            m_pipeline.m_store->markMissing(m_path);
        }
    } catch (const std::exception &error) {
        return failed(error);
    }
    return std::nullopt;
}

std::optional<PipelineEvent> Pipeline::Road::skipNonScreenshot()
{
    const bool qualified = watcher::ScreenshotQualifier::qualifies(m_url, m_folder && m_folder->allImages);
    m_pipeline.noteScreenshotTest(m_url, m_folder, qualified);
    if (!qualified)
        return skipped(SkipReason::notScreenshot);
    return std::nullopt;
}

std::optional<PipelineEvent> Pipeline::Road::skipOld()
{
    const std::optional<QDateTime> created = watcher::FreshAttributes::creationDate(m_url);
    const bool young = created && m_pipeline.settings().maxAge >=
                                      static_cast<double>(created->msecsTo(m_pipeline.now())) / 1000.0;
    if (young)
        return std::nullopt;
    bool adopted = false;
    try {
        adopted = m_pipeline.adoptMovedFile(m_url);
    } catch (const std::exception &) {
        // Not provably the same screenshot: treat it as any old file.
    }
    return skipped(adopted ? SkipReason::movedOutside : SkipReason::tooOld);
}

std::optional<PipelineEvent> Pipeline::Road::takeUp()
{
    m_file = platform::RegularFile::open(m_path);
    if (!m_file)
        return skipped(SkipReason::gone);
    m_content = QUrl::fromLocalFile(m_file->throughPath());
    return std::nullopt;
}

std::optional<PipelineEvent> Pipeline::Road::recordPending()
{
    try {
        m_pipeline.faultPoint("hash");
        const QString hash = FileOps::contentHash(m_file->readAll());
        if (m_pipeline.adoptMovedFile(m_url, hash))
            return skipped(SkipReason::movedOutside);

        store::Screenshot row;
        row.contentHash = hash;
        if (const std::optional<QSize> size = pixelSize(m_content)) {
            row.width = size->width();
            row.height = size->height();
        }
        row.folderId = m_folder ? m_folder->id : std::nullopt;
        row.path = m_path;
        row.originalName = m_url.fileName();
        row.currentName = row.originalName;
        row.createdAt = watcher::FreshAttributes::creationDate(m_url).value_or(m_pipeline.now());
        row.status = store::ScreenshotStatus::pending;
        m_pipeline.faultPoint("insertRow");
        std::tie(m_row, m_job) = m_pipeline.m_store->insertScreenshotWithJob(row, store::JobKind::autoRename);
        m_pipeline.faultPoint("startJob");
        m_job.state = store::JobState::running;
        m_job.attempts += 1;
        m_pipeline.m_store->updateJob(m_job);
    } catch (const std::exception &error) {
        // What was written stays: a pending row with its job is settled by
        // the next start's recovery.
        return failed(error);
    }
    return std::nullopt;
}

void Pipeline::Road::readText()
{
    try {
        m_recognized = namer::TextRecognizer::recognize(m_content);
    } catch (const std::exception &) {
        // An unreadable image is named without text.
        m_recognized = {};
        qCWarning(platform::log::pipeline(), "a new file could not be read as an image; it is named without text");
    }
    m_clock.mark(QStringLiteral("ocr"));
    m_fullText = m_recognized.fullText();
    m_findings = namer::SensitiveScanner::scan(m_fullText);
}

void Pipeline::Road::readAndName()
{
    readText();
    m_naming = m_pipeline.nameWithFallback({m_content, m_recognized, false});
    m_clock.mark(QStringLiteral("name:") + namer::toString(m_naming.output.kind));
    m_stem = composeStem(m_naming.output, m_findings, m_pipeline.settings(), m_row.createdAt);
}

// The file kept its name and place; the failed row makes a later event for
// it a known file, so it is not retried on its own. A library that could not
// be written keeps the pending row and its running job instead: recovery
// then hands the file back for a retry.
PipelineEvent Pipeline::Road::failRoad(const std::exception &error)
{
    const QString text = errorText(error);
    if (libraryUnwritable(error))
        return failedEvent(m_path, text, error);
    m_row.status = store::ScreenshotStatus::failed;
    try {
        m_pipeline.m_store->updateScreenshot(m_row);
    } catch (const std::exception &) {
    }
    m_job.state = store::JobState::failed;
    m_job.error = text;
    try {
        m_pipeline.m_store->updateJob(m_job);
    } catch (const std::exception &) {
    }
    return PipelineEvent::failed(m_path, text);
}

// Whatever holds the name now is not the screenshot that arrived, or it
// never stopped being written: the file is no screenshot of the library's.
PipelineEvent Pipeline::Road::dropRow(SkipReason reason, const QString &why)
{
    try {
        m_pipeline.m_store->deleteScreenshot(*m_row.id);
    } catch (const std::exception &) {
    }
    m_job.screenshotId = std::nullopt;
    m_job.state = store::JobState::failed;
    m_job.error = why;
    try {
        m_pipeline.m_store->updateJob(m_job);
    } catch (const std::exception &) {
    }
    return skipped(reason);
}

// A writer that paused long enough to look finished may have gone on: what
// was read is then not the screenshot. The file settles again, and is hashed
// and read again (and, before its move, named again) until it stays as read.
std::optional<PipelineEvent> Pipeline::Road::readAgainWhileWritten(bool moved)
{
    const QUrl where = moved ? m_target : m_url;
    const auto deadline = StageClock::Clock::now() + m_pipeline.settings().settleTimeout;
    while (!m_file->unchangedSinceOpened()) {
        // The pending row and its running job hand the file to the next start.
        if (m_pipeline.m_quitting)
            return skipped(SkipReason::neverSettled);
        // Not read again while a writer still holds it open.
        do {
            if (StageClock::Clock::now() >= deadline || !m_pipeline.settle(where, {}).settled)
                return dropRow(SkipReason::neverSettled, QStringLiteral("The file never stopped changing"));
            m_file = platform::RegularFile::open(where.toLocalFile());
            if (!m_file)
                return dropRow(SkipReason::gone, FileOpsError::notTheFile(where.toLocalFile()).description());
        } while (platform::files::heldOpenForWriting(m_file->descriptor()));
        m_clock.mark(QStringLiteral("settle"));
        m_content = QUrl::fromLocalFile(m_file->throughPath());
        try {
            m_row.contentHash = FileOps::contentHash(m_file->readAll());
            if (const std::optional<QSize> size = pixelSize(m_content)) {
                m_row.width = size->width();
                m_row.height = size->height();
            }
            m_pipeline.m_store->updateScreenshot(m_row);
        } catch (const std::exception &error) {
            return failRoad(error);
        }
        if (moved)
            readText();
        else
            readAndName();
    }
    return std::nullopt;
}

std::optional<PipelineEvent> Pipeline::Road::moveToNewName(bool &moved)
{
    const QFileInfo arrived(m_path);
    try {
        QUrl targetFolder = QUrl::fromLocalFile(arrived.absolutePath());
        if (m_destination) {
            m_pipeline.faultPoint("monthFolder");
            targetFolder = FileOps::monthFolder(*m_destination, m_row.createdAt);
        }
        m_target = m_pipeline.moveToFreeName(
            m_url, m_row.originalName, m_stem, arrived.suffix(), targetFolder,
            [this](const QUrl &planned) {
                m_pipeline.faultPoint("savePlannedPath");
                store::Job withPlan = m_job;
                withPlan.plannedPath = planned.toLocalFile();
                m_pipeline.m_store->updateJob(withPlan);
                m_job = withPlan;
            },
            &*m_file);
    } catch (const FileOpsError &error) {
        if (error.kind() != FileOpsError::Kind::notTheFile)
            return failRoad(error);
        return dropRow(SkipReason::gone, errorText(error));
    } catch (const platform::FileSystemError &error) {
        // The copy is gone and the file kept its place: it is read again.
        if (error.isStillBeingWritten())
            return std::nullopt;
        return failRoad(error);
    } catch (const std::exception &error) {
        return failRoad(error);
    }
    moved = true;
    return std::nullopt;
}

store::Screenshot Pipeline::Road::renamedRow(const QDateTime &renamedAt) const
{
    const namer::NamingOutput &output = m_naming.output;
    store::Screenshot renamed = m_row;
    renamed.path = m_target.toLocalFile();
    renamed.currentName = m_target.fileName();
    renamed.status =
        m_naming.usedFallback ? store::ScreenshotStatus::fallbackNamed : store::ScreenshotStatus::named;
    renamed.processedAt = renamedAt;
    renamed.category = output.category;
    renamed.app = output.app;
    renamed.tags = output.tags.join(QLatin1Char(' '));
    renamed.sensitiveKinds = namer::sensitiveKindsText(m_findings);
    renamed.namerKind = namer::toString(output.kind);
    if (m_destination)
        renamed.originalDirectory = QFileInfo(m_path).absolutePath();
    return renamed;
}

PipelineEvent Pipeline::Road::recordRenamed()
{
    const QDateTime renamedAt = m_pipeline.now();
    store::Screenshot renamed = renamedRow(renamedAt);
    try {
        const PipelineSettings recording = m_pipeline.settings();
        const QString indexText =
            recording.excludeFlaggedText && !m_findings.isEmpty() ? QString() : m_fullText;
        m_pipeline.faultPoint("recordRename");
        renamed =
            m_pipeline.m_store->recordRename(renamed, m_row.originalName, renamed.currentName, renamedAt,
                                             store::RenameSource::automatic, std::nullopt, indexText);
        if (recording.writeFinderTags)
            if (const std::optional<QString> tag = FileOps::finderTagName(m_naming.output.category))
                FileOps::addTags(*tag, m_target);
        m_pipeline.faultPoint("finishJob");
        m_job.state = store::JobState::done;
        m_pipeline.m_store->updateJob(m_job);
    } catch (const std::exception &error) {
        // The file has its new name; the running job lets the next start's
        // recovery reconcile the library with it.
        return failedEvent(m_path, QStringLiteral("Renamed, but not recorded yet: ") + errorText(error),
                           error);
    }
    m_clock.mark(QStringLiteral("db"));
    return PipelineEvent::renamed(renamed);
}

PipelineEvent Pipeline::process(const QUrl &url, const std::optional<store::WatchedFolder> &folder,
                                const std::optional<QUrl> &destination, const Settling &settling,
                                const NamingStarts &namingStarts, StageClock &clock)
{
    Road road(*this, url, folder, destination, clock);
    if (auto stop = road.skipKnownPath())
        return *stop;
    if (auto stop = road.skipNonScreenshot())
        return *stop;
    if (auto stop = road.skipOld())
        return *stop;
    clock.mark(QStringLiteral("checks"));

    // Settled (or not) before this file took its turn.
    clock.add(QStringLiteral("settle"), settling.took);
    if (!settling.settled)
        return road.skipped(SkipReason::neverSettled);
    if (auto stop = road.takeUp())
        return *stop;
    if (auto stop = road.recordPending())
        return *stop;
    clock.mark(QStringLiteral("hash+row"));
    if (namingStarts)
        namingStarts();

    road.readAndName();
    for (bool moved = false; !moved;) {
        if (auto stop = road.readAgainWhileWritten(false))
            return *stop;
        if (auto stop = road.moveToNewName(moved))
            return *stop;
    }
    clock.mark(QStringLiteral("move"));
    if (auto stop = road.readAgainWhileWritten(true))
        return *stop;
    return road.recordRenamed();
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
