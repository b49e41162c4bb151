#include "Pipeline/Pipeline.h"

#include "Namer/TextRecognizer.h"
#include "Pipeline/FileOps.h"
#include "Platform/FileSystemError.h"
#include "Platform/Files.h"
#include "Platform/FolderAccess.h"
#include "Platform/Log.h"
#include "Platform/RegularFile.h"
#include "Watcher/FileSettler.h"
#include "Watcher/FreshAttributes.h"
#include "Watcher/ScreenshotQualifier.h"

#include <QFileInfo>
#include <QImageReader>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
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

// Why a step failed, in words without a path: the log keeps paths private
// but says what went wrong.
QString causeOf(const std::exception &error)
{
    if (const auto *fileSystem = dynamic_cast<const platform::FileSystemError *>(&error))
        return fileSystem->isStillBeingWritten() ? QStringLiteral("the file was still being written")
                                                 : fileSystem->reason();
    if (const auto *fileOps = dynamic_cast<const FileOpsError *>(&error)) {
        switch (fileOps->kind()) {
        case FileOpsError::Kind::destinationExists:
            return QStringLiteral("another file took the new name");
        case FileOpsError::Kind::noFreeName:
            return QStringLiteral("no free name up to 999");
        case FileOpsError::Kind::xattr:
            return QStringLiteral("the original name could not be written onto the file: ") +
                   QString::fromLocal8Bit(std::strerror(fileOps->errorNumber()));
        case FileOpsError::Kind::notTheFile:
            return QStringLiteral("the file was replaced");
        }
    }
    if (const auto *storeError = dynamic_cast<const store::StoreError *>(&error))
        return storeError->kind() == store::StoreError::Kind::database
                   ? QStringLiteral("the library: ") + QString::fromUtf8(sqlite3_errstr(storeError->code()))
                   : QStringLiteral("the library's records do not match");
    return QStringLiteral("an unexpected error");
}

PipelineEvent failedEvent(const QString &path, const QString &text, const std::exception &error)
{
    PipelineEvent event = PipelineEvent::failed(path, text);
    event.cause = causeOf(error);
    event.unwritableReason = libraryRefusal(error);
    event.libraryUnwritable = !event.unwritableReason.isEmpty();
    return event;
}

} // namespace

void Pipeline::settleOnLine(const QUrl &url, std::function<void()> slow,
                            std::function<void(const Settling &)> done)
{
    const auto start = StageClock::Clock::now();
    const PipelineSettings current = settings();
    watcher::SettlingLine::Wait wait;
    wait.file = url;
    wait.stablePeriod = current.settleFor;
    wait.pollInterval = m_options.settlePollInterval;
    wait.timeLimit = current.settleTimeout;
    wait.admit = [url] {
        // Recognition's helper engines are stopped after a quiet spell and
        // take about a third of a second each to start: a screenshot on its
        // way has them started while it settles, so it is read at full speed.
        if (watcher::ScreenshotQualifier::qualifies(url, false))
            namer::prepareRecognizer();
        // A link, a FIFO or a device is not waited on: the road skips it as
        // gone. Opened here only to look; the file is taken up for good when
        // its turn comes, after it settled, so a file waiting for its turn
        // holds no descriptor and its size is read only once it stopped growing.
        return platform::RegularFile::open(url.toLocalFile()).has_value();
    };
    wait.slow = std::move(slow);
    wait.done = [start, done = std::move(done)](bool settled) {
        done({settled, StageClock::Clock::now() - start});
    };
    m_settling->add(std::move(wait));
}

Pipeline::Settling Pipeline::settleAgain(const QUrl &url, StageClock::Clock::duration limit)
{
    const auto start = StageClock::Clock::now();
    // Quitting ends a wait for a file that never settles within a poll.
    watcher::SettleTiming timing = m_options.settleTiming;
    timing.now = [this, clock = timing.now] {
        return m_quitting ? clock() + std::chrono::hours(24) : clock();
    };
    const bool settled =
        platform::RegularFile::open(url.toLocalFile()) &&
        watcher::FileSettler::waitUntilSettled(url, settings().settleFor, m_options.settlePollInterval, limit,
                                               timing);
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
    std::optional<PipelineEvent> takeUp();
    std::optional<PipelineEvent> skipKnownPath();
    std::optional<PipelineEvent> skipNonScreenshot();
    std::optional<PipelineEvent> skipOld();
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
    PipelineEvent waitForWrites(const std::exception &error, int errorNumber);
    PipelineEvent waitForWrites(const std::exception &error, const QString &reason);
    PipelineEvent waitForRoom(const std::exception &error, const QString &folder);
    void readText();
    store::Screenshot renamedRow(const QDateTime &renamedAt) const;
    // The file's content hash, read through the file taken up.
    QString contentHash() const { return FileOps::contentHash(m_file->readAll()); }

    Pipeline &m_pipeline;
    const QUrl m_url;
    const QString m_path;
    const std::optional<store::WatchedFolder> &m_folder;
    const std::optional<QUrl> &m_destination;
    StageClock &m_clock;

    // Taken up once, as the file's turn begins (it has settled by then):
    // every read and the attribute go through this one descriptor, never more
    // than the size it had then. Only a file that was written on after all is
    // taken up again, once it settled anew.
    std::optional<platform::RegularFile> m_file;
    QUrl m_content;
    // Read once when the file is taken up: the descriptor keeps the same file,
    // whose creation date does not change.
    std::optional<QDateTime> m_created;
    store::Screenshot m_row;
    store::Job m_job;
    Naming m_naming;
    QUrl m_target;
    // The folder the file is renamed or filed into, once known.
    QString m_targetFolder;
    // When the file's age was judged.
    QDateTime m_judgedAt;
};

std::optional<PipelineEvent> Pipeline::Road::takeUp()
{
    // Not followed, not waited on: a link, a FIFO or a device in the file's
    // place is as good as gone.
    m_file = platform::RegularFile::open(m_path);
    if (!m_file)
        return skipped(SkipReason::gone);
    m_content = QUrl::fromLocalFile(m_file->throughPath());
    // By name, as the file system keeps it: the name was just taken up.
    m_created = watcher::FreshAttributes::creationDate(m_url);
    return std::nullopt;
}

std::optional<PipelineEvent> Pipeline::Road::skipKnownPath()
{
    try {
        if (const std::optional<store::Screenshot> known = m_pipeline.m_store->screenshotAtPath(m_path)) {
            if (m_created && sameCreationDate(*m_created, known->createdAt))
                return skipped(SkipReason::alreadyKnown);
            // Another file has taken the recorded one's place.
            m_pipeline.m_store->markMissing(m_path);
        }
        // Our own move that the library refused to record: the job that
        // planned this name hands it to recovery, which records the rename.
        // Taken for a new file, or for the row's file moved here from
        // outside, it would be recorded from the wrong name or twice.
        for (const store::Job &job : m_pipeline.m_store->jobsInStates({store::JobState::running}))
            if (job.plannedPath == m_path && job.path != m_path)
                return skipped(SkipReason::alreadyKnown);
    } catch (const std::exception &error) {
        return failed(error);
    }
    return std::nullopt;
}

std::optional<PipelineEvent> Pipeline::Road::skipNonScreenshot()
{
    // Asked again although settling asked it too: that guess, made while the
    // file may still be written and without the folder's all-images choice,
    // only starts the recognizer early; an attribute a capture tool writes
    // last counts here.
    const bool qualified = watcher::ScreenshotQualifier::qualifies(m_url, m_folder && m_folder->allImages);
    const bool told = m_pipeline.noteScreenshotTest(m_url, m_folder, qualified);
    if (!qualified) {
        PipelineEvent event = skipped(SkipReason::notScreenshot);
        event.toldOfEveryImage = told;
        return event;
    }
    return std::nullopt;
}

std::optional<PipelineEvent> Pipeline::Road::skipOld()
{
    m_judgedAt = m_pipeline.now();
    // A file that a folder refused to rename was young when it came: waiting
    // for the folder to take writes does not make it too old.
    if (const auto refused = m_pipeline.m_refusedYoung.find(m_path);
        refused != m_pipeline.m_refusedYoung.end()) {
        if (m_created && sameCreationDate(*m_created, refused->second.created))
            m_judgedAt = refused->second.judgedAt;
        m_pipeline.m_refusedYoung.erase(refused);
    }
    const bool young = m_created && m_pipeline.settings().maxAge >=
                                        static_cast<double>(m_created->msecsTo(m_judgedAt)) / 1000.0;
    if (young)
        return std::nullopt;
    bool adopted = false;
    try {
        adopted = m_pipeline.adoptMovedFile(m_url, contentHash(), m_created);
    } catch (const std::exception &) {
        // Not provably the same screenshot: treat it as any old file.
    }
    return skipped(adopted ? SkipReason::movedOutside : SkipReason::tooOld);
}

std::optional<PipelineEvent> Pipeline::Road::recordPending()
{
    try {
        m_pipeline.faultPoint("hash");
        // Read once for both: the moved-file test and the row.
        const QString hash = contentHash();
        if (m_pipeline.adoptMovedFile(m_url, hash, m_created))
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
        row.createdAt = m_created.value_or(m_pipeline.now());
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
    m_naming.text = m_pipeline.readFile(m_content, &m_clock, m_created);
    if (m_naming.text.unreadable)
        qCWarning(platform::log::pipeline(),
                  "a new file could not be read as an image; it is named without text");
}

void Pipeline::Road::readAndName()
{
    readText();
    m_naming = m_pipeline.nameFile(m_content, std::move(m_naming.text), false, m_row.createdAt,
                                   EmptyStem::screenshotAndDate, &m_clock);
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
    PipelineEvent event = PipelineEvent::failed(m_path, text);
    event.cause = causeOf(error);
    return event;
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

// A folder that refused the change (no permission, a read-only file system)
// is no fault of the file's, which keeps its name and place: without a row,
// it is handled as a new file again once the folder takes writes.
PipelineEvent Pipeline::Road::waitForWrites(const std::exception &error, int errorNumber)
{
    return waitForWrites(error, QString::fromLocal8Bit(std::strerror(errorNumber)));
}

// A full disk and a file where the month folder goes pass as a refusal
// does: the file waits the same way, kept out of the library, and is tried
// again once they are gone, never failed for good.
PipelineEvent Pipeline::Road::waitForWrites(const std::exception &error, const QString &reason)
{
    const QString text = errorText(error);
    dropRow(SkipReason::gone, text);
    if (m_created)
        m_pipeline.m_refusedYoung[m_path] = {*m_created, m_judgedAt};
    PipelineEvent event = PipelineEvent::failed(m_path, text);
    event.cause = reason;
    event.folderUnwritable = true;
    event.unwritableReason = reason;
    event.unwritableFolders = {QFileInfo(m_path).absolutePath()};
    if (!m_targetFolder.isEmpty() && !event.unwritableFolders.contains(m_targetFolder))
        event.unwritableFolders.append(m_targetFolder);
    return event;
}

PipelineEvent Pipeline::Road::waitForRoom(const std::exception &error, const QString &folder)
{
    PipelineEvent event = waitForWrites(error, m_destination && folder != QFileInfo(m_path).absolutePath()
                                                   ? QStringLiteral("the destination is full")
                                                   : QStringLiteral("the disk is full"));
    event.fullFolder = folder;
    // The file and a block for its folder entry and attribute.
    constexpr qint64 kBlock = 4096;
    event.spaceNeeded = (m_file->size() + 2 * kBlock - 1) / kBlock * kBlock;
    return event;
}

// A writer that paused long enough to look finished may have gone on: what
// was read is then not the screenshot. The file settles again, and is hashed
// and read again (and, before its move, named again) until it stays as read.
// Only the waits for the writer count against the settling time limit: a
// slow read (a loaded machine, a tall page) is not the file changing.
std::optional<PipelineEvent> Pipeline::Road::readAgainWhileWritten(bool moved)
{
    const QUrl where = moved ? m_target : m_url;
    StageClock::Clock::duration left = m_pipeline.settings().settleTimeout;
    while (!m_file->unchangedSinceOpened()) {
        // The pending row and its running job hand the file to the next start.
        if (m_pipeline.m_quitting)
            return skipped(SkipReason::neverSettled);
        // Not read again while a writer still holds it open.
        do {
            const Settling settling =
                left > StageClock::Clock::duration::zero() ? m_pipeline.settleAgain(where, left) : Settling{};
            left -= settling.took;
            if (!settling.settled)
                return dropRow(SkipReason::neverSettled, QStringLiteral("The file never stopped changing"));
            m_file = platform::RegularFile::open(where.toLocalFile());
            if (!m_file)
                return dropRow(SkipReason::gone, FileOpsError::notTheFile(where.toLocalFile()).description());
        } while (platform::files::heldOpenForWriting(m_file->descriptor()));
        m_clock.mark(QStringLiteral("settle"));
        m_content = QUrl::fromLocalFile(m_file->throughPath());
        try {
            m_row.contentHash = contentHash();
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
        m_targetFolder = targetFolder.toLocalFile();
        if (m_destination) {
            m_targetFolder = m_destination->toLocalFile();
            m_pipeline.faultPoint("monthFolder");
            try {
                targetFolder = FileOps::monthFolder(*m_destination, m_row.createdAt);
            } catch (const platform::FileSystemError &error) {
                // Something that is no folder has the month folder's name:
                // the file waits until it is moved away.
                if (error.errorNumber() != EEXIST)
                    throw;
                PipelineEvent event = waitForWrites(
                    error, QStringLiteral("a file named %1 is where the month folder goes")
                               .arg(QFileInfo(error.path()).fileName()));
                event.blockingPath = error.path();
                return event;
            }
            m_targetFolder = targetFolder.toLocalFile();
        }
        m_target = m_pipeline.moveToFreeName(
            m_url, m_row.originalName, m_naming.stem, arrived.suffix(), targetFolder,
            [this](const QUrl &planned) {
                m_pipeline.faultPoint("savePlannedPath");
                store::Job withPlan = m_job;
                withPlan.plannedPath = planned.toLocalFile();
                m_pipeline.m_store->updateJob(withPlan);
                m_job = withPlan;
            },
            &*m_file);
    } catch (const FileOpsError &error) {
        if (error.kind() == FileOpsError::Kind::notTheFile)
            return dropRow(SkipReason::gone, errorText(error));
        // A file may be read-only where its folder takes writes; a read-only
        // file system takes none.
        if (error.kind() == FileOpsError::Kind::xattr && error.errorNumber() == EROFS)
            return waitForWrites(error, error.errorNumber());
        // The attribute goes onto the file where it lies.
        if (error.kind() == FileOpsError::Kind::xattr && platform::meansFull(error.errorNumber()))
            return waitForRoom(error, arrived.absolutePath());
        return failRoad(error);
    } catch (const platform::FileSystemError &error) {
        // The copy is gone and the file kept its place: it is read again.
        if (error.isStillBeingWritten())
            return std::nullopt;
        if (platform::refusesWrites(error.errorNumber()))
            return waitForWrites(error, error.errorNumber());
        if (platform::meansFull(error.errorNumber()))
            return waitForRoom(error, m_targetFolder.isEmpty() ? arrived.absolutePath() : m_targetFolder);
        return failRoad(error);
    } catch (const std::exception &error) {
        return failRoad(error);
    }
    moved = true;
    return std::nullopt;
}

store::Screenshot Pipeline::Road::renamedRow(const QDateTime &renamedAt) const
{
    store::Screenshot renamed = m_row;
    RowNaming::of(m_naming).fill(renamed);
    renamed.path = m_target.toLocalFile();
    renamed.currentName = m_target.fileName();
    renamed.processedAt = renamedAt;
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
        const QString indexText = indexedText(m_naming.text.fullText, renamed.sensitiveKinds, recording);
        m_pipeline.faultPoint("recordRename");
        renamed =
            m_pipeline.m_store->recordRename(renamed, m_row.originalName, renamed.currentName, renamedAt,
                                             store::RenameSource::automatic, std::nullopt, indexText);
        tagWithCategory(m_naming.result.output.category, m_target, recording);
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
    if (m_naming.text.cut)
        m_pipeline.readRestLater(*renamed.id);
    return PipelineEvent::renamed(renamed);
}

PipelineEvent Pipeline::process(const QUrl &url, const std::optional<store::WatchedFolder> &folder,
                                const std::optional<QUrl> &destination, const Settling &settling,
                                const NamingStarts &namingStarts, StageClock &clock)
{
    Road road(*this, url, folder, destination, clock);
    if (auto stop = road.takeUp())
        return *stop;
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
    if (auto stop = road.recordPending())
        return *stop;
    clock.mark(QStringLiteral("hash+row"));
    if (namingStarts)
        namingStarts();

    try {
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
    } catch (const Quitting &) {
        // What was written stays, the row pending and the job running: the
        // next start's recovery hands the file back to be named.
        PipelineEvent event = PipelineEvent::failed(
            url.toLocalFile(), QStringLiteral("Not named before the quit; named at the next start"));
        event.cause = QStringLiteral("the program quit");
        return event;
    }
    return road.recordRenamed();
}

bool Pipeline::adoptMovedFile(const QUrl &url, const QString &hash, const std::optional<QDateTime> &created)
{
    std::optional<store::Screenshot> row = m_store->screenshotWithContentHash(hash);
    if (!row || QFileInfo::exists(row->path))
        return false;
    if (!created || !sameCreationDate(*created, row->createdAt))
        return false;
    row->path = url.toLocalFile();
    row->currentName = url.fileName();
    m_store->updateScreenshot(*row);
    return true;
}

} // namespace pipeline
